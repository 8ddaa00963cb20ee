#pragma once
// The bytes no new name may hold, found wherever a name enters, and the
// texts that refuse such a name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "namelists/NameList.h"

namespace lorvane {

// A double quote would end the name early once it stands between the quotes
// of a declaration, CR and LF would end its line, Ctrl+Z (26) the whole file
// for every later reading, and a NUL ends the text for every reader that
// takes it as a C string. The position of the first such byte in `name`, or
// npos.
std::size_t findForbiddenByte(std::string_view name);

// The byte in words, since some cannot be shown: "a double quote",
// "a carriage return (CR)", "a line feed (LF)", "a NUL character (code 0)",
// "Ctrl+Z (code 26)".
std::string forbiddenByteName(char byte);

// "Names holding a double quote are not allowed"
std::string forbiddenNameText(char byte);
// "Error in line N\r" and that text, N being the 1-based row of the 0-based
// `row`.
std::string forbiddenNameMessage(std::size_t row, char byte);

// A character typed or pasted that the active code page has no byte for:
// "Code page 1251 has no character U+00E9".
std::string unheldCharacterText(char32_t ch);
// The same for a name at a row: "Error in line N\r" and that text.
std::string unheldCharacterMessage(std::size_t row, char32_t ch);

// Names were refused for a byte they would hold; nothing was changed. The
// text names the row that would have received the first of them, if any.
class ForbiddenNameError : public FormatError {
  public:
    ForbiddenNameError(std::optional<std::size_t> row, char byte)
        : FormatError(row ? forbiddenNameMessage(*row, byte) : forbiddenNameText(byte)),
          m_byte(byte) {}
    char byte() const { return m_byte; }

  private:
    char m_byte;
};

// The first entry, lists that Save writes in tab order, whose new name was
// changed (it differs from the old one) and holds a forbidden byte. A name the file
// itself declares is written back as it stood, so it is never refused.
struct ForbiddenName {
    ListKind list;
    std::size_t row;  // 0-based
    char byte;
};
std::optional<ForbiddenName> findForbiddenName(const NameLists& lists);

}  // namespace lorvane
