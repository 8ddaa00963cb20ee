#pragma once
// Collects the names a P-CAD ASCII file declares into the seven lists.

#include <string>

#include "core/LineReader.h"
#include "namelists/NameList.h"

namespace lorvane {

struct ScanOutcome {
    bool markerFound = true;  // false: the first line lacks "ACCEL_ASCII"
    int lines = 0;            // lines read
};

// Appends one entry per declaring line to the end of its list; entries found
// before an I/O error stay. The lists are not sorted here.
ScanOutcome scan(LineReader& reader, NameLists& lists);
ScanOutcome scanFile(const std::string& path, NameLists& lists);
// How scanFile reads a large file: in `parts` byte ranges side by side. The
// lists and the outcome are those of reading it in one pass, whatever the
// number of parts.
ScanOutcome scanFileInParts(const std::string& path, NameLists& lists, std::size_t parts);

// The scan's keywords in the order they are tried, and the list of each.
ListKind scanKeywordList(int index);
extern const char* const kNotPcadAscii;  // "It's not PCad ASCII file"

}  // namespace lorvane
