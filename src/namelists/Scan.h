#pragma once
// Collects the names a P-CAD ASCII file declares into the seven lists.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentStamp.h"
#include "core/LineReader.h"
#include "namelists/NameList.h"

namespace lorvane {

struct ScanOutcome {
    bool markerFound = true;  // false: the first line lacks "ACCEL_ASCII"
    int lines = 0;            // lines read
    // For a file: the stamp of the very bytes the lists were made from, so
    // that a save can tell whether the file still holds them.
    std::optional<ContentStamp> content;
};

// Appends one entry per declaring line to the end of its list; entries found
// before an I/O error stay. The lists are not sorted here.
ScanOutcome scan(LineReader& reader, NameLists& lists);
// A large file is read in byte ranges side by side; `parts` (0: chosen by
// the file's size) changes nothing in the lists or the outcome. Without
// `stamp` the outcome has no content stamp, which costs a little time and
// only a save needs.
ScanOutcome scanFile(const std::string& path, NameLists& lists, std::size_t parts = 0,
                     bool stamp = true);

// The same into lists that are emptied first, each list in the order its
// sort key gives (see sortList), as if sorted after the scan; entries found
// before an I/O error stay, in that order.
ScanOutcome loadFile(const std::string& path, NameLists& lists, bool stamp = true,
                     std::size_t parts = 0);

// The entries of every list, lists in tab order, each list ordered by the
// sort key `key` (1, -1, 2 or -2; new names are the old ones here), handed
// to `format`, which adds their text to a piece. Pieces are made side by
// side and given to `write` in order, a few at a time, so that the whole
// text is never held. Nothing is written for a file that lacks the marker
// or fails to be read (the failure is thrown). Without a content stamp.
// `edge`, where given, adds a list's head to the piece that holds its first
// entry, before that entry, and its tail to the piece that holds its last
// entry, after it; an empty list has both on one piece of its own.
using EntryFormat =
    std::function<void(std::string& piece, ListKind list, std::string_view name, int line)>;
using ListEdge = std::function<void(std::string& piece, ListKind list, bool head)>;
ScanOutcome scanFileInOrder(const std::string& path, int key, const EntryFormat& format,
                            const std::function<void(std::string_view)>& write,
                            const ListEdge& edge = {});

// The declarations of the file, handed to found(part, list, name, line) on
// the threads that read the file's parts side by side; `line` counts from
// 1 at the part's first line. The line where each part starts, less one,
// goes into partLines (the part's first line is partLines[part] + 1), for
// the parts up to the last one read: one that failed, met a Ctrl+Z or found
// no marker ends the input. The declarations of parts after it may have
// been handed over too and are to be ignored. The parts are read on
// sideThreads(): this reading goes on while the file's new text is written.
using DeclarationSink =
    std::function<void(std::size_t part, ListKind list, std::string_view name, int line)>;
ScanOutcome scanDeclarations(const std::string& path, bool stamp, const DeclarationSink& found,
                             std::vector<int>& partLines);

// The declaration `line` makes, as the scan finds it, with the quotes of
// the line: false when it makes none.
bool declarationIn(std::string_view line, const QuoteCursor& quotes, ListKind& list,
                   std::string_view& name);
// The keywords of the lines that may declare a name.
std::vector<std::string_view> declarationKeywords();

// The scan's keywords in the order they are tried, and the list of each.
ListKind scanKeywordList(int index);
extern const char* const kNotPcadAscii;  // "It's not PCad ASCII file"

}  // namespace lorvane
