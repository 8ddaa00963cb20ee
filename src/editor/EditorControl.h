#pragma once
// The text control of the editor window: a QsciScintilla set up as the
// window needs it (fixed-width font, vertical scroll bar only, caret past the
// end of lines, Alt-drag column selection, bookmarks in the gutter, no F1),
// with the popup menu, file drops handed to the window, and trailing blanks
// trimmed on the lines the user edited (since the text was last its file's)
// once the caret has left them.

#include <Qsci/qsciscintilla.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QMenu;

namespace lorvane {

class EditorControl : public QsciScintilla {
    Q_OBJECT
  public:
    explicit EditorControl(QWidget* parent = nullptr);

    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const {
        return SendScintilla(message, wParam, lParam);
    }

    // Replaces the whole text by UTF-8 text that `next` hands over part by
    // part until it hands over an empty one: no undo history, no bookmarks,
    // the caret at the start. The text goes into a new document with room
    // for about `sizeHint` bytes, which takes the old one's settings. When
    // `next` throws, the old document comes back as it was (text, undo
    // history, bookmarks, modified mark), the caret and the scroll position
    // too, and the exception goes on; std::bad_alloc when the control runs
    // out of memory.
    void loadText(std::size_t sizeHint, const std::function<std::string_view()>& next);
    // The whole text as UTF-8, valid until the next change.
    std::string_view utf8Text() const;
    // Empties the text, the bookmarks, the undo history and the modified mark.
    void clearEverything();

    // The byte position of a 0-based line and character column, the column
    // limited to the line's end; and back.
    long positionAt(int line, int column) const;
    void lineColumnOf(long position, int& line, int& column) const;
    long caretPosition() const;
    // The caret moves there and the selection is dropped.
    void gotoPosition(long position);

    // Changes the program makes itself (loading, replacing, trimming) are
    // not the user's edits.
    class ProgramChange {
      public:
        explicit ProgramChange(EditorControl& e) : m_e(e) { ++m_e.m_programChanges; }
        ~ProgramChange() { --m_e.m_programChanges; }
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

      private:
        EditorControl& m_e;
    };
    // Trims the trailing blanks of the edited lines that the caret has left.
    void trimLeftLines();

    // Bookmarks 0 to 9: Ctrl+Shift+digit sets or clears one on the caret's
    // line, Ctrl+digit goes to it.
    void toggleBookmark(int number);
    void gotoBookmark(int number);

    QMenu* popupMenu = nullptr;
    std::function<void(const QStringList&)> onDropFiles;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // A new, empty document in the place of the current one, which the
    // control no longer holds.
    void attachNewDocument(std::size_t sizeHint);
    void noteModification(int position, int type);
    void trimLine(int line);
    void createBookmarks();

    // The lines the user changed carry this marker, which moves with them
    // as lines come and go; the gutter does not show it.
    static constexpr int kEditedMarker = 20;
    int m_editedCount = 0;        // markers set since the last trim
    int m_checkedCaretLine = -1;  // the caret's line at the last trim
    int m_programChanges = 0;
};

}  // namespace lorvane
