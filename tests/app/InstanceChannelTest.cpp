// A file given to a second start reaches the program already running.
#include "app/InstanceChannel.h"

#include <gtest/gtest.h>
#include <QDir>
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

}  // namespace
}  // namespace lorvane
