#pragma once
// The listings of scan and repeats as JSON, for scripts: the file, the code
// page its names were read in, and for each list its entries.

#include <span>
#include <string>
#include <string_view>

#include "namelists/NameList.h"

namespace lorvane::cli {

// The listing is {"file": FILE, "codepage": N, "lists": {LIST: [ENTRY, ...],
// ...}}, each entry {"list": LIST, "line": N, "name": TEXT}, the name decoded
// from the active code page, with "bytes": BASE64 (the name's bytes) added
// where that text holds a control character (C0, DEL, C1), which a reader
// may not give back as the same bytes. Text that is not valid UTF-8 (a FILE
// given in another encoding) is written with U+FFFD in place of the bytes
// that are not.
//
// Its text can be made in pieces, out of order, each of the parts below
// appended to the end of a piece: the listing's head, then for each list
// its head, its entries and its tail, then the listing's tail.
void appendJsonHead(std::string& out, const std::string& file);
// `first`: the list comes first in the listing (no comma before it).
void appendJsonListHead(std::string& out, ListKind list, bool first);
// An entry takes the comma that parts it from the one before unless `out`
// ends with its list's head: a piece holds its list's head only when it
// holds the list's first entry too.
void appendJsonEntry(std::string& out, ListKind list, std::string_view name, int line);
void appendJsonListTail(std::string& out);
void appendJsonTail(std::string& out);

// The listing of the lists given, in that order, each in its own order, to
// stdout.
void writeJsonListing(const std::string& file, const NameLists& lists,
                      std::span<const ListKind> kinds);

}  // namespace lorvane::cli
