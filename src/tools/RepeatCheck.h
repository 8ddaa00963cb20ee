#pragma once
// Finds placed patterns whose reference designator an earlier pattern line
// already carried, and lists each repeat as a Comps entry at its line.

#include <string>
#include <string_view>

#include "core/LineReader.h"
#include "namelists/NameList.h"

namespace lorvane {

extern const char* const kNoRepetitions;  // "No repetitions"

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
