/*
 * Drives find and replace as a user would, through the editor's menu actions and Ctrl+R, with
 * scripted dialogs. A test first queues its answers in the order the dialogs will open, then
 * triggers the action, then looks at the selection, the text and the messages logged. Queued
 * answers run inside the action, where they fill in the dialog and check that it is the expected
 * one. The Finder tests leave the dialogs out and call the search directly. The state that
 * outlives one action, such as the dialogs' texts and histories and the remembered block, is
 * tested by triggering several actions on one harness.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "editor/EditorHarness.h"
#include "editor/EditorWindow.h"
#include "editor/Finder.h"
#include "editor/dlgConfirmReplace.h"
#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "ui/DialogParts.h"
#include "ui/Prompter.h"

namespace lorvane {
namespace {

using test::EditorHarness;

// Lines and columns count from 0, and the end column is the one behind the last selected
// character. The output operator lets a failed comparison print as 0:3-0:7.
struct Sel {
    int fromLine, fromColumn, toLine, toColumn;
    bool operator==(const Sel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sel& s) {
    return os << s.fromLine << ":" << s.fromColumn << "-" << s.toLine << ":" << s.toColumn;
}

// The start comes before the end whichever way the search went, so the direction shows only in the
// caret.
Sel selection(EditorControl& se1) {
    Sel s{};
    se1.getSelection(&s.fromLine, &s.fromColumn, &s.toLine, &s.toColumn);
    return s;
}

std::pair<int, int> caret(EditorControl& se1) {
    int line = 0, column = 0;
    se1.getCursorPosition(&line, &column);
    return {line, column};
}

const Message info(const std::string& text) {
    return {"Information!", text, Icon::Information, Buttons::Ok};
}

// Scripts the search dialog: the text, then whatever else the test sets.
void findWith(EditorHarness& h, const QString& text, std::function<void(Tfd1&)> set = {},
              int result = QDialog::Accepted) {
    // The answer runs later, when the dialog opens, so the text, the setter and the result are
    // captured by value. The harness is captured by reference and has to outlive the queued
    // answer.
    h.prompter.answerExec([&h, text, set, result](QDialog* d) {
        EXPECT_EQ(d, &h.fd1());
        h.fd1().cbSearchText->setEditText(text);
        if (set)
            set(h.fd1());
        return result;
    });
}

// Works like findWith for the replace dialog, but always accepts. The setter runs after both texts
// are filled in, so it can still change them.
void replaceWith(EditorHarness& h, const QString& search, const QString& with,
                 std::function<void(Trd1&)> set = {}) {
    h.prompter.answerExec([&h, search, with, set](QDialog* d) {
        EXPECT_EQ(d, &h.rd1());
        h.rd1().cbSearchText->setEditText(search);
        h.rd1().cbReplaceText->setEditText(with);
        if (set)
            set(h.rd1());
        return QDialog::Accepted;
    });
}

// Answers of the confirmation dialog, each checking the question asked.
void confirmWith(EditorHarness& h, const QString& search, int result) {
    // One answer serves one question, so a test queues as many as the occurrences it expects to be
    // asked about. The label is read as the dialog opens, which means the question must be set
    // before that.
    h.prompter.answerExec([&h, search, result](QDialog* d) {
        EXPECT_EQ(d, &h.confirm());
        EXPECT_EQ(h.confirm().lblConfirmation->text(),
                  QStringLiteral("Replace this occurence of \"%1\"?").arg(search));
        return result;
    });
}

const QString kFour = QStringLiteral("L0 NET1\nL1\nL2 NET1\nL3 NET1 end\n");

TEST(EditorSearch, EntireForwardThenF3ToTheEnd) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(kFour);
    se1.setCursorPosition(3, 9);  // behind the last occurrence: "&Entire" starts at the top
    // A text of the replace dialog's own, to show further down that sharing the history does not
    // overwrite it.
    h.rd1().cbSearchText->setEditText("own");
    findWith(h, "NET1");
    h.editor().Find2->trigger();
    EXPECT_EQ(selection(se1), (Sel{0, 3, 0, 7}));
    EXPECT_EQ(caret(se1), std::pair(0, 7));
    // Find next goes on from the caret, unlike the first search, which started at the top.
    h.editor().Findnext2->trigger();
    EXPECT_EQ(selection(se1), (Sel{2, 3, 2, 7}));
    h.editor().Findnext2->trigger();
    EXPECT_EQ(selection(se1), (Sel{3, 3, 3, 7}));
    EXPECT_TRUE(h.prompter.log.empty());
    h.editor().Findnext2->trigger();
    EXPECT_EQ(h.prompter.log, (std::vector<std::string>{"beep", "message Information!"}));
    EXPECT_EQ(h.prompter.messages.back(), info("Search string 'NET1' not found!"));
    EXPECT_EQ(selection(se1), (Sel{3, 3, 3, 7}));
    EXPECT_EQ(caret(se1), std::pair(3, 7));
    // The find's history went to the replace dialog, which keeps its own text.
    EXPECT_EQ(h.rd1().searchHistory(), QStringList{"NET1"});
    EXPECT_EQ(h.rd1().searchText(), "own");
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorSearch, FromCursorBackwardsFindsTheNearestBefore) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(kFour);
    se1.setCursorPosition(3, 5);  // inside the last occurrence: it does not count
    // Index 1 of the direction is backwards and index 0 of the origin is the cursor. The lower
    // case text also relies on case being ignored unless asked for.
    findWith(h, "net1", [](Tfd1& d) {
        d.rgSearchDirection->setItemIndex(1);
        d.originrg->setItemIndex(0);
    });
    h.editor().Find2->trigger();
    EXPECT_EQ(selection(se1), (Sel{2, 3, 2, 7}));
    // A backward search leaves the caret at the start of the match, so that the next one goes on
    // in front of it.
    EXPECT_EQ(caret(se1), std::pair(2, 3));
    h.editor().Findnext2->trigger();  // in the dialog's direction
    EXPECT_EQ(caret(se1), std::pair(0, 3));
    h.editor().Findnext2->trigger();
    EXPECT_EQ(h.prompter.messages.back(), info("Search string 'net1' not found!"));
    EXPECT_EQ(caret(se1), std::pair(0, 3));
}

TEST(EditorSearch, FindPreviousSearchesBackwardsWhateverTheDirection) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(kFour);
    findWith(h, "NET1");
    h.editor().Find2->trigger();
    se1.setCursorPosition(3, 0);
    h.editor().Findprevious1->trigger();
    EXPECT_EQ(selection(se1), (Sel{2, 3, 2, 7}));
    EXPECT_EQ(caret(se1), std::pair(2, 3));
    h.editor().Findprevious1->trigger();
    EXPECT_EQ(caret(se1), std::pair(0, 3));
    // Searching backwards once must not change the direction set in the dialog, which a later find
    // next still uses.
    EXPECT_EQ(h.fd1().rgSearchDirection->ItemIndex(), 0);
}

TEST(EditorSearch, EmptyTextOpensTheDialog) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(kFour);
    se1.setCursorPosition(2, 0);
    // Find &next without a text: the dialog, then the search it asks for.
    findWith(h, "NET1");
    h.editor().Findnext2->trigger();
    EXPECT_EQ(selection(se1), (Sel{0, 3, 0, 7}));
    // Find pre&vious the same, searching in the dialog's direction.
    h.fd1().cbSearchText->setEditText("");
    findWith(h, "L3");
    h.editor().Findprevious1->trigger();
    EXPECT_EQ(selection(se1), (Sel{3, 0, 3, 2}));
    // The caret at the end of the match shows that this search went forwards, although find
    // previous started it.
    EXPECT_EQ(caret(se1), std::pair(3, 2));
    // Confirming an empty text opens the dialog again.
    h.fd1().cbSearchText->setEditText("");
    findWith(h, "");
    // The rejection ends the loop; the accepted empty text before it would keep opening the
    // dialog.
    findWith(h, "", {}, QDialog::Rejected);
    h.editor().Findnext2->trigger();
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorSearch, CancelledDialogStillSetsTheTextForF3) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(kFour);
    se1.setCursorPosition(1, 0);
    findWith(h, "NET1", {}, QDialog::Rejected);
    h.editor().Find2->trigger();
    EXPECT_EQ(caret(se1), std::pair(1, 0));
    EXPECT_TRUE(h.prompter.messages.empty());
    h.editor().Findnext2->trigger();
    EXPECT_EQ(selection(se1), (Sel{2, 3, 2, 7}));
    // The text is kept after a cancel, but it enters the history only when the dialog is accepted.
    EXPECT_TRUE(h.fd1().searchHistory().isEmpty());
}

QString thirtyLines() {
    QString text;
    for (int i = 1; i <= 30; ++i) {
        QString line = QStringLiteral("line %1").arg(i);
        if (i == 11 || i == 12 || i == 20)
            line += QStringLiteral(" NET1");
        if (i == 20)
            line += QStringLiteral(" NET20");
        text += line + QLatin1Char('\n');
    }
    return text;
}

TEST(EditorSearch, SelectedTextConfinesTheSearch) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText(thirtyLines());
    const Sel block{9, 0, 11, 12};  // lines 10 to 12
    se1.setSelection(block.fromLine, block.fromColumn, block.toLine, block.toColumn);
    findWith(h, "NET20", [](Tfd1& d) { d.scoperg->button(1)->click(); });
    h.editor().Find2->trigger();
    // The remembered block counts lines and columns from 1, so 9, 0 to 11, 12 in the control
    // becomes 10, 1 to 12, 13.
    EXPECT_EQ(h.editor().searchBlock(), (SearchBlock{10, 1, 12, 13, SearchBlock::Normal}));
    EXPECT_EQ(h.prompter.log, (std::vector<std::string>{"beep", "message Information!"}));
    EXPECT_EQ(h.prompter.messages.back(), info("Search string 'NET20' not found!"));
    // A search that finds nothing in the block selects the block again.
    EXPECT_EQ(selection(se1), block);

    se1.setSelection(block.fromLine, block.fromColumn, block.toLine, block.toColumn);
    findWith(h, "NET1");  // the scope stays "Selec&ted text"
    h.editor().Find2->trigger();
    EXPECT_EQ(selection(se1), (Sel{10, 8, 10, 12}));
    // The selection is now just the match, so this step depends on the block remembered from the
    // dialog's search, not on what is selected.
    h.editor().Findnext2->trigger();
    EXPECT_EQ(selection(se1), (Sel{11, 8, 11, 12}));
    h.prompter.log.clear();
    h.editor().Findnext2->trigger();  // the next one is on line 20
    EXPECT_EQ(h.prompter.log, (std::vector<std::string>{"beep", "message Information!"}));
    // The whole block comes back, not the last match, which is where a search without a block
    // would stay.
    EXPECT_EQ(selection(se1), block);
}

TEST(EditorSearch, SelectedTextWithoutSelectionIsRefused) {
    // The box reads the same whatever the names' code page, cp1252 included,
    // which has no Cyrillic letter.
    for (int page : {1250, 1251, 1252}) {
        SCOPED_TRACE(page);
        test::CodepageScope cp(page);
        // Made after the code page is set, so the windows are built under the page being tested.
        EditorHarness h;
        EditorControl& se1 = h.se1();
        se1.setText(kFour);
        se1.setCursorPosition(1, 1);
        findWith(h, "NET1", [](Tfd1& d) { d.scoperg->setItemIndex(1); });
        h.editor().Find2->trigger();
        // An assertion, because the next lines index the first message.
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].title, "Lorvane");
        EXPECT_EQ(h.prompter.messages[0].icon, Icon::Error);
        EXPECT_EQ(displayText(h.prompter.messages[0]),
                  QString::fromUtf8("Выделенный блок отсутствует!\nПоиск невозможен."));
        EXPECT_EQ(caret(se1), std::pair(1, 1));
        // The dialog's history was updated; the exchange did not take place.
        EXPECT_EQ(h.fd1().searchHistory(), QStringList{"NET1"});
        EXPECT_TRUE(h.rd1().searchHistory().isEmpty());

        // The replace refuses in the same way with its own wording, and must leave the text as it
        // was.
        replaceWith(h, "NET1", "X", [](Trd1& d) { d.scoperg->setItemIndex(1); });
        h.editor().Replace2->trigger();
        EXPECT_EQ(displayText(h.prompter.messages.back()),
                  QString::fromUtf8("Выделенный блок отсутствует!\nЗамена невозможна."));
        EXPECT_EQ(se1.text(), kFour);
    }
}

// Skipped occurrences and the one the user cancelled at are not counted.
TEST(EditorSearch, ReplaceCountsOnlyTheReplacementsMade) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("a1 a1 a1");
    // The answers go to the occurrences from left to right: the first is skipped, the other two
    // are replaced, which makes 2.
    replaceWith(h, "a1", "b");
    confirmWith(h, "a1", TConfirmReplaceDialog::No);
    confirmWith(h, "a1", TConfirmReplaceDialog::Yes);
    confirmWith(h, "a1", TConfirmReplaceDialog::Yes);
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "a1 b b");
    EXPECT_EQ(h.prompter.log, (std::vector<std::string>{"beep", "message Information!"}));
    EXPECT_EQ(h.prompter.messages.back(), info("String 'a1' replaced 2 time(s)"));
    EXPECT_TRUE(h.prompter.allUsed());
    // The replace dialog's search history went to the search dialog.
    EXPECT_EQ(h.fd1().searchHistory(), QStringList{"a1"});

    se1.setText("Q13 Q13 Q13");
    replaceWith(h, "Q13", "Q99");
    confirmWith(h, "Q13", TConfirmReplaceDialog::No);
    confirmWith(h, "Q13", TConfirmReplaceDialog::Yes);
    // Cancel stops at the third occurrence but keeps the replacement already made, so the count is
    // 1.
    confirmWith(h, "Q13", TConfirmReplaceDialog::Cancel);
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "Q13 Q99 Q13");
    EXPECT_EQ(h.prompter.messages.back(), info("String 'Q13' replaced 1 time(s)"));
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorSearch, YesToAllReplacesTheRestWithoutAsking) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("n n\nn\nn n");
    // Case is ignored by default, so the N of an inserted NET would match again if the search did
    // not go on behind the replacement.
    replaceWith(h, "n", "NET");
    confirmWith(h, "n", TConfirmReplaceDialog::YesToAll);
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "NET NET\nNET\nNET NET");
    // The occurrence that was asked about counts too: 2 + 1 + 2 = 5.
    EXPECT_EQ(h.prompter.messages.back(), info("String 'n' replaced 5 time(s)"));
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorSearch, CancelAtTheFirstReplacesNothing) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("x x");
    replaceWith(h, "x", "x");  // equal texts are asked about too
    confirmWith(h, "x", TConfirmReplaceDialog::Cancel);
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "x x");
    // An occurrence was found, so the message gives a count of 0 instead of "not found".
    EXPECT_EQ(h.prompter.messages.back(), info("String 'x' replaced 0 time(s)"));
}

TEST(EditorSearch, EmptySearchTextReplacesNothing) {
    EditorHarness h;
    h.se1().setText("abc");
    // Unlike find, replace does not open its dialog again for an empty text: a single answer is
    // queued, and the outcome is the "not found" message.
    replaceWith(h, "", "x");
    h.editor().Replace2->trigger();
    EXPECT_EQ(h.prompter.log, (std::vector<std::string>{"beep", "message Information!"}));
    EXPECT_EQ(h.prompter.messages.back(), info("String '' not found!"));
    EXPECT_EQ(h.se1().text(), "abc");
}

TEST(EditorSearch, BackwardReplaceVisitsFromTheEnd) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("a1 a1 a1");
    replaceWith(h, "a1", "bb", [](Trd1& d) { d.rgSearchDirection->setItemIndex(1); });
    // Backwards, the answers belong to the occurrences at columns 6, 3 and 0 in that order, so No
    // keeps the middle one.
    confirmWith(h, "a1", TConfirmReplaceDialog::Yes);
    confirmWith(h, "a1", TConfirmReplaceDialog::No);
    confirmWith(h, "a1", TConfirmReplaceDialog::Yes);
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "bb a1 bb");
}

TEST(EditorSearch, ReplaceAllIsOneUndoStep) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    const QString text = QStringLiteral("NET1 NET10\nnet1\nNET1.A NET1\n");
    se1.setText(text);
    se1.setModified(false);
    replaceWith(h, "NET1", "VCC", [](Trd1& d) {
        d.cbPrompt->setChecked(false);
        d.cbSearchWholeWords->setChecked(true);
    });
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "VCC NET10\nVCC\nNET1.A VCC\n");
    EXPECT_EQ(h.prompter.messages.back(), info("String 'NET1' replaced 3 time(s)"));
    // One undo must take back all three replacements together.
    se1.undo();
    EXPECT_EQ(se1.text(), text);
}

TEST(EditorSearch, SelectedTextReplaceStaysInsideAndReselects) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("ab ab\nab ab\nab ab\n");
    se1.setSelection(0, 3, 1, 2);
    replaceWith(h, "ab", "xyz", [](Trd1& d) {
        d.scoperg->setItemIndex(1);
        d.cbPrompt->setChecked(false);
    });
    h.editor().Replace2->trigger();
    EXPECT_EQ(se1.text(), "ab xyz\nxyz ab\nab ab\n");
    EXPECT_EQ(h.prompter.messages.back(), info("String 'ab' replaced 2 time(s)"));
    // The remembered positions, not adjusted for the longer text.
    EXPECT_EQ(selection(se1), (Sel{0, 3, 1, 2}));
}

TEST(EditorSearch, ConfirmationSitsNextToTheOccurrence) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    // Shown first, because the test compares positions on the screen.
    h.showEditor();
    se1.setText("first NET1 line\n");
    replaceWith(h, "NET1", "X");
    QPoint shownAt;
    // Queued by hand instead of through confirmWith, to note where the dialog stands at the moment
    // it opens.
    h.prompter.answerExec([&](QDialog* d) {
        shownAt = d->pos();
        return TConfirmReplaceDialog::Cancel;
    });
    h.editor().Replace2->trigger();
    // Cancel left the text unchanged, so the occurrence can still be measured afterwards; it
    // starts at column 6, behind "first ".
    const long start = se1.positionAt(0, 6);
    // Scintilla gives the point within the viewport, while the dialog's position is on the screen,
    // hence the mapping.
    QPoint cell = se1.viewport()->mapToGlobal(
        QPoint(static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, start)),
               static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, start))));
    const int lineHeight = static_cast<int>(se1.send(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    // A line near the top: the dialog below it, at the occurrence's column.
    EXPECT_EQ(shownAt.y(), cell.y() + lineHeight + 4);
    EXPECT_EQ(shownAt.x(), cell.x());
}

struct WordCase {
    const char* search;
    bool wholeWords;
    bool matchCase;
    int count;
};

// Names with _, +, . and digits are whole words; quotes and parentheses delimit them.
TEST(Finder, WordsAndCase) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    // NET_01 shows the three counts: 3 as a bare text, since it also begins NET_012; 2 as a whole
    // word, with net_01 among them; and 1 when case matters as well. As a whole word 5V gives 0,
    // because the + in front belongs to the name.
    const QString text = QString::fromUtf8(
        "(net \"NET_01\")(net \"NET_012\")(net \"+5V\")(net \"I2C.SDA\") I2C net_01 ПИТ пит");
    se1.setText(text);
    Finder finder(se1);
    const WordCase cases[] = {
        {"NET_01", true, false, 2}, {"NET_01", true, true, 1}, {"NET_01", false, false, 3},
        {"+5V", true, false, 1},    {"5V", true, false, 0},    {"I2C", true, false, 1},
        {"I2C", false, false, 2},   {"SDA", true, false, 0},   {"I2C.SDA", true, false, 1},
        {"пит", true, false, 2},    {"пит", true, true, 1},    {"ПИ", true, false, 0},
        {"иТ", false, false, 2},
    };
    for (const WordCase& c : cases) {
        SearchOptions o;
        // Asking about each occurrence over the entire scope brings every match to the callback
        // below, which makes found a plain count.
        o.replacing = o.allOccurrences = o.entireScope = o.prompt = true;
        o.wholeWords = c.wholeWords;
        o.matchCase = c.matchCase;
        // Skipping every occurrence counts them and changes nothing.
        auto skip = [](long, long) { return ReplaceAction::Skip; };
        Finder::Count count = finder.searchReplace(QString::fromUtf8(c.search), "x", o, skip);
        EXPECT_EQ(count.found, c.count) << c.search;
        EXPECT_EQ(count.replaced, 0) << c.search;
    }
    EXPECT_EQ(se1.text(), text);

    // Letters beyond ASCII found without regard to case, in both directions.
    SearchOptions back;
    back.backwards = back.entireScope = true;
    // Backwards from the end the lower case word comes first, forwards from the start the upper
    // case one, so the selected text tells which direction was taken.
    ASSERT_EQ(finder.searchReplace(QString::fromUtf8("Пит"), {}, back).found, 1);
    EXPECT_EQ(se1.selectedText(), QString::fromUtf8("пит"));
    se1.setCursorPosition(0, 0);
    ASSERT_EQ(finder.searchReplace(QString::fromUtf8("Пит"), {}, SearchOptions{}).found, 1);
    EXPECT_EQ(se1.selectedText(), QString::fromUtf8("ПИТ"));
}

struct ColumnCase {
    const char* name;
    bool backward;
    bool prompt;  // answered Yes each time
};

// The fixture adds nothing but the parameter; each test makes its own harness.
class ColumnBlockReplace : public ::testing::TestWithParam<ColumnCase> {};

// A column block selected with the keyboard is the range of a replace with
// the scope "Selec&ted text": the text left and right of it on its lines stays.
TEST_P(ColumnBlockReplace, TouchesOnlyTheBlock) {
    const ColumnCase& c = GetParam();
    EditorHarness h;
    EditorControl& se1 = h.se1();
    h.showEditor();
    const QString line = QStringLiteral("NET1 NET1 NET1\n");
    se1.setText(line + line + line);
    // Five steps right put the caret at column 5, the start of the second NET1.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&se1, Qt::Key_Right);
    for (Qt::Key key :
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(&se1, key, Qt::AltModifier | Qt::ShiftModifier);
    // An ordinary selection between the same corners would hold 2 + 3 + 2 = 7 occurrences instead
    // of 3, so the test stops here if the keys did not make a rectangle.
    ASSERT_TRUE(se1.send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    replaceWith(h, "NET1", "X", [&c](Trd1& d) {
        d.scoperg->setItemIndex(1);
        d.rgSearchDirection->setItemIndex(c.backward ? 1 : 0);
        d.cbPrompt->setChecked(c.prompt);
    });
    if (c.prompt) {
        // One question for each line of the block; the occurrences left and right of it must not
        // be asked about.
        for (int i = 0; i < 3; ++i)
            confirmWith(h, "NET1", TConfirmReplaceDialog::Yes);
    }
    QTest::keyClick(&se1, Qt::Key_R, Qt::ControlModifier);
    const QString done = QStringLiteral("NET1 X NET1\n");
    // X is three characters shorter, so the third NET1 moves from column 10 to 7, into the block's
    // old columns. It must still stay as it is.
    EXPECT_EQ(se1.utf8Text(), (done + done + done).toStdString());
    EXPECT_EQ(h.prompter.messages.back(), info("String 'NET1' replaced 3 time(s)"));
    EXPECT_TRUE(h.prompter.allUsed());
}

// The two cases cover both directions, and replacing with and without questions. The case's name
// becomes part of the test's name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Directions, ColumnBlockReplace,
                         ::testing::Values(ColumnCase{"Forward", false, false},
                                           ColumnCase{"BackwardAsked", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
