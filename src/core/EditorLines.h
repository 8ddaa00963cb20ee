#pragma once
// The editor's own line rules and its file access: a line ends at CR LF, at
// a CR alone and at an LF alone; the file's line-break style is noted when it
// is read and written after every line but the last when it is saved, so a
// file that used one style comes back byte for byte.

#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

enum class LineBreak { CrLf, Cr, Lf };

std::string_view lineBreakBytes(LineBreak style);

// CR alone when the text has CRs but no LFs, LF alone when it has LFs but no
// CRs, CR LF otherwise (both kinds, or no line break at all).
LineBreak noteLineBreak(std::string_view text);

// The text with every line break (CR LF, CR, LF) written in the given style:
// the lines joined with it, every line but the last followed by it.
std::string withLineBreaks(std::string_view text, LineBreak style);

// A file as the editor reads it: its bytes and its noted line-break style.
struct EditorFile {
    std::string bytes;
    LineBreak lineBreak = LineBreak::CrLf;
};

// Reads the whole file; throws IoError "Cannot open file <shownPath>".
EditorFile readEditorFile(const std::string& path, std::string_view shownPath);

// Writes the bytes as the new content of the file. The bytes go to a
// temporary file beside it, which replaces the file only once it was written
// and synced completely, so a failure leaves the old file as it was. Throws
// IoError: "Cannot create file <shownPath>" when the file cannot be created
// (or is write-protected), the file system's text when writing fails.
void writeEditorFile(const std::string& path, std::string_view bytes, std::string_view shownPath);

// A whole number as the go-to-line prompt accepts it: optional blanks around
// an optional sign and decimal digits, within the range of int.
std::optional<int> parseWholeNumber(std::string_view text);

}  // namespace lorvane
