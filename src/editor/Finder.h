#pragma once
// The search-and-replace operation over the editor control's target search:
// an empty text finds nothing; the range is the selection (selected only,
// when there is one; for a replace, a column block is its part of each of its
// lines), else the whole text (entire scope), else from the caret
// to the end or from the start to the caret (backwards); a find selects the
// first occurrence in the search direction with the caret at its end
// (forwards) or start (backwards); a replace visits every occurrence, counts
// it, and asks the confirmation while the prompt is in force.

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

#include "editor/SearchOptions.h"

class QsciScintilla;

namespace lorvane {

enum class ReplaceAction { Cancel, Skip, Replace, ReplaceAll };

class Finder {
  public:
    // Sets the editor's word characters, so that names such as NET_01, +5V
    // and I2C.SDA are whole words.
    explicit Finder(QsciScintilla& editor);

    // Everything printable but the blank, the double quote and parentheses,
    // which delimit names in the files this editor shows.
    static const char* wordCharacters();

    // Asked for each visited occurrence while the prompt is in force, after
    // the occurrence was selected and scrolled into view; byte positions.
    using Confirm = std::function<ReplaceAction(long start, long end)>;

    struct Count {
        int found = 0;     // 1 or 0 for a find; the occurrences visited for a replace
        int replaced = 0;  // those actually replaced (not skipped, not the cancelled one)
    };
    // A replace is one undo step.
    Count searchReplace(const QString& search, const QString& replace, const SearchOptions& options,
                        const Confirm& confirm = {});

  private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // Prepares the text to look for.
    void setPattern(const QString& search, const SearchOptions& options);
    // The next occurrence between from and to (from > to searches
    // backwards); its start, or -1. The target then holds the occurrence.
    long find(long from, long to) const;
    // The control folds letter case for ASCII only in UTF-8 text; other
    // letters are compared here, case-folded, on the control's own buffer.
    long findFolded(long low, long high, bool backwards) const;
    void select(long start, long end, bool backwards);

    QsciScintilla& m_editor;
    QByteArray m_what;        // UTF-8
    std::u32string m_folded;  // case-folded, when this side does the matching
    bool m_wholeWords = false;
};

}  // namespace lorvane
