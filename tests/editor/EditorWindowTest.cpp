/*
 * Checks the editor window through its menu actions, key presses, events and direct calls, then
 * compares the text, file name, modified mark, status panels and bytes on disk. An EditorHarness
 * gives a test its window, control, folder and prompter, whose dialog answers are queued before
 * the action that will ask for them. The prompter also records the messages and file requests it
 * received, so tests can check what was asked and that no answer was left over. The code page and
 * the file fault hook are set outside the harness, so tests that change them also bound how long
 * the change lasts.
 */
#include "editor/EditorWindow.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <functional>

#include "core/FileSystem.h"
#include "editor/EditorHarness.h"
#include "platform/QtText.h"

namespace lorvane {
namespace {

using test::EditorHarness;

QString qpath(const std::string& p) {
    return pathToQString(p);
}

// Tests compare this whole value with the recorded message, so text, icon and buttons must all
// match. The \r is the line break inside the message.
const Message kQuestion{"Question",
                        "The editor contents has been modified\rDo you want to save it?",
                        Icon::Question, Buttons::YesNoCancel};

// Builds the complete expected message, so a check also covers the caption, the icon and the
// single Ok button, not just the wording.
Message errorBox(const std::string& text) {
    return {"Lorvane", text, Icon::Error, Buttons::Ok};
}

// Types text into the control as the keyboard would.
void type(EditorControl& se1, Qt::Key key, const QString& text = {}) {
    // Only the press is sent, with no release. sendEvent delivers it before returning, so the
    // caller can check the result at once. Keys such as Down or Return pass no text and are
    // recognised by their key code alone.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&se1, &press);
}

TEST(EditorWindow, LayoutMenusAndSettings) {
    EditorHarness h;
    Teform& e = h.editor();
    EXPECT_EQ(e.windowTitle(), "Editor");
    EXPECT_EQ(e.parent(), nullptr);
    EXPECT_FALSE(e.isVisible());
    // 696 by 480 at 222, 163 as designed, in logical pixels (no longer
    // shrunk by 96/120, which left the windows too small for Qt's fonts);
    // beside the main window where that opened wider than designed, but
    // not beyond the screen.
    EXPECT_EQ(e.y(), 163);
    // Only a lower bound is possible, because the window moves further right when the main window
    // is wide.
    EXPECT_GE(e.x(), 222);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The two windows can stand apart only if the screen has room for the main window, 8 pixels
    // and the editor's width. On a narrower screen an overlap is accepted and nothing is checked.
    if (screen.right() >= h.main().geometry().right() + 8 + e.width()) {
        EXPECT_FALSE(e.geometry().intersects(h.main().geometry()));
    }
    EXPECT_EQ(e.size(), QSize(696, 480));

    // One expected menu entry. An empty keys string becomes an empty QKeySequence, so those rows
    // check that the action has no shortcut.
    struct Item {
        QAction* action;
        const char* caption;
        const char* keys;
        bool bold;
    };
    const Item bar[] = {{e.Load1, "&Load..", "Ctrl+O", true},
                        {e.Save1, "&Save", "F2", false},
                        {e.Saveas1, "Save &as..", "Ctrl+S", false},
                        {e.Cut2, "C&ut", "", false},
                        {e.Copy2, "&Copy", "", true},
                        {e.Paste2, "&Paste", "", false},
                        {e.Delete2, "&Delete", "", false},
                        {e.Gotolinenumber1, "Go to line number...", "Ctrl+G", false},
                        {e.Find2, "&Find", "Ctrl+F", true},
                        {e.Findnext2, "Find &next", "F3", false},
                        {e.Findprevious1, "Find pre&vious", "Alt+F3", false},
                        {e.Replace2, "&Replace", "Ctrl+R", false}};
    for (const Item& i : bar) {
        EXPECT_EQ(i.action->text(), i.caption);
        EXPECT_EQ(i.action->shortcut(), QKeySequence(i.keys)) << i.caption;
        EXPECT_EQ(i.action->font().bold(), i.bold) << i.caption;
        EXPECT_EQ(i.action->shortcutContext(), Qt::WindowShortcut) << i.caption;
    }
    QStringList menus;
    for (QAction* a : e.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Search"}));
    QStringList popup;
    // Separators carry no caption, so they are written as "-" to make their position part of the
    // comparison.
    for (QAction* a : e.pm2->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(popup, (QStringList{"&Find", "Find &next", "Find pre&vious", "&Replace", "-", "C&ut",
                                  "&Copy", "&Paste", "&Delete"}));
    EXPECT_EQ(e.Findnextbackwards1->shortcut(), QKeySequence("Alt+F3"));

    EXPECT_EQ(e.panelText(0), "");
    EXPECT_EQ(e.panelText(1), "");
    EXPECT_EQ(e.panelText(2), "");

    EditorControl& se1 = h.se1();
    const QString courier = QStringLiteral("Courier New");
    // Where Courier New is not installed, the system's fixed-width font is expected instead, so
    // the test does not depend on the fonts of the machine.
    EXPECT_EQ(se1.font().family(),
              QFontDatabase::hasFamily(courier)
                  ? courier
                  : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // 13 pixels high at 120 dpi: 7.8 points, which the control's styles use.
    EXPECT_DOUBLE_EQ(se1.font().pointSizeF(), 7.8);
    // Scintilla gives fractional sizes in hundredths of a point, so 7.8 points reads back as 780.
    // This shows that the size reached the control's default style and not just the widget's font.
    EXPECT_EQ(
        se1.send(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, QsciScintillaBase::STYLE_DEFAULT),
        780);
    EXPECT_EQ(se1.send(QsciScintillaBase::SCI_GETHSCROLLBAR), 0);
    EXPECT_EQ(
        se1.send(QsciScintillaBase::SCI_GETVIRTUALSPACEOPTIONS),
        QsciScintillaBase::SCVS_USERACCESSIBLE | QsciScintillaBase::SCVS_RECTANGULARSELECTION);
    // F1 must have no command in the control. Home must be bound to VCHome, whose move to the
    // first non-blank character is checked in ControlDefaults.
    EXPECT_EQ(se1.standardCommands()->boundTo(Qt::Key_F1), nullptr);
    EXPECT_EQ(se1.standardCommands()->boundTo(Qt::Key_Home)->command(), QsciCommand::VCHome);
    EXPECT_GT(se1.marginWidth(1), 0);
    EXPECT_EQ(se1.marginWidth(0), 0);
}

// One file to load and save again. The expected bytes are kept apart from the input because a file
// with mixed line breaks does not come back unchanged.
struct RoundTrip {
    const char* name;
    int codepage;
    std::string bytes;
    std::string saved;
    // A final line break counts as starting one more, empty line: "a\r\nbb\r\n" gives 3.
    int lines;  // as the editor shows them
};

class EditorRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Produces the 128 bytes from 0x80 to 0xFF in 8 rows of 16, each closed by CR LF; the first break
// follows 0x8F, since 143 % 16 is 15. Eight breaks make the 9 lines expected in the cases below.
std::string highBytes() {
    std::string s;
    // The counter is an int because a signed char cannot hold 0x80 to 0xFF, and an unsigned one
    // would wrap to 0 after 0xFF and never end the loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
        s += static_cast<char>(b);
        if (b % 16 == 15)
            s += "\r\n";
    }
    return s;
}

TEST_P(EditorRoundTrip, LoadAndSaveWithoutEdits) {
    const RoundTrip& c = GetParam();
    // Declared before the harness, so the code page is in force while the window is created and,
    // as locals are destroyed in reverse order, until after it is gone.
    test::CodepageScope cp(c.codepage);
    EditorHarness h;
    std::string path = h.dir.write("in.pcb", c.bytes);
    h.prompter.answerOpen(qpath(path));
    h.editor().Load1->trigger();
    EXPECT_EQ(h.editor().Editfn(), qpath(path));
    EXPECT_EQ(h.se1().lines(), c.lines);
    EXPECT_FALSE(h.editor().isTextModified());
    // Save writes even though the text is unmodified. The mixed case depends on this: its file
    // changes on disk without any edit.
    h.editor().Save1->trigger();
    EXPECT_EQ(test::readFile(path), c.saved);
    EXPECT_TRUE(h.prompter.messages.empty());
}

// The control-byte strings give their length, 7, because construction from a plain literal would
// stop at the NUL after "x". In the mixed case three different breaks all become CR LF, while
// files with one kind of break keep it.
INSTANTIATE_TEST_SUITE_P(
    Files, EditorRoundTrip,
    ::testing::Values(RoundTrip{"CrLfWithFinalBreak", 1252, "a\r\nbb\r\n", "a\r\nbb\r\n", 3},
                      RoundTrip{"LfOnly", 1252, "a\nb\nc", "a\nb\nc", 3},
                      RoundTrip{"CrOnly", 1252, "a\rb\r", "a\rb\r", 3},
                      RoundTrip{"MixedBecomesCrLf", 1252, "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", 4},
                      RoundTrip{"HighBytesCp1251", 1251, highBytes(), highBytes(), 9},
                      RoundTrip{"HighBytesCp1252", 1252, highBytes(), highBytes(), 9},
                      RoundTrip{"ControlBytesAndNul", 1252, std::string("x\0y\x1A\x7F\r\n", 7),
                                std::string("x\0y\x1A\x7F\r\n", 7), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One typing session on the second line of a two-line file. When refused is set, the saved bytes
// equal the original file and the text stays modified.
struct TypedCase {
    const char* name;
    const char* typed;  // UTF-8
    std::string saved;  // the file afterwards
    bool refused;
};

class EditorTypedCharacter : public ::testing::TestWithParam<TypedCase> {};

// A character typed into the text is saved as its byte in the code page; one
// the page has no byte for refuses the save instead of writing "?" for it.
TEST_P(EditorTypedCharacter, IsSavedAsItsByteOrRefusesTheSave) {
    const TypedCase& c = GetParam();
    test::CodepageScope cp(1251);
    EditorHarness h;
    const std::string original = "abc\r\ndef\r\n";
    std::string path = h.dir.write("typed.pcb", original);
    h.prompter.answerOpen(qpath(path));
    h.editor().Load1->trigger();
    // The window is shown because F2 is a window shortcut and has to reach Save1 through Qt's
    // shortcut handling.
    h.showEditor();
    QTest::keyClick(h.editor().se1, Qt::Key_Down);
    // Each character travels as the event's text with an unknown key, since letters such as Ж have
    // no key code of their own here.
    for (QChar ch : QString::fromUtf8(c.typed))
        QTest::sendKeyEvent(QTest::Click, h.editor().se1, Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    QTest::keyClick(h.editor().se1, Qt::Key_F2);
    EXPECT_EQ(test::readFile(path), c.saved);
    EXPECT_EQ(h.editor().isTextModified(), c.refused);
    if (c.refused) {
        // The size is asserted first, because reading messages[0] from an empty list would be
        // undefined.
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0],
                  errorBox("Cannot save file " + path +
                           "\rCode page 1251 has no character U+00E9 in line 2."));
        // The caption still names the file after the refused save, so the text keeps its link to
        // it.
        EXPECT_EQ(h.editor().windowTitle(), "Editor {typed.pcb}");
    } else {
        EXPECT_TRUE(h.prompter.messages.empty());
    }
}

// Ж is the byte C6 in code page 1251. Its literal is split before "def" because d, e and f are hex
// digits and would be read as part of the \x escape. The "?" case shows that a real question mark
// is not mistaken for a failed conversion.
INSTANTIATE_TEST_SUITE_P(Characters, EditorTypedCharacter,
                         ::testing::Values(TypedCase{"QuestionMark", "?", "abc\r\n?def\r\n", false},
                                           TypedCase{"Cyrillic", "Ж",
                                                     "abc\r\n\xC6"
                                                     "def\r\n",
                                                     false},
                                           TypedCase{"NotInThePage", "xé", "abc\r\ndef\r\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorWindow, CyrillicIsShownAsText) {
    test::CodepageScope cp(1251);
    EditorHarness h;
    // The four bytes are ПИТА in code page 1251. They are written as escapes so the result does
    // not depend on the encoding of the source.
    std::string path = h.dir.write("ru.pcb", "(net \"\xCF\xC8\xD2\xC0\")\r\n");
    h.editor().loadLines(qpath(path));
    EXPECT_EQ(h.se1().text(0), QString::fromUtf8("(net \"ПИТА\")\r\n"));
}

TEST(EditorWindow, NewLinesFollowTheNotedStyle) {
    EditorHarness h;
    std::string path = h.dir.write("lf.pcb", "a\nb");
    h.editor().loadLines(qpath(path));
    EXPECT_EQ(h.editor().lineBreak(), LineBreak::Lf);
    // Puts the caret behind "a". Return then adds a lone LF, the break noted when the file was
    // loaded, and the file becomes "a\n\nb" with no CR in it.
    h.se1().setCursorPosition(0, 1);
    type(h.se1(), Qt::Key_Return);
    h.editor().saveLines(qpath(path));
    EXPECT_EQ(test::readFile(path), "a\n\nb");
}

TEST(EditorWindow, SetEditfnSetsTheCaptionAndClearsTheMark) {
    EditorHarness h;
    Teform& e = h.editor();
    e.se1->setText("x");
    ASSERT_TRUE(e.isTextModified());
    // Neither path has to exist, as only the name is set. The caption shows the part after the
    // last separator, and the second call shows that a backslash counts as one too.
    e.SetEditfn("/boards/board.pcb");
    EXPECT_EQ(e.windowTitle(), "Editor {board.pcb}");
    EXPECT_FALSE(e.isTextModified());
    e.SetEditfn("C:\\boards\\b2.pcb");
    EXPECT_EQ(e.windowTitle(), "Editor {b2.pcb}");
    e.SetEditfn("");
    // Clearing the name leaves the blank after "Editor", unlike the caption of a new window, which
    // is just "Editor".
    EXPECT_EQ(e.windowTitle(), "Editor ");
}

// One path through CheckSaved: the state of the text before the call, the answers the dialogs will
// give, and what must hold afterwards. result is the value returned; false means the caller must
// not go on.
struct CheckCase {
    const char* name;
    bool named;     // the text belongs to a file
    bool modified;  // the user changed it
    bool empty;
    std::vector<Answer> answers;
    // An entry without a value stands for a cancelled save dialog.
    std::vector<std::optional<std::string>> saveDialog;  // file names in the folder
    bool result;
    bool asked;
    // Differs from the result: after the answer No the call returns true, yet the text remains
    // marked as modified.
    bool stillModified;
    const char* savedTo;  // file that now holds the text, or nullptr
};

class CheckSavedPaths : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckSavedPaths, AnswerAndOutcome) {
    const CheckCase& c = GetParam();
    EditorHarness h;
    Teform& e = h.editor();
    // The name comes before the text because SetEditfn clears the modified mark. No file is
    // created here, so one found later was written by CheckSaved.
    if (c.named)
        e.SetEditfn(qpath(h.dir.file("named.pcb")));
    // The user's edits leave the mark set, also when they emptied the text.
    e.se1->setText("zz");
    e.se1->setText(c.empty ? "" : "text");
    if (!c.modified)
        e.se1->setModified(false);
    // The answers are queued before the call, since CheckSaved asks its questions while it runs.
    for (Answer a : c.answers)
        h.prompter.answerMessage(a);
    for (const auto& f : c.saveDialog)
        h.prompter.answerSave(f ? std::optional<QString>(qpath(h.dir.file(*f))) : std::nullopt);
    EXPECT_EQ(e.CheckSaved(), c.result);
    EXPECT_EQ(h.prompter.messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(h.prompter.messages[0], kQuestion);
    }
    EXPECT_EQ(e.isTextModified(), c.stillModified);
    if (c.savedTo) {
        EXPECT_EQ(test::readFile(h.dir.file(c.savedTo)), "text");
        EXPECT_EQ(e.Editfn(), qpath(h.dir.file(c.savedTo)));
    } else {
        // Neither possible target may exist, which shows that no write took place on the paths
        // without a save.
        EXPECT_FALSE(std::filesystem::exists(h.dir.file("named.pcb")));
        EXPECT_FALSE(std::filesystem::exists(h.dir.file("new.pcb")));
    }
    EXPECT_EQ(e.se1->text(), c.empty ? "" : "text");
    // An answer left in the queue would mean that an expected dialog never appeared.
    EXPECT_TRUE(h.prompter.allUsed());
}

// An empty text without a name raises no question even when marked as modified. With Yes and no
// name, the save dialog decides: cancelling it makes the call return false, choosing a name saves
// the text and returns true.
INSTANTIATE_TEST_SUITE_P(
    Paths, CheckSavedPaths,
    ::testing::Values(
        CheckCase{"NotModified", true, false, false, {}, {}, true, false, false, nullptr},
        CheckCase{"EmptyWithoutName", false, true, true, {}, {}, true, false, true, nullptr},
        CheckCase{"No", true, true, false, {Answer::No}, {}, true, true, true, nullptr},
        CheckCase{"Cancel", true, true, false, {Answer::Cancel}, {}, false, true, true, nullptr},
        CheckCase{
            "YesWithName", true, true, false, {Answer::Yes}, {}, true, true, false, "named.pcb"},
        CheckCase{"YesWithoutNameCancelled",
                  false,
                  true,
                  false,
                  {Answer::Yes},
                  {std::nullopt},
                  false,
                  true,
                  true,
                  nullptr},
        CheckCase{"YesWithoutNameChosen",
                  false,
                  true,
                  false,
                  {Answer::Yes},
                  {"new.pcb"},
                  true,
                  true,
                  false,
                  "new.pcb"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that fails keeps the name and the modified mark: nothing was saved.
TEST(EditorWindow, FailedWritesKeepTheNameAndTheMark) {
    EditorHarness h;
    Teform& e = h.editor();
    std::string named = h.dir.write("named.pcb", "old");
    e.SetEditfn(qpath(named));
    e.se1->setText("new");
    // The folder "no" is not created, so the file cannot be created either. This failure needs no
    // fault hook.
    const std::string missing = h.dir.file("no/such.pcb");
    h.prompter.answerSave(qpath(missing));
    e.Saveas1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], errorBox("Cannot create file " + missing + "."));
    EXPECT_EQ(e.Editfn(), qpath(named));
    EXPECT_EQ(e.windowTitle(), "Editor {named.pcb}");
    EXPECT_TRUE(e.isTextModified());
    EXPECT_EQ(test::readFile(named), "old");

    // Through the close question without a name: the window stays with its text.
    e.show();
    // The name is removed first, as SetEditfn also clears the mark; the setText that follows sets
    // it again so that closing asks.
    e.SetEditfn("");
    e.se1->setText("newer");
    h.prompter.answerMessage(Answer::Yes);
    h.prompter.answerSave(qpath(h.dir.file("x.pcb")));
    // The hook returns true for the operation that is to fail. It is set through a free function
    // and not through the harness, so it is removed right after the close to leave later file work
    // unaffected.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Write; });
    EXPECT_FALSE(e.close());
    fs::setFaultHook({});
    // Three in all: the failed Save as above, then the close question and the error that followed
    // its Yes.
    ASSERT_EQ(h.prompter.messages.size(), 3u);
    EXPECT_EQ(h.prompter.messages[1], kQuestion);
    EXPECT_EQ(h.prompter.messages[2], errorBox("Disk full."));
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.se1->text(), "newer");
    EXPECT_TRUE(e.Editfn().isEmpty());
    EXPECT_EQ(e.windowTitle(), "Editor ");
    EXPECT_TRUE(e.isTextModified());
    // The failed write must leave no partial file under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(h.dir.file("x.pcb")));
}

TEST(EditorWindow, SaveAsUsesTheNameAsTyped) {
    EditorHarness h;
    Teform& e = h.editor();
    e.se1->setText("abc\r\n");
    // The name has no extension, and the checks below expect exactly this file, with no ".pcb"
    // added.
    h.prompter.answerSave(qpath(h.dir.file("board")));
    e.Saveas1->trigger();
    EXPECT_EQ(test::readFile(h.dir.file("board")), "abc\r\n");
    EXPECT_EQ(e.windowTitle(), "Editor {board}");
    EXPECT_FALSE(e.isTextModified());
    ASSERT_EQ(h.prompter.fileRequests.size(), 1u);
    EXPECT_TRUE(h.prompter.fileRequests[0].forSave);
    EXPECT_EQ(h.prompter.fileRequests[0].filter,
              "Pcad ASCII files (*.pcb)|*.pcb|All files (*.*)|*.*");
    // Save goes to the file now named; Save as offers the last name again.
    e.se1->append("more");
    e.Save1->trigger();
    EXPECT_EQ(test::readFile(h.dir.file("board")), "abc\r\nmore");
    // The dialog is cancelled because only its request matters: the path it offered is read from
    // the second recorded entry.
    h.prompter.answerSave(std::nullopt);
    e.Saveas1->trigger();
    EXPECT_EQ(h.prompter.fileRequests[1].initialPath, qpath(h.dir.file("board")));
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorWindow, SaveWithoutNameAsksForOne) {
    EditorHarness h;
    Teform& e = h.editor();
    e.se1->setText("x");
    // Cancelling the dialog leaves the text unnamed and modified, so the next Save has to ask
    // again.
    h.prompter.answerSave(std::nullopt);
    e.Save1->trigger();
    EXPECT_TRUE(e.Editfn().isEmpty());
    EXPECT_TRUE(e.isTextModified());
    h.prompter.answerSave(qpath(h.dir.file("s.pcb")));
    e.Save1->trigger();
    EXPECT_EQ(test::readFile(h.dir.file("s.pcb")), "x");
    EXPECT_EQ(e.Editfn(), qpath(h.dir.file("s.pcb")));
}

TEST(EditorWindow, WriteFaultKeepsTheFileAndReports) {
    EditorHarness h;
    Teform& e = h.editor();
    std::string path = h.dir.write("f.pcb", "old");
    e.loadLines(qpath(path));
    // Gives Save1 its target. It comes before the edit because it clears the modified mark, which
    // the last check needs to find set.
    e.SetEditfn(qpath(path));
    e.se1->setText("new");
    // Only the sync step fails here. The old contents must survive even a failure this late, so
    // the new text may not replace the file before it has been synced.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Sync; });
    e.Save1->trigger();
    fs::setFaultHook({});
    EXPECT_EQ(h.prompter.messages.back(), errorBox("Disk full."));
    EXPECT_EQ(test::readFile(path), "old");
    EXPECT_TRUE(e.isTextModified());
}

TEST(EditorWindow, LoadUsesTheMainWindowsDialogAndAsksFirst) {
    EditorHarness h;
    Teform& e = h.editor();
    std::string a = h.dir.write("a.pcb", "first\r\n");
    e.se1->setText("typed");
    // Cancel in the question: nothing else happens.
    h.prompter.answerMessage(Answer::Cancel);
    e.Load1->trigger();
    EXPECT_EQ(e.se1->text(), "typed");
    // No, then a cancelled dialog: the text stays, modified.
    h.prompter.answerMessage(Answer::No);
    h.prompter.answerOpen(std::nullopt);
    e.Load1->trigger();
    EXPECT_EQ(e.se1->text(), "typed");
    EXPECT_TRUE(e.isTextModified());
    h.prompter.answerMessage(Answer::No);
    h.prompter.answerOpen(qpath(a));
    e.Load1->trigger();
    EXPECT_EQ(e.se1->text(), "first\r\n");
    EXPECT_EQ(e.windowTitle(), "Editor {a.pcb}");
    EXPECT_FALSE(e.isTextModified());
    // The main window's od1 remembers the file.
    EXPECT_EQ(h.main().od1.lastFile(), qpath(a));
    // The first recorded request belongs to the second attempt, because Cancel in the first one
    // stopped before any dialog opened.
    EXPECT_EQ(h.prompter.fileRequests[0].filter, h.main().od1.filter());
    // Loading is not an edit that can be undone.
    e.se1->undo();
    EXPECT_EQ(e.se1->text(), "first\r\n");
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorWindow, UnreadableFileLeavesTextAndName) {
    EditorHarness h;
    Teform& e = h.editor();
    e.se1->setText("kept");
    // Set after the text so that the mark is cleared and Load1 goes straight to the dialog without
    // asking to save.
    e.SetEditfn("/x/kept.pcb");
    const std::string missing = h.dir.file("missing.pcb");
    h.prompter.answerOpen(qpath(missing));
    e.Load1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], errorBox("Cannot open file " + missing + "."));
    EXPECT_EQ(e.se1->text(), "kept");
    EXPECT_EQ(e.Editfn(), "/x/kept.pcb");
}

TEST(EditorWindow, CloseAsksWhenModifiedAndEmptiesTheWindow) {
    EditorHarness h;
    Teform& e = h.editor();
    e.show();
    e.se1->setText("abc");
    // Puts marker 1 on the first line, so the close below has a marker to remove as well as text.
    e.se1->markerAdd(0, 1);
    e.SetEditfn(qpath(h.dir.file("c.pcb")));
    // Not modified: no question, everything cleared.
    EXPECT_TRUE(e.close());
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.se1->text(), "");
    // The mask 0x3FF has its ten lowest bits set and so covers markers 0 to 9; -1 means that no
    // line carries one of them.
    EXPECT_EQ(e.se1->markerFindNext(0, 0x3FF), -1);
    EXPECT_EQ(e.windowTitle(), "Editor ");
    EXPECT_TRUE(e.Editfn().isEmpty());
    EXPECT_TRUE(h.prompter.messages.empty());

    e.show();
    e.se1->setText("typed");
    h.prompter.answerMessage(Answer::Cancel);
    EXPECT_FALSE(e.close());
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.se1->text(), "typed");
    h.prompter.answerMessage(Answer::Yes);
    // The earlier close removed the name, so Yes leads to the save dialog. Cancelling that dialog
    // keeps the window open, just as Cancel in the question does.
    h.prompter.answerSave(std::nullopt);
    EXPECT_FALSE(e.close());
    EXPECT_EQ(e.se1->text(), "typed");
    h.prompter.answerMessage(Answer::No);
    EXPECT_TRUE(e.close());
    EXPECT_EQ(e.se1->text(), "");
    EXPECT_FALSE(e.isTextModified());
    // Undo must not bring the discarded text back into the emptied window.
    e.se1->undo();
    EXPECT_EQ(e.se1->text(), "");
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorWindow, DroppedFilesOpenTheFirstOnly) {
    EditorHarness h;
    Teform& e = h.editor();
    std::string a = h.dir.write("a.pcb", "A");
    std::string b = h.dir.write("b.pcb", "B");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(qpath(a)), QUrl::fromLocalFile(qpath(b)),
                  QUrl::fromLocalFile(qpath(b))});
    // The drag events go to the viewport, the child widget that receives them in a scroll area.
    // The enter event must be accepted first, as Qt offers a drop only after that.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e.se1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e.se1->viewport(), &drop);
    EXPECT_EQ(e.se1->text(), "A");
    EXPECT_EQ(e.Editfn(), qpath(a));
    // A modified text asks first; Cancel keeps it.
    e.se1->setText("changed");
    h.prompter.answerMessage(Answer::Cancel);
    // Calls the handler directly with a path, which reaches the save question without building
    // another drop event.
    e.se1DropFiles({qpath(b)});
    EXPECT_EQ(e.se1->text(), "changed");
    e.se1DropFiles({});
    EXPECT_EQ(e.se1->text(), "changed");
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(EditorWindow, GoToLineKeepsTheColumnAndTheText) {
    EditorHarness h;
    Teform& e = h.editor();
    QString text;
    for (int i = 1; i <= 120; ++i)
        text += QStringLiteral("line %1 text\r\n").arg(i, 3, 10, QLatin1Char('0'));
    text.chop(2);
    e.se1->setText(text);
    e.se1->setCursorPosition(4, 6);
    // Line numbers are entered from 1 but the caret is counted from 0. 500 is beyond the 120 lines
    // and ends at index 119; -4 below ends at index 0.
    h.prompter.answerInput(QStringLiteral("500"));
    e.Gotolinenumber1->trigger();
    ASSERT_EQ(h.prompter.inputs.size(), 1u);
    EXPECT_EQ(h.prompter.inputs[0].title, "Go to line number");
    EXPECT_EQ(h.prompter.inputs[0].label, "Line number:");
    EXPECT_EQ(h.prompter.inputs[0].initial, "0");
    int line = 0, column = 0;
    e.se1->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 119);
    EXPECT_EQ(column, 6);

    h.prompter.answerInput(QStringLiteral("-4"));
    e.Gotolinenumber1->trigger();
    e.se1->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 6);

    h.prompter.answerInput(QStringLiteral("abc"));
    e.Gotolinenumber1->trigger();
    EXPECT_EQ(h.prompter.messages.back(), errorBox("'abc' is not a valid integer value."));
    e.se1->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 0);
    h.prompter.answerInput(std::nullopt);
    e.Gotolinenumber1->trigger();
    // The dialog offers the last text entered, even though "abc" was rejected as a number.
    // Cancelling this second dialog does not change it.
    EXPECT_EQ(h.prompter.inputs.back().initial, "abc");
    EXPECT_EQ(e.gotoLineText(), "abc");
}

TEST(EditorWindow, GoToLineStopsAtTheEndOfAShortLine) {
    EditorHarness h;
    Teform& e = h.editor();
    e.se1->setText("a long first line\nab\nthird");
    // Column 10 does not exist on "ab", so the caret stops behind its last character, at column 2.
    e.se1->setCursorPosition(0, 10);
    h.prompter.answerInput(QStringLiteral("2"));
    e.Gotolinenumber1->trigger();
    int line = 0, column = 0;
    e.se1->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 2);
}

TEST(EditorWindow, StatusBarShowsCaretAndMark) {
    EditorHarness h;
    Teform& e = h.editor();
    h.showEditor();
    e.se1->setText("one\ntwo\nthree and more\n");
    e.se1->setCursorPosition(2, 6);
    h.settle();
    // The panel shows the column before the line, both counted from 1: line index 2 and column
    // index 6 become "7:3".
    EXPECT_EQ(e.panelText(0), "7:3");
    EXPECT_EQ(e.panelText(1), "Modified");
    e.SetEditfn("");
    EXPECT_EQ(e.panelText(1), "");
    EXPECT_EQ(e.panelText(2), "");
}

TEST(EditorWindow, EditCommands) {
    EditorHarness h;
    Teform& e = h.editor();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is shared and may hold anything, so it gets a known text first. That makes it
    // visible when a command leaves it alone.
    clipboard->setText("clip");
    e.se1->setText("alpha beta");
    e.se1->setCursorPosition(0, 0);
    e.Cut2->trigger();  // nothing selected: nothing happens
    EXPECT_EQ(e.se1->text(), "alpha beta");
    EXPECT_EQ(clipboard->text(), "clip");
    e.se1->setSelection(0, 0, 0, 5);
    e.Copy2->trigger();
    EXPECT_EQ(clipboard->text(), "alpha");
    e.se1->setSelection(0, 6, 0, 10);
    e.Delete2->trigger();
    EXPECT_EQ(e.se1->text(), "alpha ");
    // Delete removes " beta" down to the blank without copying it; the clipboard still holds the
    // earlier copy.
    EXPECT_EQ(clipboard->text(), "alpha");
    e.se1->setSelection(0, 0, 0, 1);
    e.Cut2->trigger();
    EXPECT_EQ(e.se1->text(), "lpha ");
    EXPECT_EQ(clipboard->text(), "a");
    // Selects "lpha" but not the blank behind it. Paste replaces the selection with the "a" just
    // cut, which leaves "a ".
    e.se1->setSelection(0, 0, 0, 4);
    e.Paste2->trigger();
    EXPECT_EQ(e.se1->text(), "a ");
}

TEST(EditorWindow, TrailingBlanksGoOnlyFromEditedLines) {
    EditorHarness h;
    Teform& e = h.editor();
    std::string path = h.dir.write("t.pcb", "abc  \r\nkeep  \r\nx\r\n");
    e.loadLines(qpath(path));
    // Column 5 is the end of "abc  ". The two blanks there end up before the "d" and are no longer
    // trailing, so only the blank typed last is trimmed.
    e.se1->setCursorPosition(0, 5);
    type(*e.se1, Qt::Key_D, "d");
    type(*e.se1, Qt::Key_Space, " ");
    EXPECT_EQ(e.se1->text(0), "abc  d \r\n");  // still on the line
    type(*e.se1, Qt::Key_Down);
    EXPECT_EQ(e.se1->text(0), "abc  d\r\n");
    EXPECT_EQ(e.se1->text(1), "keep  \r\n");
    e.saveLines(qpath(path));
    EXPECT_EQ(test::readFile(path), "abc  d\r\nkeep  \r\nx\r\n");
}

// Once the text is what its file holds again, by undo or by a save, leaving
// a line edited before trims nothing: the text stays the file's, unmodified.
TEST(EditorWindow, BackToTheFilesTextNoLineIsTrimmed) {
    struct Case {
        // keys must leave the text equal to what the file holds, and file gives both the text and
        // the bytes expected after the caret has left the line.
        const char* name;
        std::function<void(EditorHarness&)> keys;
        std::string file;  // afterwards
    };
    const Case cases[] = {
        {"Undo",
         [](EditorHarness& h) {
             QTest::keyClicks(h.editor().se1, "z");
             QTest::keyClick(h.editor().se1, Qt::Key_Z, Qt::ControlModifier);
         },
         "keep  \r\nx\r\n"},
        {"Save",
         [](EditorHarness& h) {
             QTest::keyClick(h.editor().se1, Qt::Key_End);
             QTest::keyClicks(h.editor().se1, "z ");
             QTest::keyClick(h.editor().se1, Qt::Key_F2);
         },
         "keep  z \r\nx\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHarness h;
        std::string path = h.dir.write("t.pcb", "keep  \r\nx\r\n");
        h.prompter.answerOpen(qpath(path));
        h.editor().Load1->trigger();
        h.showEditor();
        c.keys(h);
        // Checks the starting condition: if the text still counted as modified, trimming the line
        // would be allowed and the rest would prove nothing.
        ASSERT_FALSE(h.editor().isTextModified());
        // Leaves the edited line, the moment at which its trailing blanks would otherwise be
        // removed. In the Save case the blank after "z" must stay, as it is already in the file.
        QTest::keyClick(h.editor().se1, Qt::Key_Down);
        h.settle();
        EXPECT_EQ(h.editor().se1->utf8Text(), c.file);
        EXPECT_EQ(test::readFile(path), c.file);
        EXPECT_FALSE(h.editor().isTextModified());
        EXPECT_EQ(h.editor().panelText(1), "");
    }
}

TEST(EditorWindow, Bookmarks) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    se1.setText("a\nb\nc\nd\n");
    se1.setCursorPosition(2, 0);
    se1.toggleBookmark(3);
    // markersAtLine returns one bit per marker, so bookmark 3 alone reads as 8.
    EXPECT_EQ(se1.markersAtLine(2), 1u << 3);
    se1.setCursorPosition(0, 0);
    se1.gotoBookmark(3);
    int line = 0, column = 0;
    se1.getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    // The jump has put the caret back on the bookmarked line, so toggling there removes the
    // bookmark instead of setting a second one.
    se1.toggleBookmark(3);
    EXPECT_EQ(se1.markersAtLine(2), 0u);
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods) {
    // Qt reports the buttons held after the event, so a release carries none while a press or a
    // move still has the left one down.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}

// The control's own behaviour the window relies on, checked once here.
TEST(EditorWindow, ControlDefaults) {
    test::EditorHarness h;
    EditorControl& se1 = h.se1();
    h.showEditor();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("    line %1\n").arg(i);
    se1.setText(text);
    h.settle();

    // Alt held while dragging selects a column block.
    const long a = se1.positionAt(2, 5), b = se1.positionAt(5, 8);
    // The text positions are turned into viewport pixels, so the drag does not depend on the font.
    // The 2 pixels added to y put the point inside the line instead of on its top edge.
    QPoint from(static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, a)),
                static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, a)) + 2);
    QPoint to(static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, b)),
              static_cast<int>(se1.send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, b)) + 2);
    mouse(se1.viewport(), QEvent::MouseButtonPress, from, Qt::AltModifier);
    mouse(se1.viewport(), QEvent::MouseMove, to, Qt::AltModifier);
    mouse(se1.viewport(), QEvent::MouseButtonRelease, to, Qt::AltModifier);
    EXPECT_TRUE(se1.send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));

    // The right mouse button opens the window's popup menu.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), se1.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(se1.viewport(), &menu);
    // The event has returned with the menu still open. It is hidden next so that an open popup
    // does not affect the steps that follow.
    EXPECT_TRUE(h.editor().pm2->isVisible());
    h.editor().pm2->hide();

    // Dragging the scroll bar names the line that comes to the top.
    emit se1.verticalScrollBar()->sliderMoved(41);
    EXPECT_EQ(QToolTip::text(), "Top Line: 42");
    QToolTip::hideText();

    // Home goes to the first non-blank first.
    se1.setCursorPosition(3, 9);
    se1.send(QsciScintillaBase::SCI_VCHOME);
    int line = 0, column = 0;
    se1.getCursorPosition(&line, &column);
    EXPECT_EQ(column, 4);

    // Paging keeps one line of overlap.
    se1.setCursorPosition(0, 0);
    se1.setFirstVisibleLine(0);
    const long onScreen = se1.send(QsciScintillaBase::SCI_LINESONSCREEN);
    // With two lines or fewer, an overlap of one line would leave hardly any paging to check.
    ASSERT_GT(onScreen, 2);
    se1.send(QsciScintillaBase::SCI_PAGEDOWN);
    // The last line of the old page becomes the first of the new one: with 30 lines on screen the
    // top moves from 0 to 29.
    EXPECT_EQ(se1.firstVisibleLine(), onScreen - 1);

    // Consecutive typing undoes in one step.
    se1.setCursorPosition(0, 0);
    for (const char* c : {"a", "b", "c"}) {
        // The key code is the same for all three; the inserted letter comes from the event's text,
        // which gives "abc". One undo then has to remove all of it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(c));
        QCoreApplication::sendEvent(&se1, &press);
    }
    EXPECT_EQ(se1.text(0), "abc    line 0\n");
    se1.undo();
    EXPECT_EQ(se1.text(0), "    line 0\n");
}

}  // namespace
}  // namespace lorvane
