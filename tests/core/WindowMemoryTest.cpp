#include "core/WindowMemory.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/TestSupport.h"

namespace lorvane::memory {
namespace {

using Files = std::vector<std::string>;

TEST(WindowMemory, TheRecentListKeepsTheNewestEightOnceEach) {
    Files files;
    for (int i = 1; i <= 9; ++i)
        files = withRecentFile(files, "/b/" + std::to_string(i) + ".pcb");
    EXPECT_EQ(files, (Files{"/b/9.pcb", "/b/8.pcb", "/b/7.pcb", "/b/6.pcb", "/b/5.pcb", "/b/4.pcb",
                            "/b/3.pcb", "/b/2.pcb"}));
    // Loading one again moves it to the top.
    files = withRecentFile(files, "/b/5.pcb");
    EXPECT_EQ(files, (Files{"/b/5.pcb", "/b/9.pcb", "/b/8.pcb", "/b/7.pcb", "/b/6.pcb", "/b/4.pcb",
                            "/b/3.pcb", "/b/2.pcb"}));
}

TEST(WindowMemory, TheStoreGivesBackWhatWasStored) {
    test::TempDir dir;
    Settings store(dir.file("Lorvane.conf"));
    EXPECT_TRUE(recentFiles(store).empty());
    EXPECT_TRUE(stayOnTop(store));  // on until the user turns it off

    const Files files = {"/home/u/\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB0.pcb", "/b/a;b.pcb"};
    Values values = recentFileValues(files);
    values.push_back(stayOnTopValue(false));
    ASSERT_TRUE(writeQuietly(store, values));
    EXPECT_EQ(recentFiles(store), files);
    EXPECT_FALSE(stayOnTop(store));
    // A shorter list leaves no old entry behind.
    ASSERT_TRUE(writeQuietly(store, recentFileValues({"/b/c.pcb"})));
    EXPECT_EQ(recentFiles(store), Files{"/b/c.pcb"});
}

TEST(WindowMemory, AValueThatCannotBeReadOrStoredIsNoFailure) {
    test::TempDir dir;
    // QSettings' own record of a list is no text.
    std::string file = dir.write("Lorvane.conf", "[General]\nRecentFile1=a, b\nStayOnTop=1, 2\n");
    Settings store(file);
    EXPECT_TRUE(recentFiles(store).empty());
    EXPECT_TRUE(stayOnTop(store));
    // A folder where the file should be: nothing can be stored.
    Settings blocked(dir.path().string());
    EXPECT_FALSE(writeQuietly(blocked, {stayOnTopValue(false)}));
}

}  // namespace
}  // namespace lorvane::memory
