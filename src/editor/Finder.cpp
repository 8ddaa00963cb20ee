#include "editor/Finder.h"

#include <Qsci/qsciscintilla.h>

#include <string>

namespace lorvane {

const char* Finder::wordCharacters() {
    static const std::string chars = [] {
        std::string s;
        for (char c = '!'; c <= '~'; ++c) {
            if (c != '"' && c != '(' && c != ')')
                s += c;
        }
        return s;
    }();
    return chars.c_str();
}

Finder::Finder(QsciScintilla& editor) : m_editor(editor) {
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, static_cast<uintptr_t>(0),
                           wordCharacters());
}

long Finder::send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_editor.SendScintilla(message, wParam, lParam);
}

long Finder::find(const QByteArray& text, long from, long to) const {
    send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    return m_editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                  static_cast<uintptr_t>(text.size()), text.constData());
}

void Finder::select(long start, long end, bool backwards) {
    // SCI_SETSEL puts the caret at its second position and scrolls it into view.
    if (backwards)
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), start);
    else
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

int Finder::searchReplace(const QString& search, const QString& replace,
                          const SearchOptions& options, const Confirm& confirm) {
    using B = QsciScintillaBase;
    const QByteArray what = search.toUtf8();
    if (what.isEmpty())
        return 0;

    const long length = send(B::SCI_GETLENGTH);
    const long caret = send(B::SCI_GETCURRENTPOS);
    long low, high;
    if (options.selectedOnly && !send(B::SCI_GETSELECTIONEMPTY)) {
        low = send(B::SCI_GETSELECTIONSTART);
        high = send(B::SCI_GETSELECTIONEND);
    } else if (options.entireScope) {
        low = 0;
        high = length;
    } else if (options.backwards) {
        low = 0;
        high = caret;
    } else {
        low = caret;
        high = length;
    }
    int flags = 0;
    if (options.matchCase)
        flags |= B::SCFIND_MATCHCASE;
    if (options.wholeWords)
        flags |= B::SCFIND_WHOLEWORD;
    send(B::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    const bool back = options.backwards;

    if (!options.replacing) {
        long start = back ? find(what, high, low) : find(what, low, high);
        if (start < 0)
            return 0;
        select(start, send(B::SCI_GETTARGETEND), back);
        return 1;
    }

    const QByteArray with = replace.toUtf8();
    bool prompt = options.prompt && confirm;
    int count = 0;
    long lastStart = -1, lastEnd = -1;
    bool cancelled = false;
    m_editor.beginUndoAction();
    for (;;) {
        const long start = back ? find(what, high, low) : find(what, low, high);
        if (start < 0)
            break;
        const long end = send(B::SCI_GETTARGETEND);
        ++count;
        ReplaceAction action = ReplaceAction::Replace;
        if (prompt) {
            select(start, end, back);
            action = confirm(start, end);
            if (action == ReplaceAction::Cancel) {
                cancelled = true;  // the occurrence stays selected
                break;
            }
            if (action == ReplaceAction::ReplaceAll)
                prompt = false;
        }
        long after = end;  // the end of the occurrence as it now stands
        if (action != ReplaceAction::Skip) {
            send(B::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
            m_editor.SendScintilla(B::SCI_REPLACETARGET, static_cast<uintptr_t>(with.size()),
                                   with.constData());
            after = start + with.size();
        }
        lastStart = start;
        lastEnd = after;
        // Go on behind the occurrence, never into the text that replaced it.
        if (back) {
            high = start;
        } else {
            high += after - end;
            low = after;
        }
        if (!options.allOccurrences)
            break;
    }
    m_editor.endUndoAction();
    if (lastStart >= 0 && !cancelled)
        select(lastStart, lastEnd, back);
    return count;
}

}  // namespace lorvane
