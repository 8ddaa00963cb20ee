/*
 * Runs the editor window: it builds the text control, menus and status bar, and moves text between
 * files and the control. Loading converts a file block by block and notes its line break style and
 * a stamp of its content; saving converts back, refuses characters the code page lacks, and notes
 * the new stamp. That stamp lets activation, saving and reopening notice a file changed by others.
 * Whatever would drop the user's text first goes through CheckSaved, and SetEditfn follows a
 * successful load or save to set the name and clear the modified mark. Closing only hides the
 * window, emptied.
 */
#include "editor/EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/Text.h"
#include "core/WindowMemory.h"
#include "editor/EditorControl.h"
#include "platform/QtText.h"
#include "ui/AppServices.h"
#include "ui/DesignedUnits.h"
#include "ui/Prompter.h"
#include "ui/WindowGeometry.h"

namespace lorvane {

namespace {

// Pairs of description and pattern, separated by bars. The constructor reads it as Latin-1, so it
// must stay within that character set.
const char* const kSaveFilter = "Pcad ASCII files (*.pcb)|*.pcb|All files (*.*)|*.*";

// Sets only which line end the control inserts for newly typed lines; text already there is not
// converted. CrLf leaves the switch to share the final return, which also keeps a value outside
// the enumeration defined.
QsciScintilla::EolMode eolModeFor(LineBreak style) {
    switch (style) {
        case LineBreak::Cr:
            return QsciScintilla::EolMac;
        case LineBreak::Lf:
            return QsciScintilla::EolUnix;
        case LineBreak::CrLf:
            break;
    }
    return QsciScintilla::EolWindows;
}

// A file's text holds few of them: memchr steps from one to the next at the
// speed of memory, where a byte-by-byte count took a noticeable part of the
// save of a large board.
std::size_t questionMarks(std::string_view text) {
    // The test against the end comes before memchr, so an empty view, whose data may be null, is
    // never searched. Stepping past each hit ends the loop when the last byte is a "?": "a?b?"
    // gives 2.
    std::size_t n = 0;
    for (const char *p = text.data(), *end = p + text.size();
         p != end &&
         (p = static_cast<const char*>(std::memchr(p, '?', static_cast<std::size_t>(end - p))));
         ++p)
        ++n;
    return n;
}

}  // namespace

// A window of its own: no parent, so it is owned by nobody and gets its own
// task-bar entry.
Teform::Teform(AppServices& services, FileDialog& openDialog, const QRect& mainWindow)
    : QMainWindow(nullptr),
      WindowCommands(this, services.prompter),
      sd1(QString::fromLatin1(kSaveFilter), true),
      m_services(services),
      m_openDialog(openDialog) {
    setObjectName(QStringLiteral("eform"));
    setWindowTitle(QStringLiteral("Editor"));
    if (!restoreWindowGeometry(*this, services.settings, memory::kEditorGeometry)) {
        // Designed to stand beside the main window, which stays on top: over
        // the text it would hide lines (and the text control paints the lines
        // below such a window only once they are uncovered).
        // The room the window manager's frames take, not known before a
        // window is shown.
        constexpr int kFrames = 8;
        // The size is set first because the limit below reads width(). With unscaled sizes, a main
        // window ending at 500 asks for x 508; on a screen whose last column is 1023 the limit is
        // 1023 + 1 - 696 = 328, so the window goes to 328. It never goes left of 222, even if it
        // then sticks out on the right.
        resize(fromDesigned(696), fromDesigned(480));
        int x = std::max(fromDesigned(222), mainWindow.right() + kFrames);
        // Not beyond the screen's right edge, where it is narrow.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            x = std::max(fromDesigned(222),
                         std::min(x, screen->availableGeometry().right() + 1 - width()));
        move(x, fromDesigned(163));
    }

    se1 = new EditorControl(this);
    se1->setObjectName(QStringLiteral("se1"));
    setCentralWidget(se1);
    // The finder works on this control by reference, so the control has to exist first;
    // createMenus needs it too, to hand over the popup menu.
    m_finder = std::make_unique<Finder>(*se1);
    se1->setEolMode(eolModeFor(m_lineBreak));

    sb2 = statusBar();
    sb2->setObjectName(QStringLiteral("sb2"));
    const int widths[3] = {70, 70, 50};
    const Qt::Alignment aligns[3] = {Qt::AlignCenter, Qt::AlignCenter,
                                     Qt::AlignLeft | Qt::AlignVCenter};
    // Panel 0 shows the caret position and panel 1 the modified mark; se1StatusChange writes to
    // them by these indexes.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(sb2);
        m_panels[i]->setFixedWidth(fromDesigned(widths[i]));
        m_panels[i]->setAlignment(aligns[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        sb2->addWidget(m_panels[i]);
    }

    createMenus();
    FormCreate();

    // The control also sends this notification for scrolling and content updates; only a changed
    // selection, which includes a moved caret, refreshes the position.
    connect(se1, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            se1StatusChange(CaretX | CaretY);
    });
    // Fires when the text leaves or reaches its saved state, so undoing back to that state clears
    // the mark as well.
    connect(se1, &QsciScintilla::modificationChanged, this,
            [this](bool) { se1StatusChange(ModifiedMark); });
    // Dropped files reach the window through this callback and not through a menu command, and
    // loading may throw, hence the guarded call.
    se1->onDropFiles = [this](const QStringList& files) { guarded([&] { se1DropFiles(files); }); };
}

Teform::~Teform() = default;

// Must be called before the first find or replace command: those use the three dialogs without
// checking the pointers.
void Teform::setDialogs(Tfd1* fd1, Trd1* rd1, TConfirmReplaceDialog* confirm) {
    m_fd1 = fd1;
    m_rd1 = rd1;
    m_confirm = confirm;
}

// Each popup command shares its handler with a namesake in the menu bar, so a change to one
// usually belongs in both. Commands created with the empty key sequence get no shortcut.
void Teform::createMenus() {
    const QKeySequence none;
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Load1 = addCommand(File1, "Load1", QStringLiteral("&Load.."),
                       QKeySequence(Qt::CTRL | Qt::Key_O), &Teform::Load1Click, true);
    Save1 = addCommand(File1, "Save1", QStringLiteral("&Save"), QKeySequence(Qt::Key_F2),
                       &Teform::Save1Click);
    Saveas1 = addCommand(File1, "Saveas1", QStringLiteral("Save &as.."),
                         QKeySequence(Qt::CTRL | Qt::Key_S), &Teform::Saveas1Click);

    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Cut2 = addCommand(Edit1, "Cut2", QStringLiteral("C&ut"), none, &Teform::Cut1Click);
    Copy2 = addCommand(Edit1, "Copy2", QStringLiteral("&Copy"), none, &Teform::Copy1Click, true);
    Paste2 = addCommand(Edit1, "Paste2", QStringLiteral("&Paste"), none, &Teform::Paste1Click);
    Delete2 = addCommand(Edit1, "Delete2", QStringLiteral("&Delete"), none, &Teform::Delete1Click);
    Edit1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Gotolinenumber1 = addCommand(Edit1, "Gotolinenumber1", QStringLiteral("Go to line number..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_G), &Teform::Gotolinenumber1Click);

    Search1 = menuBar()->addMenu(QStringLiteral("&Search"));
    Search1->setObjectName(QStringLiteral("Search1"));
    Find2 = addCommand(Search1, "Find2", QStringLiteral("&Find"),
                       QKeySequence(Qt::CTRL | Qt::Key_F), &Teform::Find1Click, true);
    // "Find next" goes straight to Fd1Find, while "find previous" takes a detour through a handler
    // that passes a null sender, the sign for backwards.
    Findnext2 = addCommand(Search1, "Findnext2", QStringLiteral("Find &next"),
                           QKeySequence(Qt::Key_F3), &Teform::Fd1Find);
    Findprevious1 =
        addCommand(Search1, "Findprevious1", QStringLiteral("Find pre&vious"),
                   QKeySequence(Qt::ALT | Qt::Key_F3), &Teform::Findnextbackwards1Click);
    Replace2 = addCommand(Search1, "Replace2", QStringLiteral("&Replace"),
                          QKeySequence(Qt::CTRL | Qt::Key_R), &Teform::Replace1Click);

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    Find1 = addCommand(pm2, "Find1", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F),
                       &Teform::Find1Click);
    Findnext1 = addCommand(pm2, "Findnext1", QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3),
                           &Teform::Fd1Find);
    Findnextbackwards1 =
        addCommand(pm2, "Findnextbackwards1", QStringLiteral("Find pre&vious"),
                   QKeySequence(Qt::ALT | Qt::Key_F3), &Teform::Findnextbackwards1Click);
    Replace1 = addCommand(pm2, "Replace1", QStringLiteral("&Replace"),
                          QKeySequence(Qt::CTRL | Qt::Key_R), &Teform::Replace1Click);
    pm2->addSeparator()->setObjectName(QStringLiteral("N1"));
    Cut1 = addCommand(pm2, "Cut1", QStringLiteral("C&ut"), none, &Teform::Cut1Click);
    Copy1 = addCommand(pm2, "Copy1", QStringLiteral("&Copy"), none, &Teform::Copy1Click);
    Paste1 = addCommand(pm2, "Paste1", QStringLiteral("&Paste"), none, &Teform::Paste1Click);
    Delete1 = addCommand(pm2, "Delete1", QStringLiteral("&Delete"), none, &Teform::Delete1Click);
    // The popup shows the keys; the menu bar's namesakes act on them.
    for (QAction* action : pm2->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    se1->popupMenu = pm2;
}

void Teform::FormCreate() {
    se1->setAcceptDrops(true);
}

// Call it only once the text and the file agree, after a load, a save or an emptying, because it
// also clears the modified mark. A name such as "boards/main.pcb" gives the title "Editor
// {main.pcb}"; an empty one means the text has no file yet.
void Teform::SetEditfn(const QString& name) {
    m_Editfn = name;
    if (name.isEmpty()) {
        setWindowTitle(QStringLiteral("Editor "));
    } else {
        std::string file = fileNamePart(pathFromQString(name));
        setWindowTitle(QStringLiteral("Editor {") + pathToQString(file) + QStringLiteral("}"));
    }
    // Makes the present text the saved state; if it was modified, the control signals the change
    // and the status panel is cleared.
    se1->setModified(false);
}

bool Teform::isTextModified() const {
    return se1->isModified();
}

// True means the caller may drop the text: it was unmodified, has been saved, or the user gave it
// up. False means stay as it is. A failed save does not return at all but throws, which stops the
// caller too.
bool Teform::CheckSaved() {
    if (!se1->isModified())
        return true;
    // Text typed and deleted again in an unnamed editor is modified but holds nothing to save.
    // With a file name the question is still asked, since an emptied file is a real change.
    if (m_Editfn.isEmpty() && se1->length() == 0)
        return true;
    Answer answer = m_services.prompter.message(
        this, Message{"Question", "The editor contents has been modified\rDo you want to save it?",
                      Icon::Question, Buttons::YesNoCancel});
    if (answer == Answer::No)
        return true;
    // Not only Cancel but any answer other than Yes and No keeps the text.
    if (answer != Answer::Yes)
        return false;
    QString path = m_Editfn;
    if (path.isEmpty()) {
        auto chosen = sd1.execute(m_services.prompter, this);
        if (!chosen)
            return false;
        path = *chosen;
    }
    // The user can still decline to overwrite a file changed on disk; that too gives false, and
    // the text stays.
    return saveUnder(path);
}

// The name and the cleared mark follow a save only once it succeeded: a
// failed write leaves both as they were.
bool Teform::saveUnder(const QString& path) {
    // The noted stamp belongs to the file last read or written, so the comparison means something
    // only when saving under that same name.
    if (path == m_Editfn && m_disk.changed(path)) {
        const Message overwrite{"Question",
                                "File \"" + fromQString(QFileInfo(path).fileName()) +
                                    "\" has changed on disk since the editor read it\rDo you "
                                    "want to overwrite it with the editor's text?",
                                Icon::Question, Buttons::YesNo};
        if (m_services.prompter.message(this, overwrite) != Answer::Yes)
            return false;
    }
    saveLines(path);
    SetEditfn(path);
    return true;
}

void Teform::checkFileOnDisk() {
    // Edits are never thrown away here: a save asks before it overwrites.
    if (se1->isModified() || !m_disk.changed(m_Editfn))
        return;
    // Nothing is asked, as there are no edits to lose; the undo history does go, since loadText
    // starts a new document.
    readAgain();
}

// Loads the same file again while keeping the user's place. The caret and the top line are noted
// first, because loadText puts the caret at the start.
void Teform::readAgain() {
    int line = 0, column = 0;
    se1->getCursorPosition(&line, &column);
    const int top = se1->firstVisibleLine();
    loadLines(m_Editfn);
    SetEditfn(m_Editfn);
    se1->setCursorPosition(std::min(line, std::max(se1->lines() - 1, 0)), column);
    se1->setFirstVisibleLine(top);
}

// Brings the text up to date with a changed file before it is used again. Unlike checkFileOnDisk
// it also deals with modified text, by asking; after a No the edits are replaced by the file's
// content. False means the user cancelled.
bool Teform::openAgain() {
    if (!m_disk.changed(m_Editfn))
        return true;
    if (!CheckSaved())
        return false;
    readAgain();
    return true;
}

// The file goes into the control block by block; a file that cannot be
// opened, or one whose reading fails halfway, leaves the text as it was.
void Teform::loadLines(const QString& path) {
    TextFileReader reader(pathFromQString(path), fromQString(path), activeCodepage());
    // The control pulls blocks from the reader until an empty one comes. If this throws, the lines
    // below are not reached, so the line break style and the stamp still describe the old text.
    se1->loadText(reader.sizeHint(), [&reader] { return reader.next(); });
    m_lineBreak = reader.lineBreak();
    se1->setEolMode(eolModeFor(m_lineBreak));
    // The callers must still call SetEditfn; until then the window carries the old name and may
    // count as modified.
    m_disk.note(path, reader.stamp());
}

// A character the code page has no byte for would be written as "?": the
// file is left as it is instead, and the message says which line holds it.
// The page puts "?" for such a character only, so counting the "?" tells
// cheaply whether there is one to look for.
void Teform::checkEveryCharacterHeld(const QString& path, std::string_view text,
                                     std::string_view bytes) const {
    // For example, "a?Ж" holds one "?" as UTF-8 but two once converted to code page 1252, so the
    // counts differ and the search below starts. Equal counts spare the slower pass over the
    // lines.
    if (questionMarks(text) == questionMarks(bytes))
        return;
    // Converts line by line to find the first line with such a character; the message gives it
    // 1-based.
    for (int line = 0; line < se1->lines(); ++line) {
        if (std::optional<char32_t> ch = toCodepageBytes(se1->text(line)).unheld) {
            char code[16];
            // At least four hexadecimal digits: Ж is shown as U+0416, and characters beyond U+FFFF
            // take five or six, which still fit the buffer.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*ch));
            throw Error(formatMessage("Cannot save file %s", fromQString(path)) + "\rCode page " +
                        std::to_string(activeCodepage().id()) + " has no character " + code +
                        " in line " + std::to_string(line + 1));
        }
    }
}

void Teform::saveLines(const QString& path) {
    // This view is valid only until the text changes, so nothing may edit the control before the
    // conversion and the check are done.
    const std::string_view text = se1->utf8Text();
    std::string bytes = activeCodepage().fromUtf8(text);
    // Has to come before the write: when it throws, the file on disk has not been touched.
    checkEveryCharacterHeld(path, text, bytes);
    bytes = withLineBreaks(bytes, m_lineBreak);
    writeTextFile(pathFromQString(path), bytes, fromQString(path));
    // The stamp comes from the very bytes written, line breaks included. One taken before
    // withLineBreaks could make the editor's own save look like a change by someone else.
    m_disk.note(path, stampOfBytes(bytes));
}

// Takes a 1-based line, while the control counts from 0; zero and negative numbers show the first
// line.
void Teform::setTopLine(int line) {
    se1->setFirstVisibleLine(std::max(line, 1) - 1);
}

// The edits are settled before a file is chosen. If the load throws, SetEditfn is skipped, so the
// old text keeps its old name.
void Teform::Load1Click(QObject*) {
    if (!CheckSaved())
        return;
    auto chosen = m_openDialog.execute(m_services.prompter, this);
    if (!chosen)
        return;
    loadLines(*chosen);
    SetEditfn(*chosen);
}

// Writes even when the text is unmodified. Text without a name is asked for one, as with "Save
// as".
void Teform::Save1Click(QObject*) {
    QString path = m_Editfn;
    if (path.isEmpty()) {
        auto chosen = sd1.execute(m_services.prompter, this);
        if (!chosen)
            return;
        path = *chosen;
    }
    saveUnder(path);
}

void Teform::Saveas1Click(QObject*) {
    auto chosen = sd1.execute(m_services.prompter, this);
    if (!chosen)
        return;
    saveUnder(*chosen);
}

bool Teform::FormCloseQuery() {
    if (!CheckSaved())
        return false;
    // The window is hidden and used again, so it must not come back with the old text or name.
    // This is reached only after CheckSaved agreed, so edits the user gave up go here.
    se1->clearEverything();
    SetEditfn(QString());
    return true;
}

void Teform::closeEvent(QCloseEvent* event) {
    // Starts as false so that the window stays open, with its text, when the check does not finish
    // because a save failed.
    bool canClose = false;
    guarded([&] { canClose = FormCloseQuery(); });
    if (canClose)
        event->accept();  // hidden, not destroyed
    else
        event->ignore();
}

bool Teform::event(QEvent* event) {
    // The event still goes on to QMainWindow afterwards, which needs it for its own handling of
    // activation.
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
        // Shown or come back to: the text follows a file that changed meanwhile.
        guarded([&] { checkFileOnDisk(); });
    }
    return QMainWindow::event(event);
}

void Teform::FormActivate() {
    // One caret flag is enough: se1StatusChange rewrites line and column together for either.
    se1StatusChange(CaretX);
}

// Only the first of several dropped files is opened. An empty list is tested first, so it does not
// bring up the question about saving.
void Teform::se1DropFiles(const QStringList& files) {
    if (files.isEmpty() || !CheckSaved())
        return;
    loadLines(files.first());
    SetEditfn(files.first());
}

void Teform::Cut1Click(QObject*) {
    se1->cut();
}

void Teform::Copy1Click(QObject*) {
    se1->copy();
}

void Teform::Paste1Click(QObject*) {
    se1->paste();
}

void Teform::Delete1Click(QObject*) {
    // Works on the selection only: without one nothing is deleted, unlike with the Delete key,
    // which takes the next character.
    se1->removeSelectedText();
}

void Teform::Gotolinenumber1Click(QObject*) {
    auto text = m_services.prompter.inputText(this, QStringLiteral("Go to line number"),
                                              QStringLiteral("Line number:"), m_gotoLineText, 0);
    if (!text)
        return;
    // Kept before it is checked, so a mistyped entry is offered again for correction next time.
    m_gotoLineText = *text;
    std::optional<int> number = parseWholeNumber(fromQString(*text));
    if (!number)
        throw Error(formatMessage("'%s' is not a valid integer value", fromQString(*text)));
    const int lastLine = se1->length() == 0 ? 1 : se1->lines();
    const int line = std::clamp(*number, 1, lastLine);
    int caretLine = 0, column = 0;
    se1->getCursorPosition(&caretLine, &column);
    // The caret keeps its column where the new line is long enough; positionAt limits it to the
    // line's end otherwise.
    se1->gotoPosition(se1->positionAt(line - 1, column));
}

void Teform::se1StatusChange(unsigned changes) {
    if (changes & (CaretX | CaretY)) {
        int line = 0, column = 0;
        se1->getCursorPosition(&line, &column);
        // A caret beyond the end of its line stands in virtual space.
        long main = se1->send(QsciScintillaBase::SCI_GETMAINSELECTION);
        // getCursorPosition stops at the line's last character, so the virtual columns are added.
        // On the third line, with 10 characters and the caret 5 columns past them, the panel shows
        // 16:3, column first.
        column += static_cast<int>(se1->send(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                                             static_cast<unsigned long>(main)));
        m_panels[0]->setText(QStringLiteral("%1:%2").arg(column + 1).arg(line + 1));
    }
    if (changes & ModifiedMark)
        m_panels[1]->setText(se1->isModified() ? QStringLiteral("Modified") : QString());
}

// The index must be 0 to 2; it is not checked.
QString Teform::panelText(int panel) const {
    return m_panels[panel]->text();
}

}  // namespace lorvane
