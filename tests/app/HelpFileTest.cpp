// Help (F1) opens, through the desktop's open verb, lorvane.chm beside the
// program on Windows; elsewhere, or without it, the installed HTML help, or
// from the build tree the help sources.
#include "app/HelpFile.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "platform/QtText.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// The pages the CHM is built from, in the source tree.
QString sourceHelp() {
    return canonical(QStringLiteral(LORVANE_FIXTURES "/../../docs/help/index.html"));
}

// What Help opens from the build tree: on Windows the CHM that the build
// puts beside the programs, the test programs among them.
QString buildTreeHelp() {
#ifdef Q_OS_WIN
    return canonical(QCoreApplication::applicationDirPath() + QStringLiteral("/lorvane.chm"));
#else
    return sourceHelp();
#endif
}

TEST(HelpFile, InstalledHelpComesFirst) {
    test::TempDir dir;
    std::filesystem::path bin = dir.path() / "usr" / "bin";
    std::filesystem::path help = bin / LORVANE_HELP_FROM_PROGRAM;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(help);
    test::writeFile((help / "index.html").string(), "<html></html>");
    QString found = helpFile(pathToQString(bin.string()));
    EXPECT_EQ(canonical(found), canonical(pathToQString((help / "index.html").string())));
}

#ifdef Q_OS_WIN
TEST(HelpFile, TheChmBesideTheProgramComesBeforeTheHtmlHelp) {
    test::TempDir dir;
    std::filesystem::path help = dir.path() / LORVANE_HELP_FROM_PROGRAM;
    std::filesystem::create_directories(help);
    test::writeFile((help / "index.html").string(), "<html></html>");
    std::string chm = dir.write("lorvane.chm", "ITSF");
    const QString bin = pathToQString(dir.path().string());
    EXPECT_EQ(canonical(helpFile(bin)), canonical(pathToQString(chm)));
    std::filesystem::remove(chm);
    EXPECT_EQ(canonical(helpFile(bin)), canonical(pathToQString((help / "index.html").string())));
}
#endif

TEST(HelpFile, BuildTreeProgramShowsTheSourceHelp) {
    test::TempDir dir;
    ASSERT_FALSE(sourceHelp().isEmpty());
    EXPECT_EQ(canonical(helpFile(pathToQString(dir.path().string()))), sourceHelp());
}

enum class Way { F1Key, MenuBarClick };

class HelpCommand : public ::testing::TestWithParam<Way> {};

TEST_P(HelpCommand, OpensTheHelp) {
    test::GuiHarness h;
    h.start();
    Tmain& m = h.main();
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    if (GetParam() == Way::F1Key) {
        QTest::keyClick(&m, Qt::Key_F1);
    } else {
        QMenuBar* bar = m.menuBar();
        // Wide enough for every item whatever the fonts: the offscreen
        // platform of Windows draws text wider than any real one.
        m.resize(std::max(m.width(), bar->sizeHint().width()), m.height());
        QRect item = bar->actionGeometry(m.Help1);
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, {}, item.center());
    }
    ASSERT_EQ(h.shell.opened.size(), 1u);
    EXPECT_EQ(canonical(h.shell.opened[0]), buildTreeHelp());
    EXPECT_TRUE(h.prompter.messages.empty());
    m.hide();
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpCommand, ::testing::Values(Way::F1Key, Way::MenuBarClick),
                         [](const auto& info) {
                             return info.param == Way::F1Key ? "F1Key" : "MenuBarClick";
                         });

}  // namespace
}  // namespace lorvane
