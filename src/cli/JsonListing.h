#pragma once
// The listings of scan and repeats as JSON, for scripts: the file, the code
// page its names were read in, and for each list its entries.

#include <span>
#include <string>
#include <string_view>

#include "namelists/NameList.h"

namespace lorvane::cli {

// True when the name's text, decoded from the code page, gives its bytes
// back once encoded through the code page again by any reader: when no
// byte decodes to a control character (C0, DEL, C1). Bytes the code page
// leaves undefined decode to the C1 control of their value, and the text of
// a C0 or C1 control is not one a reader can be trusted to keep or to map
// back (many drop it, or take it for the undefined byte's "?").
bool roundTrips(std::string_view name);

// Writes {"file": FILE, "codepage": N, "lists": {LIST: [ENTRY, ...], ...}}
// to stdout, the lists in the order given, each entry
// {"list": LIST, "line": N, "name": TEXT} in the list's order, with
// "bytes": BASE64 (the name's bytes) added where the text does not round
// trip. Text that is not valid UTF-8 (a FILE given in another encoding) is
// written with U+FFFD in place of the bytes that are not.
void writeJsonListing(const std::string& file, const NameLists& lists,
                      std::span<const ListKind> kinds);

}  // namespace lorvane::cli
