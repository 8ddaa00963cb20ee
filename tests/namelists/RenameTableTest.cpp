#include "namelists/RenameTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Codepage.h"
#include "namelists/Rewrite.h"

namespace lorvane {
namespace {

TEST(RenameTable, RenamingsComeFromChangedEntriesFirstInListOrder) {
    NameLists lists;
    NameList& nets = lists[ListKind::Nets];
    nets.append("gnd", 1);
    nets.append("GND", 2);
    nets.append("Vcc", 3);
    nets.append("VCC", 4);
    nets[1].newName = "0V";       // "gnd" is unchanged and does not stand in its way
    nets[2].newName = "VDD";      // first of "Vcc" and "VCC" in list order
    nets[3].newName = "VSUPPLY";  // shadowed: same name but for letter case
    lists[ListKind::CompDef].append("7400", 5);
    lists[ListKind::CompDef][0].newName = "7401";
    Renamings r(lists);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(rewriteText("(net \"gnd\"\r\n(net \"GND\"\r\n(net \"vcc\"\r\n(net \"VCC\"\r\n"
                          "(compDef \"7400\"\r\n",
                          r),
              "(net \"0V\"\r\n(net \"0V\"\r\n(net \"VDD\"\r\n(net \"VDD\"\r\n"
              "(compDef \"7400\"\r\n");
}

// A reference may spell a Cyrillic name in other letter case: it is found by
// the code page's capitals (here 1251: 0xE0 is the small letter of 0xC0).
TEST(RenameTable, LetterCaseBeyondAsciiFollowsTheCodePage) {
    int saved = activeCodepage().id();
    setActiveCodepage(1251);
    NameLists lists;
    lists[ListKind::Nets].append("\xC0\xC1", 1);
    lists[ListKind::Nets][0].newName = "N1";
    Renamings r(lists);
    std::string out = rewriteText("(net \"\xC0\xC1\"\r\n(netNameRef \"\xE0\xE1\")\r\n", r);
    setActiveCodepage(saved);
    EXPECT_EQ(out, "(net \"N1\"\r\n(netNameRef \"N1\")\r\n");
}

TEST(RenameTable, ManyRenamingsStayFindable) {
    Renamings r;
    const int n = 5000;  // grows the table many times
    for (int i = 0; i < n; ++i)
        r.add(0, "net" + std::to_string(i), "N" + std::to_string(i));
    for (int i = 0; i < n; i += 7)
        r.add(0, "NET" + std::to_string(i), "SHADOWED");
    EXPECT_EQ(r.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::optional<std::string_view> found = r.find(0, "NET" + std::to_string(i));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(*found, "N" + std::to_string(i));
    }
    EXPECT_EQ(r.find(0, "NET" + std::to_string(n)), std::nullopt);
    EXPECT_EQ(r.find(0, "NET1 "), std::nullopt);
    EXPECT_EQ(r.find(1, "NET1"), std::nullopt);  // another kind of name
}

// Many at once (enough for several threads), after some one by one: the
// first renaming of a name wins whichever way it came, also over one equal
// but for case further on in the batch, and a batch that meets one tells so.
TEST(RenameTable, RenamingsAddedInABatchAreThoseAddedOneByOne) {
    Renamings r;
    r.add(0, "net7", "FIRST");
    constexpr int n = 30000;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back("net" + std::to_string(i));
    // Each name to the name at the other end of the list.
    std::vector<std::pair<std::string_view, std::string_view>> batch;
    for (std::size_t i = 0; i < names.size(); ++i)
        batch.emplace_back(names[i], names[names.size() - 1 - i]);
    batch.emplace_back("NET5", "LAST");
    auto addAll = [&](int group, const auto& renamings) {
        return r.add(group, std::size(renamings), [&](std::size_t i) { return renamings[i]; });
    };
    EXPECT_FALSE(addAll(0, batch));  // "net7" was there
    EXPECT_EQ(r.size(), std::size_t(n));
    EXPECT_EQ(*r.find(0, "NET7"), "FIRST");
    for (int i = 0; i < n; ++i) {
        if (i == 7)
            continue;
        const std::optional<std::string_view> found = r.find(0, "NET" + std::to_string(i));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(*found, names[static_cast<std::size_t>(n - 1 - i)]);
    }
    const std::pair<std::string_view, std::string_view> fresh[] = {{"a", "b"}, {"c", "d"}};
    EXPECT_TRUE(addAll(1, fresh));
    EXPECT_EQ(*r.find(1, "A"), "b");
}
}  // namespace
}  // namespace lorvane
