/*
 * Pins down the rules for a name typed into a list row and for batches of renames given by old
 * name. commitEdit gets a list, a row and the typed text, may put questions through the Ask
 * callback, and returns the name the row should show; the caller stores it. renameByOldNames in
 * contrast writes into the lists itself, and does so after the whole batch has been found valid.
 */
#include "namelists/Editing.h"

#include <gtest/gtest.h>

#include <deque>

namespace lorvane {
namespace {

// A list whose entries carry the given new names (old names as in the file).
NameList listOf(ListKind kind, const std::vector<std::string>& newNames) {
    NameList list(kind);
    int line = 1;
    for (const std::string& n : newNames) {
        list.append("old" + std::to_string(line), line);
        // The new name is set apart from the old one, so a check that compared old names by
        // mistake would find no duplicates here.
        list.entries().back().newName = n;
        ++line;
    }
    return list;
}

// The line is the 1-based row of the clashing entry, while EditCase::row counts from 0.
Message warning(int line) {
    return Message{"Error",
                   "This name present yet at line " + std::to_string(line) +
                       "\rDo you want to insert it anyway?",
                   Icon::Warning, Buttons::YesNoCancel};
}

// One edit and its outcome: answers is the script for the questions in the order they come, kept
// is what commitEdit must return, and asked lists every message expected, refusals included.
struct EditCase {
    const char* what;
    ListKind kind;
    std::vector<std::string> rows;
    std::size_t row;  // 0-based row being edited
    std::string text;
    std::deque<Answer> answers;
    std::string kept;
    std::vector<Message> asked;
};

TEST(Editing, PolicyTable) {
    const std::string high = "n\xE9t_\xFF";  // bytes above 127 are letters of the code page
    const EditCase cases[] = {
        {"upper-cases a to z only", ListKind::Nets, {"X", "Y"}, 0, "net_a1", {}, "NET_A1", {}},
        {"bytes above 127 stay", ListKind::Nets, {"X"}, 0, high, {}, "N\xE9T_\xFF", {}},
        {"GND at row 5 refuses gnd",
         ListKind::Nets,
         {"A", "B", "C", "D", "GND", "F"},
         1,
         "gnd",
         {},
         "B",
         {Message::error("This name present yet at line 5")}},
        {"lower-case gnd at row 5 is not equal to GND",
         ListKind::Nets,
         {"A", "B", "C", "D", "gnd"},
         1,
         "gnd",
         {},
         "GND",
         {}},
        {"Comps refuse too",
         ListKind::Comps,
         {"U1", "U2"},
         1,
         "u1",
         {},
         "U2",
         {Message::error("This name present yet at line 1")}},
        {"the edited row is not its own duplicate",
         ListKind::Nets,
         {"A", "B"},
         1,
         "b",
         {},
         "B",
         {}},
        {"an unchanged text is still upper-cased", ListKind::Nets, {"a", "b"}, 0, "a", {}, "A", {}},
        {"an unchanged text is still tested",
         ListKind::Nets,
         {"A", "a"},
         1,
         "a",
         {},
         "a",
         {Message::error("This name present yet at line 1")}},
        {"an empty text is a name", ListKind::Nets, {"A", "B"}, 0, "", {}, "", {}},
        {"an empty text meets an empty row",
         ListKind::Nets,
         {"A", ""},
         0,
         "",
         {},
         "A",
         {Message::error("This name present yet at line 2")}},
        {"Pads: Yes, Yes accepts",
         ListKind::Pads,
         {"P0", "X", "P1", "X", "X", "X", "X", "P1"},
         0,
         "p1",
         {Answer::Yes, Answer::Yes},
         "P1",
         {warning(3), warning(8)}},
        {"Pads: Yes, No refuses",
         ListKind::Pads,
         {"P0", "X", "P1", "X", "X", "X", "X", "P1"},
         0,
         "p1",
         {Answer::Yes, Answer::No},
         "P0",
         {warning(3), warning(8)}},
        {"Pads: Cancel at the first refuses at once",
         ListKind::Pads,
         {"P0", "X", "P1", "X", "X", "X", "X", "P1"},
         0,
         "p1",
         {Answer::Cancel},
         "P0",
         {warning(3)}},
        {"Vias warn", ListKind::Vias, {"V1", "V2"}, 1, "v1", {Answer::No}, "V2", {warning(1)}},
        {"Text warns", ListKind::Text, {"T1", "T2"}, 1, "t1", {Answer::Yes}, "T1", {warning(1)}},
        {"CompDef refuses without a word",
         ListKind::CompDef,
         {"7400", "X"},
         0,
         "new",
         {},
         "7400",
         {}},
        {"PatternDef refuses even a duplicate without a word",
         ListKind::PatternDef,
         {"DIP", "SO"},
         0,
         "SO",
         {},
         "DIP",
         {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        NameList list = listOf(c.kind, c.rows);
        // The script is copied because the cases are const and the callback takes answers off the
        // front.
        std::deque<Answer> answers = c.answers;
        std::vector<Message> asked;
        Ask ask = [&](const Message& m) {
            asked.push_back(m);
            // An empty script is no failure here, since plain refusals also pass through this
            // callback. A question too many shows up in the comparison of asked below.
            if (answers.empty())
                return Answer::Ok;
            Answer a = answers.front();
            answers.pop_front();
            return a;
        };
        EXPECT_EQ(commitEdit(list, c.row, c.text, ask), c.kept);
        EXPECT_EQ(asked, c.asked);
        // An answer left over means that a question the case expects was never put.
        EXPECT_TRUE(answers.empty());
        // The policy only decides; the list itself is the caller's to change.
        EXPECT_EQ(list[c.row].newName, c.rows[c.row]);
    }
}

TEST(Editing, RenameByOldNamesChangesEveryEntryOrNothing) {
    NameLists lists;
    lists[ListKind::Nets].append("GND", 2);
    lists[ListKind::Nets].append("gnd", 3);
    lists[ListKind::Nets].append("GND", 9);
    lists[ListKind::Pads].append("P1", 4);

    // An old name no list holds (here: wrong letter case) refuses the whole batch.
    std::vector<RenameByOldName> bad = {{ListKind::Pads, "P1", "P2"}, {ListKind::Nets, "Gnd", "X"}};
    // The result is the index of the first item that matches nothing. Item 0 is valid but must not
    // have been applied, so the old names have to be looked up before any entry is changed.
    EXPECT_EQ(renameByOldNames(lists, bad), 1u);
    EXPECT_EQ(lists[ListKind::Pads][0].newName, "P1");
    // An old name of another list does not count either.
    EXPECT_EQ(renameByOldNames(lists, {{ListKind::Comps, "P1", "X"}}), 0u);

    std::vector<RenameByOldName> good = {{ListKind::Nets, "GND", "0V"},
                                         {ListKind::Pads, "P1", "P2"}};
    // npos stands for success, because 0 is already the index of a failing first item.
    EXPECT_EQ(renameByOldNames(lists, good), std::string_view::npos);
    EXPECT_EQ(lists[ListKind::Nets][0].newName, "0V");
    EXPECT_EQ(lists[ListKind::Nets][1].newName, "gnd");  // byte for byte
    EXPECT_EQ(lists[ListKind::Nets][2].newName, "0V");
    // A rename leaves the old name alone; it still identifies the entry in the file.
    EXPECT_EQ(lists[ListKind::Nets][2].oldName, "GND");
    EXPECT_EQ(lists[ListKind::Pads][0].newName, "P2");
}

}  // namespace
}  // namespace lorvane
