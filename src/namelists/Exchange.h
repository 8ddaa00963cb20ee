#pragma once
// Whole-list exchange as plain text: the list text put on the clipboard or
// written to the temporary file, and the paste that reads lines back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Message.h"
#include "namelists/NameList.h"

namespace lorvane {

// The temporary file "Edit whole list" writes into the folder for temporary files.
inline constexpr const char* kListFileName = "lorvane_ncp_temp.txt";

inline constexpr const char* kLineCountError =
    "Number of lines are different in list and in clipboard";
// That text and both figures: "...\rThe list has 3 lines, the clipboard 4".
std::string lineCountMessage(std::size_t entries, std::size_t lines);

// The new names of all entries in display order, each followed by CR LF.
std::string listText(const NameList& list);
// Writes the list text to a new (or emptied) file; throws IoError.
void writeListFile(const NameList& list, const std::string& path);

// Pasted text split into lines: a line ends at CR LF, a lone CR or a lone
// LF; a break at the very end starts no further line; the text ends at its
// first NUL. The views point into text.
std::vector<std::string_view> splitPastedLines(std::string_view text);
// The 0-based line on which a character right after `text` would be pasted,
// or nothing when the text ended before it (at a NUL).
std::optional<std::size_t> pastedLineAfter(std::string_view text);

// Replaces the new names row by row with the lines. A count that differs
// from the list's is reported through ask and changes nothing (false), as
// does the first line that holds a byte no name may hold. Otherwise every
// new name is emptied first; a line that some entry already holds (letter
// case aside) is reported with its line number: refused in Nets and Comps,
// asked Yes/No/Cancel in the other lists, where only Yes inserts it and
// Cancel skips just that line.
bool pasteLines(NameList& list, const std::vector<std::string_view>& lines, const Ask& ask);

}  // namespace lorvane
