/*
 * Runs the settings store against real ini files in temporary folders and compares what it returns
 * with what is then on disk. A store is built from a path alone, so the tests prepare the file
 * first, call the store, and read the file back as raw bytes. That pins down section placement,
 * line ends and file mode as well as values. Refusals are compared by message through errorOf, and
 * folder listings through namesIn show that neither a finished nor a refused write leaves a second
 * file.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

std::string errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.what();
    }
    return "<none>";
}

// Everything in the folder, so that a temporary file left behind shows.
std::vector<std::string> namesIn(const sfs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : sfs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty configHome counts as unset and falls back to .config under home, while a relative one
// is used as it stands. With both null the home part is empty, which gives a path from the root.
TEST(Settings, TheUserFileIsWhereQSettingsKeepsIt) {
    struct Case {
        const char* configHome;
        const char* home;
        const char* file;
    } cases[] = {
        {"/xdg", "/home/u", "/xdg/Harbenor/Lorvane.conf"},
        {"", "/home/u", "/home/u/.config/Harbenor/Lorvane.conf"},
        {nullptr, "/home/u", "/home/u/.config/Harbenor/Lorvane.conf"},
        {"relative", "/home/u", "relative/Harbenor/Lorvane.conf"},
        {nullptr, nullptr, "/.config/Harbenor/Lorvane.conf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userIniFile(c.configHome, c.home), c.file);
}

TEST(Settings, AMissingFileHoldsNothingAndAppearsWithTheFirstValue) {
    test::TempDir dir;
    std::string file = dir.file("Harbenor/Lorvane.conf");
    Settings settings(file);
    EXPECT_EQ(settings.readString("Postfix"), std::nullopt);
    // Reading must not create the folder; only the first write does.
    EXPECT_FALSE(sfs::exists(dir.path() / "Harbenor"));

    settings.writeString("Postfix", "AA");
    EXPECT_EQ(test::readFile(file), "[General]\nPostfix=AA\n");
    EXPECT_EQ(settings.readString("Postfix"), "AA");
    settings.writeString("Postfix", "AB");
    EXPECT_EQ(test::readFile(file), "[General]\nPostfix=AB\n");
    EXPECT_EQ(namesIn(dir.path() / "Harbenor"), std::vector<std::string>{"Lorvane.conf"});
}

TEST(Settings, AWriteKeepsTheRestOfTheFileAndItsMode) {
    test::TempDir dir;
    const std::string before =
        "; kept by hand\r\n[General]\r\nWidth=3\r\n\r\n[Recent]\r\nPostfix=QQ\r\n";
    std::string file = dir.write("Lorvane.conf", before);
    // Mode 0640 differs from both 0600 and 0644, the usual modes of a newly created file, so a
    // replacement that did not take over the old mode would show.
    const sfs::perms mode =
        sfs::perms::owner_read | sfs::perms::owner_write | sfs::perms::group_read;
    sfs::permissions(file, mode);
    Settings settings(file);
    // The only Postfix so far is under [Recent], and a lookup without a section sees [General]
    // alone.
    EXPECT_EQ(settings.readString("Postfix"), std::nullopt);
    settings.writeString("Postfix", "ZZ");
    EXPECT_EQ(
        test::readFile(file),
        "; kept by hand\r\n[General]\r\nWidth=3\r\nPostfix=ZZ\r\n\r\n[Recent]\r\nPostfix=QQ\r\n");
#ifndef _WIN32  // where a file has no such mode
    EXPECT_EQ(sfs::status(file).permissions(), mode);
#endif
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Lorvane.conf"});
}

TEST(Settings, ARemovedValueIsGoneAndTheRestStays) {
    test::TempDir dir;
    std::string file = dir.write("Lorvane.conf", "[General]\r\nWidth=3\r\nPostfix=AB\r\n");
    Settings settings(file);
    settings.remove("Postfix");
    EXPECT_EQ(settings.readString("Postfix"), std::nullopt);
    EXPECT_EQ(test::readFile(file), "[General]\r\nWidth=3\r\n");
    settings.remove("Postfix");  // not there: nothing to do
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Lorvane.conf"});
    // A store without a file stays without one.
    Settings none(dir.file("none/Lorvane.conf"));
    none.remove("Postfix");
    EXPECT_FALSE(sfs::exists(dir.file("none/Lorvane.conf")));
}

TEST(Settings, AWriteGoesThroughALinkToTheFileItNames) {
    test::TempDir dir;
    sfs::create_directories(dir.path() / "dotfiles");
    sfs::create_directories(dir.path() / "config");
    std::string real = dir.write("dotfiles/Lorvane.conf", "[General]\nPostfix=AB\n");
    std::string link = dir.file("config/Lorvane.conf");
    // A relative link target is resolved from the link's own folder, config, and not from the
    // working directory.
    if (!test::makeSymlink("../dotfiles/Lorvane.conf", link))
        GTEST_SKIP() << "no symbolic link can be made here";
    Settings settings(link);
    EXPECT_EQ(settings.readString("Postfix"), "AB");
    settings.writeString("Postfix", "AC");
    EXPECT_TRUE(sfs::is_symlink(link));
    EXPECT_EQ(test::readFile(real), "[General]\nPostfix=AC\n");
}

TEST(Settings, AValueOfAnotherTypeOrAFileThatCannotBeReadIsRefused) {
    test::TempDir dir;
    std::string file = dir.write("list.conf", "[General]\nPostfix=A, B\n");
    // In the ini format an unquoted comma separates list items, so "A, B" reads as two values and
    // is refused as a string.
    EXPECT_EQ(errorOf([&] { Settings(file).readString("Postfix"); }),
              "Invalid data type for 'Postfix'");

    // A folder where the file should be: nothing to read, and nothing replaced.
    sfs::create_directories(dir.path() / "folder.conf" / "inside");
    Settings settings(dir.file("folder.conf"));
    EXPECT_EQ(settings.readString("Postfix"), std::nullopt);
    EXPECT_EQ(errorOf([&] { settings.writeString("Postfix", "AB"); }),
              "Failed to set data for 'Postfix'");
    EXPECT_TRUE(sfs::is_directory(dir.path() / "folder.conf" / "inside"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder.conf", "list.conf"}));
}

}  // namespace
}  // namespace lorvane
