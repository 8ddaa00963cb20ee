#pragma once
// What lorvane-cli prints: results on stdout, messages on stderr, and the
// exit code each kind of failure ends the program with.

#include <algorithm>
#include <charconv>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/Command.h"
#include "core/Error.h"

namespace lorvane::cli {

// A message text with each bare CR printed as a line break, then a newline.
void printMessage(std::ostream& out, const std::string& text);
// Results go to stdout through these two. A write that fails ends the
// command as runReported() says; a closed pipe ends it the way it ends any
// Unix tool (main() sees to that).
// `report`: the message printResult() is to print after them, which goes to
// stderr instead should these fail.
void writeResults(std::string_view bytes, const std::string& report = {});
// A message, as printMessage() prints it, on stdout at once: should that
// fail, the message goes to stderr after the failure.
void printResult(const std::string& text);
// Runs a command body, each failure with its text on stderr: an I/O error
// (and running out of memory) exits 3, any other refusal of the input 2,
// and an exception that is no refusal of ours is a bug of the program.
// Results that could not all be written to stdout exit 3 too, with
// "Cannot write the results: <reason>".
Exit runReported(const std::function<Exit()>& body);

// Rethrows `e`, an I/O error met while reading `file` and being handled now,
// with the file's name after its text unless the text already names it:
// "File not found: \"gone.pcb\"", the path as the user gave it.
[[noreturn]] void throwNamingFile(const std::string& file, const IoError& e);

// A number's decimal digits, for a listing's line numbers.
class Digits {
  public:
    explicit Digits(int value)
        : m_length(static_cast<std::size_t>(
              std::to_chars(m_text, m_text + sizeof m_text, value).ptr - m_text)) {}
    std::string_view view() const { return {m_text, m_length}; }

  private:
    char m_text[16];
    std::size_t m_length;
};

// Appends the pieces (texts and single characters) to `out` with one growth
// of it: a listing's entries, one for every name of a board, are made so
// rather than field by field.
inline std::size_t pieceSize(char) {
    return 1;
}
inline std::size_t pieceSize(std::string_view text) {
    return text.size();
}
inline char* putPiece(char* at, char c) {
    *at = c;
    return at + 1;
}
inline char* putPiece(char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
}
template <class... Pieces>
void appendPieces(std::string& out, const Pieces&... pieces) {
    const std::size_t at = out.size();
    out.resize(at + (pieceSize(pieces) + ...));
    char* p = out.data() + at;
    ((p = putPiece(p, pieces)), ...);
}

// Runs a step that reads `file`, naming it in any I/O error as
// throwNamingFile() does. Whatever else the step touches must name itself
// in its errors (as the writes of a save do), or they would be told as
// errors of `file`.
template <class Step>
auto readingFile(const std::string& file, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const IoError& e) {
        throwNamingFile(file, e);
    }
}

}  // namespace lorvane::cli
