#pragma once
// The rewrite: every line of a file with the names of the renaming table.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LineReader.h"
#include "namelists/RenameTable.h"

namespace lorvane {

// Replaces, on one line, the name after the first keyword of each group that
// occurs in it (groups in order, each on the line as the earlier ones left
// it). A keyword whose name has no closing quote changes nothing. Returns
// the line itself when nothing changed, else `scratch` holding the new line.
// A line that is the text of `scratch` itself is changed in place.
std::string_view rewriteLine(std::string_view line, const QuoteCursor& quotes,
                             const Renamings& renamings, LongText& scratch);
// Every line of the input, rewritten, each followed by LF where the input's
// first line end is a lone LF and by CR LF otherwise.
void rewrite(LineReader& in, LineWriter& out, const Renamings& renamings);

// What a rewrite shows of the lines it reads to a caller that learns from
// them whether the new text may be kept, so that the file is read once:
// firstLine() gets the first line, line() each line that holds one of
// `keywords` or a keyword the renamings look for (and the first line), in
// no set order. Both are called on the threads that read the lines, before
// the lines are rewritten; what they throw ends the rewrite. Lines after a
// Ctrl+Z that ended the input may be shown too; the rewrite then refuses
// them as text after the mark, unless they are only line ends.
struct RewriteWatch {
    std::vector<std::string_view> keywords;
    std::function<void(std::string_view line)> firstLine;
    std::function<void(std::string_view line, const QuoteCursor& quotes)> line;
};

// The same for the file at `path`. A large file is rewritten in byte ranges
// side by side and written in order; `parts` (0: chosen by the file's size)
// changes nothing in the output. Throws IoError, and FormatError for a file
// with text after a Ctrl+Z, which the rewrite would drop.
void rewriteFile(const std::string& path, LineWriter& out, const Renamings& renamings,
                 std::size_t parts = 0, const RewriteWatch* watch = nullptr);
// The same in memory, for tests and fuzzing; text after a Ctrl+Z is left
// out here, not refused.
std::string rewriteText(std::string_view input, const Renamings& renamings);

}  // namespace lorvane
