// A file given to a second start reaches the program already running.
#include "app/InstanceChannel.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>

#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

TEST(InstanceChannel, AFileHandedOverArrivesAsItsFullPath) {
    test::TempDir dir;
    const QString name = pathToQString(dir.file("channel"));
    InstanceChannel running;
    ASSERT_TRUE(running.listen(name));
    QSignalSpy given(&running, &InstanceChannel::fileGiven);

    const QString cyrillic = QString::fromUtf8("\u043F\u043B\u0430\u0442\u0430.pcb");
    const QString old = QDir::currentPath();
    QDir::setCurrent(pathToQString(dir.path().string()));
    std::future<bool> handed = test::handOverMeanwhile(name, cyrillic);
    const bool arrived = given.wait(5000);
    const bool sent = handed.get();
    QDir::setCurrent(old);
    ASSERT_TRUE(sent);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(given.at(0).at(0).toString(),
              QDir::toNativeSeparators(pathToQString(dir.path().string()) + "/" + cyrillic));
}

TEST(InstanceChannel, OneProgramListensAndALeftOverChannelIsTakenOver) {
    test::TempDir dir;
    const QString name = pathToQString(dir.file("channel"));
    EXPECT_FALSE(InstanceChannel::handOver(name, QStringLiteral("a.pcb")));  // nobody listens
    // What a program that ended without closing it left behind.
    test::writeFile(dir.file("channel"), "");
    InstanceChannel first;
    EXPECT_TRUE(first.listen(name));
    InstanceChannel second;
    EXPECT_FALSE(second.listen(name));
    QSignalSpy given(&first, &InstanceChannel::fileGiven);
    QTest::qWait(200);
    EXPECT_EQ(given.count(), 0);  // the second one's look around is no file
    // The first still listens.
    const QString path = QDir::toNativeSeparators(QDir::rootPath() + "b/a.pcb");
    std::future<bool> handed = test::handOverMeanwhile(name, path);
    ASSERT_TRUE(given.wait(5000));
    EXPECT_TRUE(handed.get());
    EXPECT_EQ(given.at(0).at(0).toString(), path);
}

TEST(InstanceChannel, EachDisplayHasAChannelOfItsOwn) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a pipe name is the session's own";
#else
    const QByteArray oldX11 = qgetenv("DISPLAY"), oldWayland = qgetenv("WAYLAND_DISPLAY");
    auto nameOn = [](const char* x11, const char* wayland) {
        qputenv("DISPLAY", x11);
        if (*wayland)
            qputenv("WAYLAND_DISPLAY", wayland);
        else
            qunsetenv("WAYLAND_DISPLAY");
        return InstanceChannel::userChannelName();
    };
    const QString first = nameOn("lorvane-test:1", ""), second = nameOn("lorvane-test:2", "");
    InstanceChannel running;
    ASSERT_TRUE(running.listen(first));
    QSignalSpy given(&running, &InstanceChannel::fileGiven);
    // A start on another display does not hand its file to this one.
    EXPECT_FALSE(InstanceChannel::handOver(second, QStringLiteral("/b/a.pcb")));
    std::future<bool> handed = test::handOverMeanwhile(first, QStringLiteral("/b/a.pcb"));
    EXPECT_TRUE(given.wait(5000));
    EXPECT_TRUE(handed.get());
    EXPECT_EQ(given.count(), 1);
    // Wayland's display counts where there is one; a display given as a
    // path makes no folder of it.
    EXPECT_NE(nameOn("lorvane-test:1", "wayland-7"), first);
    const QString byPath = nameOn("lorvane-test:1", "/run/lorvane-test/wayland-7");
    EXPECT_EQ(QFileInfo(byPath).absolutePath(), QFileInfo(first).absolutePath())
        << byPath.toStdString();
    qputenv("DISPLAY", oldX11);
    if (oldWayland.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", oldWayland);
#endif
}

}  // namespace
}  // namespace lorvane
