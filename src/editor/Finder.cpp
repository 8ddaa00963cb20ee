/*
 * Runs one find or replace over byte positions in the editor control's UTF-8 text. searchReplace
 * prepares the pattern, settles the range and then calls find, once for a find and in a loop for a
 * replace. find passes the work to the control or, when letter case is ignored and the pattern has
 * cased letters outside ASCII, to findFolded. Both leave the match in the control's target, so its
 * end is read from there whichever did the search. setPattern has to run before find, and the
 * search flags have to be set before the control searches.
 */
#include "editor/Finder.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lorvane {

const char* Finder::wordCharacters() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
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
    // The control judges whole words by these characters, in its own search and in the check
    // findFolded makes: with '.' among them, SDA is not a whole word inside I2C.SDA.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, static_cast<uintptr_t>(0),
                           wordCharacters());
}

long Finder::send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_editor.SendScintilla(message, wParam, lParam);
}

namespace {

// The character at p (valid UTF-8 as the control holds it) and its length.
char32_t decode(const unsigned char* p, const unsigned char* end, int& length) {
    const unsigned char c = p[0];
    // The lead byte gives the length, 110xxxxx for two bytes and so on. A sequence that would run
    // past `end` counts as one byte, so nothing behind it is read. Example: C3 A9 has length 2 and
    // gives (3 << 6) | 0x29 = E9.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (p + n > end)
        n = 1;
    char32_t u = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < n; ++i)
        u = (u << 6) | (p[i] & 0x3F);
    length = n;
    return u;
}

// Maps one character to exactly one, so that pattern and text can be compared in step.
char32_t fold(char32_t c) {
    return c < 0x80 ? static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c)
                    : QChar::toCaseFolded(c);
}

}  // namespace

void Finder::setPattern(const QString& search, const SearchOptions& options) {
    m_what = search.toUtf8();
    m_wholeWords = options.wholeWords;
    // An empty m_folded is what sends find to the control's search, so it must be cleared before
    // the early return or an earlier pattern would still be looked for.
    m_folded.clear();
    if (options.matchCase)
        return;
    bool otherLetters = false;
    for (char32_t c : search.toUcs4()) {
        // A character that differs from its upper or lower form has letter case: "é" does, "°"
        // does not. One such letter outside ASCII makes this side match the whole pattern.
        if (c >= 0x80 && (QChar::toUpper(c) != c || QChar::toLower(c) != c))
            otherLetters = true;
        m_folded += fold(c);
    }
    if (!otherLetters)
        m_folded.clear();  // the control's own search does it
}

long Finder::find(long from, long to) const {
    // findFolded takes ordered bounds and a direction; the control instead searches backwards when
    // the target's start lies after its end.
    if (!m_folded.empty())
        return findFolded(std::min(from, to), std::max(from, to), from > to);
    send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    return m_editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                  static_cast<uintptr_t>(m_what.size()), m_what.constData());
}

long Finder::findFolded(long low, long high, bool backwards) const {
    // The pointer holds only until the text changes, so it is fetched for each search and not
    // kept.
    const auto* text = static_cast<const unsigned char*>(
        m_editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const unsigned char* end = text + high;
    // Returns the byte position behind a match at `start`, or -1. The end is measured in the text,
    // not taken from the pattern's size, since two forms of a letter can differ in UTF-8 length.
    // Text that runs out at `end` is no match, so a match never reaches beyond the range.
    auto matchAt = [&](long start) -> long {
        const unsigned char* p = text + start;
        for (char32_t want : m_folded) {
            if (p >= end)
                return -1;
            int n = 1;
            if (fold(decode(p, end, n)) != want)
                return -1;
            p += n;
        }
        const long matchEnd = static_cast<long>(p - text);
        if (m_wholeWords &&
            !send(QsciScintillaBase::SCI_ISRANGEWORD, static_cast<unsigned long>(start), matchEnd))
            return -1;
        return matchEnd;
    };
    long start = backwards ? high : low;
    for (;;) {
        // Backwards, step to the previous character before testing, passing over continuation
        // bytes (10xxxxxx) so that `start` rests on a lead byte. The first one tested is the last
        // character before `high`.
        if (backwards) {
            if (start <= low)
                return -1;
            --start;
            while (start > low && (text[start] & 0xC0) == 0x80)
                --start;
        } else if (start >= high) {
            return -1;
        }
        const long matchEnd = matchAt(start);
        if (matchEnd >= 0) {
            send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                 matchEnd);
            return start;
        }
        if (!backwards) {
            int n = 1;
            decode(text + start, end, n);
            start += n;
        }
    }
}

void Finder::select(long start, long end, bool backwards) {
    // SCI_SETSEL puts the caret at its second position and scrolls it into view.
    if (backwards)
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), start);
    else
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

Finder::Count Finder::searchReplace(const QString& search, const QString& replace,
                                    const SearchOptions& options, const Confirm& confirm) {
    using B = QsciScintillaBase;
    setPattern(search, options);
    if (m_what.isEmpty())
        return {};

    const long length = send(B::SCI_GETLENGTH);
    const long caret = send(B::SCI_GETCURRENTPOS);
    long low, high;
    // With nothing selected, selectedOnly has no effect and the other options decide the range.
    const bool inSelection = options.selectedOnly && !send(B::SCI_GETSELECTIONEMPTY);
    if (inSelection) {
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

    // A find ignores the prompt and allOccurrences: one search and one selection. Swapped bounds
    // make it run backwards.
    if (!options.replacing) {
        long start = back ? find(high, low) : find(low, high);
        if (start < 0)
            return {};
        select(start, send(B::SCI_GETTARGETEND), back);
        return {1, 0};
    }

    // A column block is a range on each of its lines, visited in the search
    // direction; the text beside the block on those lines is not its.
    std::vector<std::pair<long, long>> ranges;
    if (inSelection && send(B::SCI_SELECTIONISRECTANGLE)) {
        // The ranges are copied out before the loop because select() replaces the block selection.
        // Sorting makes their order independent of how the control numbers them.
        const long n = send(B::SCI_GETSELECTIONS);
        for (long i = 0; i < n; ++i)
            ranges.emplace_back(send(B::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)),
                                send(B::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)));
        std::sort(ranges.begin(), ranges.end());
        if (back)
            std::reverse(ranges.begin(), ranges.end());
    } else {
        ranges.emplace_back(low, high);
    }

    const QByteArray with = replace.toUtf8();
    bool prompt = options.prompt && confirm;
    Count count;
    long lastStart = -1, lastEnd = -1;
    long shift = 0;  // what the replacements so far moved the ranges after them
    bool stopped = false, cancelled = false;
    m_editor.beginUndoAction();
    for (std::size_t r = 0; r < ranges.size() && !stopped; ++r) {
        low = ranges[r].first + shift;
        high = ranges[r].second + shift;
        while (!stopped) {
            const long start = back ? find(high, low) : find(low, high);
            if (start < 0)
                break;
            const long end = send(B::SCI_GETTARGETEND);
            // Counted before asking, so a cancelled occurrence is in `found` but not in
            // `replaced`.
            ++count.found;
            ReplaceAction action = ReplaceAction::Replace;
            if (prompt) {
                select(start, end, back);
                action = confirm(start, end);
                if (action == ReplaceAction::Cancel) {
                    cancelled = stopped = true;  // the occurrence stays selected
                    break;
                }
                if (action == ReplaceAction::ReplaceAll)
                    prompt = false;
            }
            long after = end;  // the end of the occurrence as it now stands
            if (action != ReplaceAction::Skip) {
                // The target is set anew, as code run by the confirmation may have used it.
                send(B::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
                m_editor.SendScintilla(B::SCI_REPLACETARGET, static_cast<uintptr_t>(with.size()),
                                       with.constData());
                after = start + with.size();
                ++count.replaced;
            }
            lastStart = start;
            lastEnd = after;
            // Go on behind the occurrence, never into the text that replaced it.
            if (back) {
                // The ranges still to come lie before this one, so replacements do not move them
                // and `shift` stays 0.
                high = start;
            } else {
                // Example: in the range 10 to 30, a match at 12 to 15 replaced by 5 bytes gives
                // after = 17, so high becomes 32, shift grows by 2 and the search goes on at 17.
                high += after - end;
                shift += after - end;
                low = after;
            }
            // Without allOccurrences the first occurrence ends the run, even when it was skipped.
            stopped = !options.allOccurrences;
        }
    }
    m_editor.endUndoAction();
    // Selects the last occurrence visited, or the text that replaced it.
    if (lastStart >= 0 && !cancelled)
        select(lastStart, lastEnd, back);
    return count;
}

}  // namespace lorvane
