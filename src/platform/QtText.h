#pragma once
// Conversions between core's 8-bit strings and Qt's text, at the edges only.

#include <QString>
#include <string>
#include <string_view>

namespace lorvane {

// Names and message texts: through the active code page.
QString toQString(std::string_view bytes);
std::string fromQString(const QString& text);
// A message text for the screen: the bare CR that separates its lines
// becomes a line break.
QString toDisplayText(std::string_view bytes);

// File paths: UTF-8 on Windows, the file system's own encoding elsewhere.
QString pathToQString(const std::string& path);
std::string pathFromQString(const QString& path);

}  // namespace lorvane
