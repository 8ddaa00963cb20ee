#pragma once
// The text of the settings file, read and changed by the rules QSettings
// reads it with, so that a value either of them stores carries over to the
// other. Only entries of the root section ("[General]") are looked at; keys
// are plain (letters, digits, '_', '-', '.') and compared case-sensitively.
//
// Written by hand: QSettings' INI dialect (C-style escapes, quoted runs that
// may span lines, "@" type tags, commas making lists) is its own, and the
// general INI libraries neither read it the same way nor keep the rest of a
// file byte for byte when one value changes.

#include <optional>
#include <string>
#include <string_view>

namespace lorvane::ini {

// A value found in the text. QSettings reads some values as another type
// than a string (a list, a byte array, a serialised variant); those have
// no text here.
struct Value {
    bool isString = true;
    // One byte per character (Latin-1), '?' standing for any other; or, from
    // findText, UTF-8.
    std::string text;
    bool operator==(const Value&) const = default;
};

// The value of the last entry of key in the root section, or nothing.
std::optional<Value> find(std::string_view text, std::string_view key);
// The same with the value's text in UTF-8, for values of any characters.
std::optional<Value> findText(std::string_view text, std::string_view key);

// The text with key's value set to value (one byte per character): the last
// entry of key in the root section changed in place, else a new entry after
// the root section's last line, else a new root section at the start. Every
// other byte stays as it was; a new line ends like the text's first line.
std::string withValue(std::string_view text, std::string_view key, std::string_view value);
// The same for a value given in UTF-8.
std::string withText(std::string_view text, std::string_view key, std::string_view utf8);

// The text without key's entries in the root section, each with the rest of
// its line and its line break. Every other byte stays as it was.
std::string withoutValue(std::string_view text, std::string_view key);

}  // namespace lorvane::ini
