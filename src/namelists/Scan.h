#pragma once
// Collects the names a P-CAD ASCII file declares into the seven lists.

#include <optional>
#include <string>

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

// The scan's keywords in the order they are tried, and the list of each.
ListKind scanKeywordList(int index);
extern const char* const kNotPcadAscii;  // "It's not PCad ASCII file"

}  // namespace lorvane
