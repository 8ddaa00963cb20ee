#pragma once
// Finds placed patterns whose reference designator an earlier pattern line
// already carried, and lists each repeat as a Comps entry at its line.

#include <string>
#include <string_view>

#include "core/LineReader.h"
#include "namelists/NameList.h"

namespace lorvane {

extern const char* const kNoRepetitions;  // "No repetitions"

// The 1-based position of the first occurrence of `piece` in `line` that
// begins at or after the 1-based `start`, or 0. A start below 1 counts as 1;
// a start past the end, an empty piece or an empty line give 0. Bytes are
// compared as they are.
long long PosFrom(std::string_view piece, std::string_view line, long long start);

struct RepeatOutcome {
    bool markerFound = true;  // false: the first line lacks "ACCEL_ASCII"
    int lines = 0;            // lines read
    int repeats = 0;          // entries appended
};

// Appends one entry per repeat to `comps`, in file order, as it reads: the
// entries found before a read failure stay. Stops at a first line without
// the marker.
RepeatOutcome findRepeats(LineReader& input, NameList& comps);
RepeatOutcome findRepeatsInFile(const std::string& path, NameList& comps);

}  // namespace lorvane
