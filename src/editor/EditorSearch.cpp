// The editor window's find and replace commands, around the Finder.
#include <QRect>

#include "core/Error.h"
#include "editor/EditorControl.h"
#include "editor/EditorWindow.h"
#include "editor/dlgConfirmReplace.h"
#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "platform/QtText.h"
#include "ui/AppServices.h"
#include "ui/Prompter.h"

namespace lorvane {

namespace {

using B = QsciScintillaBase;

// The system's own texts for a missing selection. They are no names, so
// they stay UTF-8 whatever the names' code page (cp1252 has no Cyrillic).
const char* const kNoBlockForFind = "Выделенный блок отсутствует!\rПоиск невозможен";
const char* const kNoBlockForReplace = "Выделенный блок отсутствует!\rЗамена невозможна";

}  // namespace

bool Teform::hasSelection() const {
    return !se1->send(B::SCI_GETSELECTIONEMPTY);
}

SearchBlock Teform::selectionBlock() const {
    SearchBlock b;
    int line = 0, column = 0;
    se1->lineColumnOf(se1->send(B::SCI_GETSELECTIONSTART), line, column);
    b.startLine = line + 1;
    b.startColumn = column + 1;
    se1->lineColumnOf(se1->send(B::SCI_GETSELECTIONEND), line, column);
    b.endLine = line + 1;
    b.endColumn = column + 1;
    if (se1->send(B::SCI_SELECTIONISRECTANGLE))
        b.mode = SearchBlock::Column;
    else if (se1->send(B::SCI_GETSELECTIONMODE) == B::SC_SEL_LINES)
        b.mode = SearchBlock::Line;
    return b;
}

// Takes the 1-based pair of a SearchBlock. positionAt limits the column to the line's end, so a
// column past the end of a line that has become shorter still gives a position on that line.
long Teform::blockPosition(int line, int column) const {
    return se1->positionAt(line - 1, column - 1);
}

// Counterpart of selectionBlock: the start becomes the anchor and the end the caret in each mode,
// so a block first dragged upwards comes back with its caret at the bottom.
void Teform::restoreSelection(const SearchBlock& b) {
    const long start = blockPosition(b.startLine, b.startColumn);
    const long end = blockPosition(b.endLine, b.endColumn);
    switch (b.mode) {
        case SearchBlock::Column:
            se1->send(B::SCI_SETRECTANGULARSELECTIONANCHOR, static_cast<unsigned long>(start));
            se1->send(B::SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(end));
            break;
        case SearchBlock::Line:
            se1->send(B::SCI_SETSELECTIONMODE, B::SC_SEL_LINES);
            se1->send(B::SCI_SETANCHOR, static_cast<unsigned long>(start));
            se1->send(B::SCI_SETCURRENTPOS, static_cast<unsigned long>(end));
            break;
        case SearchBlock::Normal:
            se1->send(B::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
            se1->send(B::SCI_SETSEL, static_cast<unsigned long>(start), end);
            break;
    }
}

// Pairs compare by line first and by column only on equal lines, and both ends count as inside.
// With a block from 3:1 to 5:10 (line:column), a caret at 4:80 is inside, 5:10 is inside and 5:11
// is not. Column blocks are tested the same way, as running text.
bool Teform::CaretInSearchBlock() const {
    int line = 0, column = 0;
    se1->getCursorPosition(&line, &column);
    const std::pair caret(line + 1, column + 1);
    const std::pair start(m_searchBlock.startLine, m_searchBlock.startColumn);
    const std::pair end(m_searchBlock.endLine, m_searchBlock.endColumn);
    return !(caret < start) && !(end < caret);
}

void Teform::information(const std::string& text) {
    m_services.prompter.message(this,
                                Message{"Information!", text, Icon::Information, Buttons::Ok});
}

void Teform::Find1Click(QObject*) {
    if (m_fd1->execute(m_services.prompter) != QDialog::Accepted)
        return;
    if (m_fd1->selectedScope()) {
        if (!hasSelection())
            throw Utf8Error(kNoBlockForFind);
        // The block is noted before the caret moves, because gotoPosition drops the selection it
        // is read from. Later "find next" calls go on using this noted block.
        m_searchBlock = selectionBlock();
        // The search runs from the caret, so it starts at the edge from which the whole block lies
        // ahead: the end when going backward, the start otherwise.
        se1->gotoPosition(m_fd1->backward()
                              ? blockPosition(m_searchBlock.endLine, m_searchBlock.endColumn)
                              : blockPosition(m_searchBlock.startLine, m_searchBlock.startColumn));
    } else if (m_fd1->entireOrigin()) {
        se1->gotoPosition(m_fd1->backward() ? se1->send(B::SCI_GETLENGTH) : 0);
    }
    // The sender must not be null here: Fd1Find takes null as a request to go backwards whatever
    // the dialog says.
    Fd1Find(m_fd1);
    m_rd1->setSearchHistory(m_fd1->searchHistory());
}

// Runs one search step from the caret with the dialog's current text and options. It serves the
// dialog's first search as well as the next and previous commands, so those repeat whatever was
// last entered.
void Teform::Fd1Find(QObject* Sender) {
    const QString text = m_fd1->searchText();
    // Nothing to look for yet, as with F3 before a first search: the dialog is shown, and
    // Find1Click comes back here once it is accepted.
    if (text.isEmpty()) {
        Find1Click(Sender);
        return;
    }
    const long noted = se1->caretPosition();
    SearchOptions options = m_fd1->GetSearchOptions();
    // Null comes from Findnextbackwards1Click. It only ever switches backwards on; any other
    // sender keeps the dialog's direction, so "find next" also goes up when the dialog says
    // backward.
    if (!Sender)
        options.backwards = true;
    bool found = m_finder->searchReplace(text, QString(), options).found > 0;
    // The finder may stop at a match outside the noted block. The caret then returns to where it
    // stood before this step and the match counts as not found.
    if (found && m_fd1->selectedScope() && !CaretInSearchBlock()) {
        se1->gotoPosition(noted);
        found = false;
    }
    if (found)
        return;
    // The block is selected again before the message appears, so the user sees which part was
    // searched.
    m_services.prompter.beep();
    if (m_fd1->selectedScope())
        restoreSelection(m_searchBlock);
    information("Search string '" + fromQString(text) + "' not found!");
}

void Teform::Findnextbackwards1Click(QObject*) {
    Fd1Find(nullptr);
}

void Teform::Replace1Click(QObject*) {
    if (m_rd1->execute(m_services.prompter) != QDialog::Accepted)
        return;
    if (m_rd1->selectedScope()) {
        if (!hasSelection())
            throw Utf8Error(kNoBlockForReplace);
        m_searchBlock = selectionBlock();
    } else if (m_rd1->entireOrigin()) {
        se1->gotoPosition(m_rd1->backward() ? se1->send(B::SCI_GETLENGTH) : 0);
    }
    Rd1Replace();
    m_fd1->setSearchHistory(m_rd1->searchHistory());
}

// Runs the whole replacement in one call; the finder asks back through the callback about the
// occurrences it meets, and the answer of se1ReplaceText steers it.
void Teform::Rd1Replace() {
    const QString search = m_rd1->searchText();
    const QString replace = m_rd1->replaceText();
    SearchOptions options = m_rd1->GetSearchOptions();
    options.replacing = true;
    Finder::Count count;
    {
        // Keeps the replacements from counting as the user's edits, which would have their lines
        // trimmed. The braces end this as soon as the search returns, and the destructor also ends
        // it when the search throws.
        EditorControl::ProgramChange change(*se1);
        // The finder reports a byte position, while se1ReplaceText expects a 1-based line and
        // column, hence the conversion and the two increments.
        count = m_finder->searchReplace(search, replace, options, [&](long start, long) {
            int line = 0, column = 0;
            se1->lineColumnOf(start, line, column);
            return se1ReplaceText(search, replace, line + 1, column + 1);
        });
    }
    if (m_rd1->selectedScope())
        restoreSelection(m_searchBlock);
    m_services.prompter.beep();
    // Only what was replaced counts: skipped occurrences and the one at
    // which the user cancelled do not.
    if (count.found == 0)
        information("String '" + fromQString(search) + "' not found!");
    else
        information("String '" + fromQString(search) + "' replaced " +
                    std::to_string(count.replaced) + " time(s)");
}

// Shows the confirmation dialog next to the match and translates its result for the finder. Line
// and Column are 1-based; the replacement text is not needed for the question.
ReplaceAction Teform::se1ReplaceText(const QString& ASearch, const QString&, int Line, int Column) {
    const long pos = se1->positionAt(Line - 1, Column - 1);
    const QPoint cell(static_cast<int>(se1->send(B::SCI_POINTXFROMPOSITION, 0, pos)),
                      static_cast<int>(se1->send(B::SCI_POINTYFROMPOSITION, 0, pos)));
    // Scintilla's points are relative to the text area's viewport, while the dialog is placed in
    // screen coordinates.
    const QPoint p = se1->viewport()->mapToGlobal(cell);
    // The window's client area: below the menu bar, the status bar included.
    const int top = se1->geometry().top();
    const QRect editorRect(mapToGlobal(QPoint(0, top)), QSize(width(), height() - top));
    const int lineHeight =
        static_cast<int>(se1->send(B::SCI_TEXTHEIGHT, static_cast<unsigned long>(Line - 1)));
    // The two heights are the top and the bottom of the matched line. With the line at y 300 and a
    // line height of 16, they are 300 and 316.
    m_confirm->PlaceAtMatch(editorRect, p.x(), p.y(), p.y() + lineHeight, ASearch);
    switch (m_services.prompter.exec(m_confirm)) {
        case TConfirmReplaceDialog::Yes:
            return ReplaceAction::Replace;
        case TConfirmReplaceDialog::YesToAll:
            return ReplaceAction::ReplaceAll;
        case TConfirmReplaceDialog::No:
            return ReplaceAction::Skip;
        // Closing the dialog in any other way ends the whole run; replacements already made stay.
        default:
            return ReplaceAction::Cancel;
    }
}

}  // namespace lorvane
