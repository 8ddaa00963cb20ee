/*
 * Covers the exchange of a list's names as text: written out by listText and writeListFile, and
 * read back through splitPastedLines and pasteLines. A paste first compares the number of lines
 * with the number of entries, then empties the new names and fills them row by row, so a refused
 * line leaves its row empty. Duplicates are refused outright in Nets and Comps and put as a
 * question in lists such as Pads and Vias. The tests script the answers and compare the messages
 * word for word as well as the resulting names.
 */
#include "namelists/Exchange.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

NameList makeList(ListKind kind, std::initializer_list<const char*> names) {
    NameList list(kind);
    int line = 1;
    for (const char* n : names)
        list.append(n, line++);
    return list;
}

std::vector<std::string> newNames(const NameList& list) {
    std::vector<std::string> out;
    for (const Entry& e : list.entries())
        out.push_back(e.newName);
    return out;
}

// Answers questions from a script and records every message.
struct ScriptedAsk {
    std::deque<Answer> answers;
    std::vector<Message> asked;
    // The returned callback holds a pointer to this object, so the object must outlive the
    // callback and stay where it is.
    Ask ask() {
        return [this](const Message& m) {
            asked.push_back(m);
            // A message with just an OK button is a notice and uses up no scripted answer.
            if (m.buttons == Buttons::Ok)
                return Answer::Ok;
            if (answers.empty()) {
                // An unscripted question fails the test, and Cancel then lets the paste run on to
                // its end instead of reading from an empty deque.
                ADD_FAILURE() << "unexpected question: " << m.text;
                return Answer::Cancel;
            }
            Answer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

// Takes the same route as clipboard text: split into lines, then paste. The result is false when
// the paste as a whole is refused; single refused lines still give true.
bool paste(NameList& list, std::string_view text, ScriptedAsk& script) {
    return pasteLines(list, splitPastedLines(text), script.ask());
}

// A paste puts the offending name on a line of its own, since many lines go in at once and the
// line number belongs to the pasted text.
Message duplicateQuestion(int line, const std::string& name) {
    return {"Error",
            "This name present yet at line " + std::to_string(line) + "\r" + name +
                "\rDo you want to insert it anyway?",
            Icon::Warning, Buttons::YesNoCancel};
}

TEST(Exchange, ListTextEndsEveryNameInCrLf) {
    NameList list = makeList(ListKind::Nets, {"A", "B"});
    // With old and new name now different, the expected text shows that the new one is written.
    list[0].oldName = "OLD";
    EXPECT_EQ(listText(list), "A\r\nB\r\n");
    EXPECT_EQ(listText(NameList(ListKind::Nets)), "");
}

TEST(Exchange, ListFileIsWrittenAnewEachTime) {
    test::TempDir dir;
    std::string path = dir.file("list.txt");
    writeListFile(makeList(ListKind::Nets, {"LONGER_NAME", "B", "C"}), path);
    // The second list is much shorter (6 bytes against 19), so any rest of the first text left in
    // the file would show.
    writeListFile(makeList(ListKind::Pads, {"P\xE4", ""}), path);
    EXPECT_EQ(test::readFile(path), "P\xE4\r\n\r\n");
}

TEST(Exchange, ListFileFailureIsReported) {
    test::TempDir dir;
    // The hook stays installed until it is replaced, so it is cleared at the end; otherwise later
    // tests in this process would fail at their Sync operations too.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Sync; });
    EXPECT_THROW(writeListFile(makeList(ListKind::Nets, {"A"}), dir.file("l.txt")), IoError);
    fs::setFaultHook({});
}

TEST(Exchange, PastedTextSplitsIntoLines) {
    using V = std::vector<std::string_view>;
    // CR LF counts as one break, while a lone CR or LF is also one, so LF CR makes two breaks with
    // an empty line between them. A break at the very end adds no line: two lines come from A, CR
    // LF, CR LF, not three. A NUL ends the text, whatever follows it; the explicit lengths keep
    // the bytes after the NUL in the test strings.
    const struct {
        std::string text;
        V lines;
    } cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\r\nB", {"A", "B"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB\r", {"A", "B"}},
        {"A\nB\n", {"A", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"A\r\rB", {"A", "", "B"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"A\r\n\r\n", {"A", ""}},
        {"\r\n", {""}},
        {" a b \r\n", {" a b "}},
        {std::string("A\r\nB\0C\r\nD", 9), {"A", "B"}},
        {std::string("\0A", 2), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitPastedLines(c.text), c.lines) << c.text;
}

TEST(Exchange, CopyThenPasteGivesEveryEntryItsNameBack) {
    // No two of these names are equal when case is ignored, so no message is due. The lower-case
    // vcc must come back as it is: unlike a typed name, a pasted one is not upper-cased.
    NameList list = makeList(ListKind::Nets, {"GND", "\xC4\xFF\x81", "vcc", "A B"});
    std::vector<std::string> before = newNames(list);
    std::string text = listText(list);
    ScriptedAsk script;
    EXPECT_TRUE(paste(list, text, script));
    EXPECT_EQ(newNames(list), before);
    EXPECT_TRUE(script.asked.empty());
    // The same text without its final break.
    text.resize(text.size() - 2);
    EXPECT_TRUE(paste(list, text, script));
    EXPECT_EQ(newNames(list), before);
    EXPECT_TRUE(script.asked.empty());
}

TEST(Exchange, CountMismatchChangesNothingAndGivesBothCounts) {
    const std::pair<const char*, const char*> cases[] = {
        {"X\r\nY\r\n", "the clipboard 2"},
        {"X\r\nY\r\nZ\r\nW\r\n", "the clipboard 4"},
        {"", "the clipboard 0"},
    };
    for (const auto& [text, counts] : cases) {
        NameList list = makeList(ListKind::Pads, {"A", "B", "C"});
        // A changed new name shows that a refused paste neither empties the names nor puts the old
        // ones back.
        list[1].newName = "NEW";
        ScriptedAsk script;
        EXPECT_FALSE(paste(list, text, script));
        EXPECT_EQ(newNames(list), (std::vector<std::string>{"A", "NEW", "C"}));
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0],
                  Message::error(std::string("Number of lines are different in list and in "
                                             "clipboard\rThe list has 3 lines, ") +
                                 counts));
    }
    // The singular is used for a list of one entry.
    EXPECT_EQ(lineCountMessage(1, 2),
              "Number of lines are different in list and in clipboard\rThe list has 1 line, the "
              "clipboard 2");
    // No entries and no lines: nothing to do and nothing to say.
    NameList empty(ListKind::Nets);
    ScriptedAsk script;
    EXPECT_TRUE(paste(empty, "", script));
    EXPECT_TRUE(script.asked.empty());
}

TEST(Exchange, DuplicateInNetsAndCompsIsRefused) {
    for (ListKind kind : {ListKind::Nets, ListKind::Comps}) {
        NameList list = makeList(kind, {"1", "2", "3", "4", "5", "6"});
        ScriptedAsk script;
        EXPECT_TRUE(paste(list, "A\nGND\nB\nC\ngnd\nD\n", script));
        EXPECT_EQ(newNames(list), (std::vector<std::string>{"A", "GND", "B", "C", "", "D"}));
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0], Message::error("This name present yet at line 5\rgnd"));
    }
}

// A long paste looks its lines' names up ahead of their turn: a repeat is
// still found however far before it its first line lies.
TEST(Exchange, RepeatsAreFoundAtAnyDistanceInALongPaste) {
    NameList list(ListKind::Nets);
    std::string text;
    std::vector<std::string> expected;
    for (int i = 1; i <= 200; ++i) {
        list.append("N" + std::to_string(i), i);
        // Lines 17, 50 and 200 repeat lines 1, 33 and 183 (the last two in
        // the other letter case); all others are new.
        const int first = i == 17 ? 1 : i == 50 ? 33 : i == 200 ? 183 : 0;
        std::string name = "P" + std::to_string(first ? first : i);
        if (first > 1)
            name[0] = 'p';
        text += name + "\r\n";
        // A refused line is expected as an empty row, not as the name the row had before.
        expected.push_back(first ? "" : name);
    }
    ScriptedAsk script;
    EXPECT_TRUE(paste(list, text, script));
    EXPECT_EQ(newNames(list), expected);
    // The refused name appears in the spelling that was pasted, not in capitals.
    EXPECT_EQ(script.asked,
              (std::vector<Message>{Message::error("This name present yet at line 17\rP1"),
                                    Message::error("This name present yet at line 50\rp33"),
                                    Message::error("This name present yet at line 200\rp183")}));
}

// Letters beyond ASCII compare by the code page's capitals too: Cyrillic a
// (0xE0 in 1251) clashes with the capital A (0xC0) pasted before it.
TEST(Exchange, CaseIsIgnoredByTheCodePage) {
    // The active code page is shared by the whole process. It is put back before the checks, so
    // that an ASSERT that leaves the test early cannot pass 1251 on to later tests.
    int saved = activeCodepage().id();
    setActiveCodepage(1251);
    NameList list = makeList(ListKind::Nets, {"1", "2"});
    ScriptedAsk script;
    EXPECT_TRUE(paste(list, "\xC0\r\n\xE0\r\n", script));
    setActiveCodepage(saved);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"\xC0", ""}));
    ASSERT_EQ(script.asked.size(), 1u);
}

TEST(Exchange, EmptyLineIsAlwaysADuplicate) {
    NameList nets = makeList(ListKind::Nets, {"1", "2", "3"});
    ScriptedAsk refused;
    // The empty line is refused although no earlier line was empty, and the message ends right
    // after the CR because there is no name to show.
    paste(nets, "A\r\n\r\nB\r\n", refused);
    EXPECT_EQ(newNames(nets), (std::vector<std::string>{"A", "", "B"}));
    ASSERT_EQ(refused.asked.size(), 1u);
    EXPECT_EQ(refused.asked[0], Message::error("This name present yet at line 2\r"));

    NameList vias = makeList(ListKind::Vias, {"1", "2"});
    ScriptedAsk yes;
    // Even the first line, with nothing before it, raises the question when it is empty. Yes keeps
    // the empty name and the paste goes on to V.
    yes.answers = {Answer::Yes};
    paste(vias, "\r\nV\r\n", yes);
    EXPECT_EQ(newNames(vias), (std::vector<std::string>{"", "V"}));
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(yes.asked[0], duplicateQuestion(1, ""));
}

TEST(Exchange, OtherListsAskAndOnlyYesInserts) {
    NameList pads = makeList(ListKind::Pads, {"1", "2", "3", "4", "5", "6"});
    ScriptedAsk script;
    script.answers = {Answer::No, Answer::Cancel, Answer::Yes};
    EXPECT_TRUE(paste(pads, "P1\np1\nQ\nP1\nQ\nR", script));
    EXPECT_EQ(newNames(pads), (std::vector<std::string>{"P1", "", "Q", "", "Q", "R"}));
    EXPECT_EQ(script.asked,
              (std::vector<Message>{duplicateQuestion(2, "p1"), duplicateQuestion(4, "P1"),
                                    duplicateQuestion(5, "Q")}));
}

// Every name is emptied before the lines go in: a question shows the rows
// not yet reached empty, not with the names they had.
TEST(Exchange, AQuestionShowsTheRowsNotYetReachedEmpty) {
    for (ListKind kind : {ListKind::Nets, ListKind::Pads}) {
        NameList list = makeList(kind, {"A", "B", "C", "D"});
        std::vector<std::vector<std::string>> shown;
        Ask ask = [&](const Message&) {
            shown.push_back(newNames(list));
            return Answer::No;
        };
        EXPECT_TRUE(pasteLines(list, {"X", "x", "Y", "Y"}, ask));
        EXPECT_EQ(shown,
                  (std::vector<std::vector<std::string>>{{"X", "", "", ""}, {"X", "", "Y", ""}}));
        EXPECT_EQ(newNames(list), (std::vector<std::string>{"X", "", "Y", ""}));
    }
}

TEST(Exchange, ASameNameTwiceIsReportedOnPasteBack) {
    // A list may already hold names that differ in case alone. Pasting its own text back is then
    // not neutral: the third row loses its name.
    NameList list = makeList(ListKind::Comps, {"U1", "R1", "u1"});
    ScriptedAsk script;
    paste(list, listText(list), script);
    EXPECT_EQ(newNames(list), (std::vector<std::string>{"U1", "R1", ""}));
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0], Message::error("This name present yet at line 3\ru1"));
}

}  // namespace
}  // namespace lorvane
