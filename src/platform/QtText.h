#pragma once
// Conversions between core's 8-bit strings and Qt's text, at the edges only.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// Names and message texts: through the active code page.
QString toQString(std::string_view bytes);
// A character the code page lacks becomes "?": for texts that are only shown.
std::string fromQString(const QString& text);

// Text the user typed or pasted, in the active code page: the bytes of the
// characters before the first one the page lacks (all of them when it lacks
// none), and that character.
struct CodepageBytes {
    std::string bytes;
    std::optional<char32_t> unheld;
};
CodepageBytes toCodepageBytes(const QString& text);

// A message text for the screen: the bare CR that separates its lines
// becomes a line break.
QString toDisplayText(std::string_view bytes);

// File paths: UTF-8 on Windows, the file system's own encoding elsewhere.
QString pathToQString(const std::string& path);
std::string pathFromQString(const QString& path);

}  // namespace lorvane
