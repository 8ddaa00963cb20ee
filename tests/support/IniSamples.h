#pragma once
// Settings files and values on which the settings store and QSettings must
// agree: the store's tests check the store against them, and a GUI-side test
// checks QSettings against the same.

#include <optional>
#include <string>
#include <vector>

#include "core/IniText.h"

namespace lorvane::test {

struct IniSample {
    std::string file;
    std::optional<ini::Value> postfix;  // what the file holds for "Postfix"
};

inline std::vector<IniSample> iniSamples() {
    using ini::Value;
    const Value otherType{false, {}};
    auto text = [](const std::string& s) { return Value{true, s}; };
    return {
        {"", std::nullopt},
        {"[General]\nPostfix=AB\n", text("AB")},
        {"Postfix=AB", text("AB")},  // before any section
        {"[Other]\nPostfix=AB\n", std::nullopt},
        {"[%General]\nPostfix=AB\n", std::nullopt},  // a group named General
        {"[General]\npostfix=AB\n", std::nullopt},
        {"[general]\r\n  Postfix \t=  AB \t\r\n", text("AB")},
        {"\xEF\xBB\xBF[General]\nPostfix=AB\n", text("AB")},
        {"; Postfix=XX\n[General]\n;Postfix=XY\nPostfix=AB ; Postfix=XZ\n", text("AB")},
        {"[General]\nPostfix=AB\n[Other]\nx=1\n[General]\nPostfix=CD\n", text("CD")},
        {"[General]\nPostfix=\n", text("")},
        {"[General]\nPostfix=\" A;B \" \n", text(" A;B ")},
        {"[General]\nPostfix=\"A\r\nB\"\nx=1\n", text("A\r\nB")},
        {"[General]\nPostfix=A\\\r\nB\n", text("AB")},
        {"[General]\nPostfix=\\x41\\102\\t\\\"\\\\\\q\n", text("AB\t\"\\")},
        {"[General]\nPostfix=\\x100\n", text("?")},
        {"[General]\nPostfix=A \\\n", text("A ")},
        {"[General]\nPostfix=\xC3\x89\xE2\x82\xAC\xFF\n", text("\xC9??")},
        {"[General]\nPostfix=@@AB\n", text("@AB")},
        {"[General]\nPostfix=@AB\n", text("@AB")},
        {"[General]\nPostfix=@String(A,B)\n", otherType},  // the comma makes a list first
        {"[General]\nPostfix=\"@String(A,B)\"\n", text("A,B")},
        {"[General]\nPostfix=A, B\n", otherType},
        {"[General]\nPostfix=@ByteArray(AB)\n", otherType},
        {"[General]\nPostfix=@Variant(\\0\\0\\0\\x2)\n", otherType},
        {"[General]\nPostfix=@Invalid()\n", otherType},
        {"[General]\nPostfix=@Size(1 2)\n", otherType},
        {"[General]\nPostfix=@Size(1 2 3)\n", text("@Size(1 2 3)")},
    };
}

// Values a store may be given: the postfixes the unique pass stores, and the
// awkward ones for INI text.
inline std::vector<std::string> iniValues() {
    using namespace std::string_literals;
    return {"AA",
            "AZ",
            "ZZ",
            "",
            " A ",
            "A;B",
            "A,B",
            "a=b",
            "@",
            "@@x",
            "@ByteArray(x)",
            "\"q\"",
            "\\",
            "\a\b\f\n\r\t\v\x01\x1F",
            "\0001"s,
            "\001a",
            "\x7F\x80\xC9\xFF"};
}

// Texts of any characters, in UTF-8, as file paths hold them.
inline std::vector<std::string> iniTexts() {
    return {"/home/u/boards/b.pcb",
            "/home/\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD1\x8B/a;b.pcb",  // Cyrillic
            "C:\\Users\\\xC3\x9Cnal\\x=1, y.pcb",
            " \xE4\xB8\xAD\xE6\x96\x87 ",  // CJK, blanks around
            "\xF0\x9F\x98\x80\x01"
            "0"};  // beyond 16 bits, a control, a hex digit
}

}  // namespace lorvane::test
