#include "editor/EditorControl.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "platform/Native.h"
#include "platform/TouchedHeap.h"
#include "ui/DesignedUnits.h"

namespace lorvane {

namespace {

constexpr int kBookmarkMargin = 1;

// QScintilla sizes its styles in points: a character height designed in
// pixels at 120 dpi.
double designedPoints(int pixels) {
    return pixels * 72.0 / 120.0;
}

// "Courier New" where it is installed, the system's fixed-width font elsewhere.
QFont editorFont() {
    const QString courier = QStringLiteral("Courier New");
    QFont font = QFontDatabase::hasFamily(courier)
                     ? QFont(courier)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(designedPoints(13));
    return font;
}

QPixmap bookmarkGlyph(int number) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::darkBlue);
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(0, 0, 11, 11);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number));
    return pixmap;
}

// What Scintilla keeps with a document rather than with the view. A new
// document starts with Scintilla's defaults, so a document that takes the
// place of another gets these from it.
struct Setting {
    unsigned get;
    unsigned set;
};
constexpr Setting kDocumentValues[] = {
    {QsciScintillaBase::SCI_GETCODEPAGE, QsciScintillaBase::SCI_SETCODEPAGE},
    {QsciScintillaBase::SCI_GETEOLMODE, QsciScintillaBase::SCI_SETEOLMODE},
    {QsciScintillaBase::SCI_GETTABWIDTH, QsciScintillaBase::SCI_SETTABWIDTH},
    {QsciScintillaBase::SCI_GETINDENT, QsciScintillaBase::SCI_SETINDENT},
    {QsciScintillaBase::SCI_GETUSETABS, QsciScintillaBase::SCI_SETUSETABS},
    {QsciScintillaBase::SCI_GETTABINDENTS, QsciScintillaBase::SCI_SETTABINDENTS},
    {QsciScintillaBase::SCI_GETBACKSPACEUNINDENTS, QsciScintillaBase::SCI_SETBACKSPACEUNINDENTS},
};
// The character classes, in the order that rebuilds them: setting the word
// characters first puts every other class back to its default.
constexpr Setting kCharacterClasses[] = {
    {QsciScintillaBase::SCI_GETWORDCHARS, QsciScintillaBase::SCI_SETWORDCHARS},
    {QsciScintillaBase::SCI_GETWHITESPACECHARS, QsciScintillaBase::SCI_SETWHITESPACECHARS},
    {QsciScintillaBase::SCI_GETPUNCTUATIONCHARS, QsciScintillaBase::SCI_SETPUNCTUATIONCHARS},
};

struct DocumentSettings {
    long values[std::size(kDocumentValues)] = {};
    std::string classes[std::size(kCharacterClasses)];
    long readOnly = 0;
};

DocumentSettings documentSettings(const EditorControl& e) {
    DocumentSettings s;
    for (std::size_t i = 0; i < std::size(kDocumentValues); ++i)
        s.values[i] = e.send(kDocumentValues[i].get);
    for (std::size_t i = 0; i < std::size(kCharacterClasses); ++i) {
        std::string& chars = s.classes[i];
        chars.assign(static_cast<std::size_t>(e.send(kCharacterClasses[i].get)) + 1, '\0');
        e.SendScintilla(kCharacterClasses[i].get, 0UL, static_cast<void*>(chars.data()));
        // They are set as a C string; NUL is a blank in every document anyway.
        std::erase(chars, '\0');
    }
    s.readOnly = e.send(QsciScintillaBase::SCI_GETREADONLY);
    return s;
}

// All but the read-only state, which would keep the text out.
void applyBeforeText(EditorControl& e, const DocumentSettings& s) {
    for (std::size_t i = 0; i < std::size(kDocumentValues); ++i)
        e.send(kDocumentValues[i].set, static_cast<unsigned long>(s.values[i]));
    for (std::size_t i = 0; i < std::size(kCharacterClasses); ++i)
        e.SendScintilla(kCharacterClasses[i].set, static_cast<uintptr_t>(0), s.classes[i].c_str());
}

// QScintilla's accessibility counts the characters from the start of the
// text on every caret move, so at the end of a large file each move took a
// noticeable time. The control is described as a plain editable text instead.
QAccessibleInterface* plainAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("lorvane::EditorControl") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

// A little room beyond the size of the file, as bytes beyond ASCII take more
// than one byte in UTF-8.
std::size_t roomFor(std::size_t sizeHint) {
    return sizeHint + sizeHint / 32 + 1;
}

// Calls a source of parts on its own thread, a few parts ahead of the
// caller: reading the file, hashing it and turning it into UTF-8 then go on
// while Scintilla makes its document and takes the text in, which it does
// on the caller's thread. The parts come out in the source's order; what the
// source throws comes out where it threw, after the parts before it.
class PartsAhead {
  public:
    explicit PartsAhead(const std::function<std::string_view()>& source)
        : m_source(source), m_thread([this] { produce(); }) {}
    ~PartsAhead() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PartsAhead(const PartsAhead&) = delete;
    PartsAhead& operator=(const PartsAhead&) = delete;

    // Valid until the next call.
    std::string_view next() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_produced > m_consumed || m_error; });
        if (m_produced == m_consumed)
            std::rethrow_exception(m_error);
        const std::string& part = m_slots[m_consumed % kSlots];
        ++m_consumed;
        lock.unlock();
        m_changed.notify_all();
        return part;
    }

  private:
    // One slot is the caller's, the others fill ahead of it.
    static constexpr std::size_t kSlots = 4;

    void produce() {
        try {
            for (;;) {
                {
                    std::unique_lock lock(m_mutex);
                    // The slot written next must not be the one the caller holds.
                    m_changed.wait(
                        lock, [this] { return m_stop || m_produced + 1 < m_consumed + kSlots; });
                    if (m_stop)
                        return;
                }
                const std::string_view part = m_source();
                m_slots[m_produced % kSlots].assign(part);
                {
                    std::lock_guard lock(m_mutex);
                    ++m_produced;
                }
                m_changed.notify_all();
                if (part.empty())
                    return;
            }
        } catch (...) {
            {
                std::lock_guard lock(m_mutex);
                m_error = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    const std::function<std::string_view()>& m_source;
    std::array<std::string, kSlots> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_produced = 0;  // guarded by m_mutex, as are the two below
    std::size_t m_consumed = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_thread;  // last: it starts once the rest is there
};

}  // namespace

EditorControl::EditorControl(QWidget* parent) : QsciScintilla(parent) {
    // After QScintilla's own factory, so this one is asked first.
    QAccessible::installFactory(plainAccessible);
    setUtf8(true);
    setFont(editorFont());
    send(SCI_SETHSCROLLBAR, 0);
    // The caret may stand beyond the end of a line, also in a column block.
    send(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION);
    // The gutter holds the bookmarks only.
    setMarginWidth(0, 0);
    setMarginWidth(2, 0);
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginWidth(kBookmarkMargin, fromDesigned(18));
    setMarginMarkerMask(kBookmarkMargin, 0x3FF);
    QFont gutter(QStringLiteral("Terminal"));
    gutter.setPointSizeF(designedPoints(11));
    setMarginsFont(gutter);
    createBookmarks();
    // F1 reaches nothing in the text.
    for (QsciCommand* c : standardCommands()->commands()) {
        if (c->key() == Qt::Key_F1)
            c->setKey(0);
        if (c->alternateKey() == Qt::Key_F1)
            c->setAlternateKey(0);
    }
    setAcceptDrops(true);
    // Dragging the scroll bar shows the line that will be at the top.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        QToolTip::showText(QCursor::pos(), QStringLiteral("Top Line: %1").arg(value + 1), this);
    });

    // Only the notices before a change: QScintilla answers each notice after
    // a change by counting the characters from the start of the text, which
    // made every keystroke and replacement at the end of a large file slow.
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    markerDefine(SC_MARK_EMPTY, kEditedMarker);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                noteModification(position, type);
            });
    // Back at the text of its file, by undo or by a save, no line differs
    // from the file: leaving a line edited before must not change it again.
    connect(this, &QsciScintilla::modificationChanged, this, [this](bool modified) {
        if (!modified) {
            markerDeleteAll(kEditedMarker);
            m_editedCount = 0;
        }
    });
    // Caret moves the program makes: trim once the notification is over.
    connect(this, &QsciScintilla::cursorPositionChanged, this, &EditorControl::trimLeftLines,
            Qt::QueuedConnection);
}

void EditorControl::loadText(std::size_t sizeHint, const std::function<std::string_view()>& next) {
    ProgramChange change(*this);
    const DocumentSettings settings = documentSettings(*this);
    const long anchor = send(SCI_GETANCHOR);
    const long caret = send(SCI_GETCURRENTPOS);
    const long firstLine = send(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = send(SCI_GETXOFFSET);
    // Kept alive while the new document is filled, to come back if that fails.
    // (QsciScintilla's own document object goes on holding the document the
    // control started with; nothing here asks it for anything.)
    void* const old = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, old);
    try {
        PartsAhead parts(next);
        // Room for the text and for what Scintilla makes beside it.
        const native::TouchedHeap touched(roomFor(sizeHint) * 65 / 64 + (std::size_t(1) << 20));
        attachNewDocument(sizeHint);
        applyBeforeText(*this, settings);
        send(SCI_SETUNDOCOLLECTION, 0);
        send(SCI_SETSTATUS, SC_STATUS_OK);
        std::size_t length = 0;
        for (std::string_view part = parts.next(); !part.empty(); part = parts.next()) {
            // A CR at the end of one part and an LF at the start of the next
            // make one line end, as they would in one piece.
            SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(part.size()), part.data());
            length += part.size();
        }
        // Scintilla notes a failed allocation and goes on without the text.
        if (send(SCI_GETSTATUS) != SC_STATUS_OK ||
            static_cast<std::size_t>(send(SCI_GETLENGTH)) != length)
            throw std::bad_alloc();
    } catch (...) {
        send(SCI_SETSTATUS, SC_STATUS_OK);
        SendScintilla(SCI_SETDOCPOINTER, 0UL, old);
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, old);
        send(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
        send(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
        send(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
        throw;
    }
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, old);
    send(SCI_SETREADONLY, static_cast<unsigned long>(settings.readOnly));
    send(SCI_SETUNDOCOLLECTION, 1);
    send(SCI_GOTOPOS, 0);
    m_editedCount = 0;
}

// The document is made at its full size at once: filled part by part, one
// that grows copies the whole text again each time its buffer is full.
void EditorControl::attachNewDocument(std::size_t sizeHint) {
    const unsigned long room = roomFor(sizeHint);
    if constexpr (sizeof(long) >= sizeof(void*)) {
        // Without style bytes: the editor shows all its text in one style,
        // and they would take as much memory as the text and the time to
        // fill it.
        void* doc =
            reinterpret_cast<void*>(send(SCI_CREATEDOCUMENT, room, SC_DOCUMENTOPTION_STYLES_NONE));
        if (!doc)
            throw std::bad_alloc();
        SendScintilla(SCI_SETDOCPOINTER, 0UL, doc);
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, doc);  // the control holds it now
    } else {
        // A document pointer does not pass through the long that the control
        // returns: one of Scintilla's own, then sized.
        SendScintilla(SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
        send(SCI_ALLOCATE, room);
    }
}

std::string_view EditorControl::utf8Text() const {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {text, static_cast<std::size_t>(send(SCI_GETLENGTH))};
}

void EditorControl::clearEverything() {
    ProgramChange change(*this);
    clear();
    send(SCI_EMPTYUNDOBUFFER);
    markerDeleteAll();
    setModified(false);
    m_editedCount = 0;
}

long EditorControl::positionAt(int line, int column) const {
    long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(std::max(line, 0)));
    long end = send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(std::max(line, 0)));
    if (start < 0)
        return send(SCI_GETLENGTH);
    long pos = send(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), std::max(column, 0));
    // Past the end of the line (or of the text) the column stops at the line's end.
    if (pos < start || pos > end || (pos == 0 && column > 0))
        return end;
    return pos;
}

void EditorControl::lineColumnOf(long position, int& line, int& column) const {
    lineIndexFromPosition(static_cast<int>(position), &line, &column);
}

long EditorControl::caretPosition() const {
    return send(SCI_GETCURRENTPOS);
}

void EditorControl::gotoPosition(long position) {
    send(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
    send(SCI_SCROLLCARET);
}

void EditorControl::noteModification(int position, int type) {
    // Undo and redo bring back what was there; they are not new edits.
    if (m_programChanges > 0 || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) ||
        (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)))
        return;
    const int line =
        static_cast<int>(send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    if (markersAtLine(line) & (1u << kEditedMarker))
        return;
    markerAdd(line, kEditedMarker);
    ++m_editedCount;
}

void EditorControl::trimLeftLines() {
    if (m_editedCount == 0 || m_programChanges > 0)
        return;
    int caretLine = 0, column = 0;
    getCursorPosition(&caretLine, &column);
    // Nothing was left while the caret stays on its line.
    if (caretLine == m_checkedCaretLine && m_editedCount == 1)
        return;
    m_checkedCaretLine = caretLine;
    ProgramChange change(*this);
    const unsigned mask = 1u << kEditedMarker;
    m_editedCount = 0;
    for (int line = markerFindNext(0, mask); line >= 0; line = markerFindNext(line + 1, mask)) {
        if (line == caretLine) {
            ++m_editedCount;
            continue;
        }
        markerDelete(line, kEditedMarker);
        trimLine(line);
    }
}

void EditorControl::trimLine(int line) {
    if (line < 0 || line >= lines())
        return;
    const long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    long keep = end;
    while (keep > start) {
        long c = send(SCI_GETCHARAT, static_cast<unsigned long>(keep - 1));
        if (c != ' ' && c != '\t')
            break;
        --keep;
    }
    if (keep == end)
        return;
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(keep), end);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(0), "");
}

void EditorControl::createBookmarks() {
    for (int n = 0; n < 10; ++n) {
        markerDefine(bookmarkGlyph(n), n);
        auto* set = new QAction(this);
        set->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_0 + n)));
        set->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(set, &QAction::triggered, this, [this, n] { toggleBookmark(n); });
        addAction(set);
        auto* go = new QAction(this);
        go->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        go->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(go, &QAction::triggered, this, [this, n] { gotoBookmark(n); });
        addAction(go);
    }
}

void EditorControl::toggleBookmark(int number) {
    int line = 0, column = 0;
    getCursorPosition(&line, &column);
    if (markersAtLine(line) & (1u << number)) {
        markerDelete(line, number);
        return;
    }
    markerDeleteAll(number);  // one line per bookmark
    markerAdd(line, number);
}

void EditorControl::gotoBookmark(int number) {
    int line = markerFindNext(0, 1u << number);
    if (line >= 0)
        gotoPosition(positionAt(line, 0));
}

void EditorControl::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu)
        popupMenu->popup(event->globalPos());
    event->accept();
}

void EditorControl::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void EditorControl::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void EditorControl::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << native::droppedPath(url);
    }
    event->acceptProposedAction();
    if (onDropFiles)
        onDropFiles(paths);
}

void EditorControl::keyPressEvent(QKeyEvent* event) {
    QsciScintilla::keyPressEvent(event);
    trimLeftLines();
}

namespace {

// The editor's users hold Alt for a column block; where QScintilla wants
// Ctrl for it, Alt is handed on as Ctrl.
template <class Handler>
void withAltAsColumnKey(QMouseEvent* event, Handler handler) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (native::kEditorAltDragIsColumn || !(mods & Qt::AltModifier) ||
        (mods & Qt::ControlModifier)) {
        handler(event);
        return;
    }
    QMouseEvent column(event->type(), event->position(), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(),
                       (mods & ~Qt::AltModifier) | Qt::ControlModifier);
    handler(&column);
    event->setAccepted(column.isAccepted());
}

}  // namespace

void EditorControl::mousePressEvent(QMouseEvent* event) {
    withAltAsColumnKey(event, [this](QMouseEvent* e) { QsciScintilla::mousePressEvent(e); });
}

void EditorControl::mouseMoveEvent(QMouseEvent* event) {
    withAltAsColumnKey(event, [this](QMouseEvent* e) { QsciScintilla::mouseMoveEvent(e); });
}

void EditorControl::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    trimLeftLines();
}

}  // namespace lorvane
