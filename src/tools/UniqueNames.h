#pragma once
// Gives the originalName of every component definition a two-letter postfix
// from a sequence kept between runs, so that definitions from files treated
// one after the other get different original names.

#include <optional>
#include <string>
#include <string_view>

#include "core/LineReader.h"
#include "core/Message.h"
#include "core/ValueStore.h"
#include "tools/RewriteInPlace.h"

namespace lorvane {

// The name of the stored value that holds the postfix of the last run.
extern const char* const kPostfixValue;  // "Postfix"

// Two capital letters A to Z.
bool isPostfix(std::string_view text);
// The postfix that follows the stored one (AA, AB, ..., ZZ, then AA again);
// "AA" when nothing valid is stored.
std::string postfixAfter(const std::optional<std::string>& stored);
// This run's postfix from the store. Throws Error when the stored value is
// not a string.
std::string nextPostfix(ValueStore& store);

struct UniqueOutcome {
    bool markerFound = true;  // false: the first line lacks "ACCEL_ASCII"
    int lines = 0;            // lines read
    int names = 0;            // originalName values that got the postfix
};

// Copies every line, inserting the postfix into the originalName on the line
// right after each compDef line. Stops at a first line without the marker.
UniqueOutcome insertPostfix(LineReader& input, const LineSink& output, std::string_view postfix);

// The pass over a file, rewritten in place (see rewriteInPlace). The postfix
// is written to `store` (when one is given) once the new text is complete,
// before it replaces the file: a store that fails leaves the file unchanged,
// and a replace that fails puts the stored value back. A first line without
// the marker throws FormatError "It's not PCad ASCII file", with nothing
// written or stored.
UniqueOutcome makeUniqueFile(const std::string& path, const std::string& postfix,
                             ValueStore* store);

// "Information": File "<full path>" was rewritten
Message uniqueDoneMessage(const std::string& path);

}  // namespace lorvane
