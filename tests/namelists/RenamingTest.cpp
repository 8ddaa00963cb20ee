/*
 * Checks how a mask gives new names to the selected entries of a list, using small lists built in
 * memory. An entry starts with its own name as its new name, and the selected ones lose theirs
 * before names are handed out. Candidates that another entry holds are passed over, and a mask
 * that is bad or has run out throws RenamingError. Names given before a throw stay, so several
 * tests read the list after one.
 */
#include "namelists/Renaming.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace lorvane {
namespace {

// A list of the given names; those marked selected are.
NameList makeList(std::initializer_list<std::pair<const char*, bool>> rows) {
    NameList list(ListKind::Nets);
    int line = 1;
    for (const auto& [name, selected] : rows) {
        list.append(name, line++);
        list.entries().back().selected = selected;
    }
    return list;
}

NameList selectedList(int count) {
    NameList list(ListKind::Nets);
    for (int i = 0; i < count; ++i) {
        // Counting from 10000 keeps these names apart from those the masks give, such as "N00" or
        // "NET000".
        list.append("NET" + std::to_string(10000 + i), i + 1);
        list.entries().back().selected = true;
    }
    return list;
}

std::vector<std::string> newNames(const NameList& list) {
    std::vector<std::string> out;
    for (const Entry& e : list.entries())
        out.push_back(e.newName);
    return out;
}

std::string numbered(char prefix, int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%02d", prefix, n);
    return buffer;
}

TEST(Renaming, SkipsNamesOtherEntriesHoldLetterCaseAside) {
    for (const char* blocker : {"N01", "n01"}) {
        NameList list =
            makeList({{"NET1", true}, {blocker, false}, {"NET2", true}, {"NET3", true}});
        // With "n01" held by the unselected entry, NET1 takes N00, N01 is passed over and NET2
        // takes N02.
        auto renamed = renameSelected(list, kFixedMask);
        using V = std::vector<std::string>;
        EXPECT_EQ(newNames(list), (V{"N00", blocker, "N02", "N03"})) << blocker;
        EXPECT_EQ(renamed,
                  (std::vector<Renamed>{{"NET1", "N00"}, {"NET2", "N02"}, {"NET3", "N03"}}));
        EXPECT_TRUE(list[0].selected && !list[1].selected);
    }
}

TEST(Renaming, FixedMaskRunsIntoTheNextPrefix) {
    NameList list = selectedList(150);
    EXPECT_EQ(renameSelected(list, kFixedMask).size(), 150u);
    // Entry 99 gets "N99", entry 100 "O00" and the last one, 149, "O49".
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(list[i].newName, i < 100 ? numbered('N', i) : numbered('O', i - 100));
}

TEST(Renaming, CounterOnlyMaskGivesAtMostAHundredNames) {
    // Exactly 100 entries throw as well: each has its name by then, NET000 to NET099, yet the call
    // still reports the mask as used up.
    for (int count : {150, 100}) {
        NameList list = selectedList(count);
        EXPECT_THROW(renameSelected(list, "NET%1:.3d"), RenamingError);
        for (int i = 0; i < count; ++i) {
            char expected[16];
            std::snprintf(expected, sizeof expected, "NET%03d", i);
            EXPECT_EQ(list[i].newName, i < 100 ? std::string(expected) : std::string()) << i;
        }
    }
}

TEST(Renaming, InvalidMaskLeavesEverySelectedEntryEmpty) {
    NameList list = makeList({{"A1234", true}, {"CLK", false}, {"B1234", true}});
    EXPECT_THROW(renameSelected(list, "%d"), RenamingError);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"", "CLK", ""}));
}

TEST(Renaming, MaskWithoutArguments) {
    NameList free = makeList({{"X1", true}, {"X2", true}});
    // The mask can give one name only: X1 takes it and X2 stays empty.
    EXPECT_THROW(renameSelected(free, "ABC"), RenamingError);
    EXPECT_EQ(newNames(free), (std::vector<std::string>{"ABC", ""}));

    NameList taken = makeList({{"X1", true}, {"abc", false}, {"X2", true}});
    EXPECT_THROW(renameSelected(taken, "ABC"), RenamingError);
    EXPECT_EQ(newNames(taken), (std::vector<std::string>{"", "abc", ""}));
}

TEST(Renaming, NothingSelected) {
    NameList list = makeList({{"A1", false}, {"B2", false}});
    EXPECT_TRUE(renameSelected(list, kFixedMask).empty());
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"A1", "B2"}));
    // The mask is checked even when there is no entry to rename.
    EXPECT_THROW(renameSelected(list, "%2:s"), RenamingError);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"A1", "B2"}));
}

TEST(Renaming, AnEarlierRunsNamesStayTaken) {
    NameList list = makeList({{"A", true}, {"B", true}, {"C", false}, {"D", false}});
    renameSelected(list, kFixedMask);
    // Swapping the selection makes N00 and N01 names of unselected entries, so the second run
    // starts at N02.
    for (Entry& e : list.entries())
        e.selected = !e.selected;
    renameSelected(list, kFixedMask);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"N00", "N01", "N02", "N03"}));
}

TEST(Renaming, PrefixGoesOnAfterTheHighestCodeAndComesBackToTheFirst) {
    RenameRun run{std::string(kFixedMask)};
    EXPECT_EQ(run.first(), "N00");
    int steps = 0;
    try {
        for (;;) {
            // The call that finds the run back at its start throws before the count goes up, hence
            // the "+ 1" below. From "N" (78) to 255 are 178 codes, so step 17799 is the last name
            // of code 255 and step 17800 goes on at "0".
            run.NextName();
            ++steps;
            if (steps == 100) {
                EXPECT_EQ(run.candidate(), "O00");
            } else if (steps == 17799) {
                EXPECT_EQ(run.candidate(),
                          "\xFF"
                          "99");
            } else if (steps == 17800) {
                EXPECT_EQ(run.candidate(), "000");
            }
            ASSERT_LT(steps, 30000) << "the run never came back to its first name";
        }
    } catch (const RenamingError&) {
    }
    // 208 codes from "0" to the highest, 100 names each.
    EXPECT_EQ(steps + 1, 20800);
    EXPECT_EQ(run.candidate(), "N00");
}

TEST(Renaming, RestoreGivesBackOldNamesOfSelectedEntries) {
    NameList list = makeList({{"A", true}, {"B", false}, {"C", true}});
    list[0].newName = "X";
    // The unselected entry holds "A" already; restoring gives the first entry its "A" back all the
    // same, duplicate or not.
    list[1].newName = "A";
    list[2].newName = "";
    restoreNativeNames(list);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"A", "A", "C"}));
}

}  // namespace
}  // namespace lorvane
