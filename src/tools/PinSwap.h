#pragma once
// Rebuilds the pin lines of component definitions with swap equivalences
// and makes a zero part count one, rewriting the file in place.

#include <optional>
#include <string>
#include <string_view>

#include "core/LineReader.h"
#include "core/Message.h"
#include "tools/RewriteInPlace.h"

namespace lorvane {

// A 32-bit signed number as the pass reads it: leading blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, nothing after
// them. Out of range, empty or anything else: nothing.
std::optional<int> readPcadInteger(std::string_view text);

struct PinSwapOutcome {
    int lines = 0;       // lines written
    int pinLines = 0;    // pin lines rebuilt
    int partCounts = 0;  // zero part counts made one
};

// Copies every line, rebuilt where needed. A line that fails a check throws
// FormatError with its line number; what was written so far stays written.
PinSwapOutcome makeSwapable(LineReader& input, const LineSink& output);

// The pass over a file, rewritten in place (see rewriteInPlace). A failed
// check leaves the file unchanged and nothing beside it.
PinSwapOutcome makeSwapableFile(const std::string& path);

// "Info": File "<name>"\rwas rewritten.
Message pinSwapDoneMessage(const std::string& path);

}  // namespace lorvane
