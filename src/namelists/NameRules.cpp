/*
 * Finds bytes that a new name may not hold and words the messages that refuse them. One table
 * decides which bytes are forbidden, and both the check of a single name and the search through
 * the lists go through it. The message builders share the row prefix, so a refusal reads the same
 * with or without a row.
 */
#include "namelists/NameRules.h"

#include <array>
#include <cstdio>

#include "core/Codepage.h"

namespace lorvane {

namespace {

// One look-up per byte: a paste checks every byte of every line.
constexpr std::array<bool, 256> kForbidden = [] {
    std::array<bool, 256> table{};
    for (char c : {'"', '\r', '\n', '\0', '\x1A'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

std::string rowPrefix(std::size_t row) {
    return "Error in line " + std::to_string(row + 1) + "\r";
}

}  // namespace

std::size_t findForbiddenByte(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (kForbidden[static_cast<unsigned char>(name[i])])
            return i;
    }
    return std::string_view::npos;
}

std::string forbiddenByteName(char byte) {
    // A byte added to the table without a case here is still reported, by its code.
    switch (byte) {
        case '"':
            return "a double quote";
        case '\r':
            return "a carriage return (CR)";
        case '\n':
            return "a line feed (LF)";
        case '\0':
            return "a NUL character (code 0)";
        case '\x1A':
            return "Ctrl+Z (code 26)";
        default:
            return "the character with code " + std::to_string(static_cast<unsigned char>(byte));
    }
}

std::string forbiddenNameText(char byte) {
    return "Names holding " + forbiddenByteName(byte) + " are not allowed";
}

std::string forbiddenNameMessage(std::size_t row, char byte) {
    return rowPrefix(row) + forbiddenNameText(byte);
}

std::string unheldCharacterText(char32_t ch) {
    // Room for "U+", up to eight hex digits and the closing NUL.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    return "Code page " + std::to_string(activeCodepage().id()) + " has no character " + code;
}

std::string unheldCharacterMessage(std::size_t row, char32_t ch) {
    return rowPrefix(row) + unheldCharacterText(ch);
}

std::optional<ForbiddenName> findForbiddenName(const NameLists& lists) {
    for (ListKind kind : kAllLists) {
        // Definition names are not written by Save, so they cannot block it.
        if (!isRewritten(kind))
            continue;
        const auto& entries = lists[kind].entries();
        for (std::size_t r = 0; r < entries.size(); ++r) {
            const Entry& e = entries[r];
            std::size_t at = findForbiddenByte(e.newName);
            // The position is tested first, so the two names are compared only when a forbidden
            // byte was found.
            if (at != std::string::npos && e.newName != e.oldName)
                return ForbiddenName{kind, r, e.newName[at]};
        }
    }
    return std::nullopt;
}

}  // namespace lorvane
