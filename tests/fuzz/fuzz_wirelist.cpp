// The Wire List conversion either completes or stops with the three-part
// report. A complete output is a run of eight-line component blocks followed
// by net blocks "(", name, connections, ")"; names and connections are
// capitalised (no a to z left) and never empty. A stopped pass reports a known
// failure with the section note that belongs to it and the tokenizer's line,
// and what it wrote before stopping is such an output cut inside a net block
// at most, with nothing at all before the component list was found.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "tools/TxtParser.h"
#include "tools/WireListConversion.h"

using namespace lorvane;

namespace {

bool hasLowerAscii(const std::string& s) {
    for (char c : s) {
        if (c >= 'a' && c <= 'z')
            return true;
    }
    return false;
}

bool isLine(const std::string& s) {
    return s.find_first_of("\r\n") == std::string::npos;
}

// A connection: reference "," pin, neither empty (both may hold commas).
bool isConnection(const std::string& s) {
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == ',')
            return true;
    }
    return false;
}

struct Shape {
    bool wellFormed = true;
    bool openNet = false;  // ends inside a net block
    std::size_t components = 0;
    std::size_t nets = 0;
};

Shape shapeOf(const std::vector<std::string>& out) {
    Shape s;
    std::size_t i = 0;
    auto bad = [&s] {
        s.wellFormed = false;
        return s;
    };
    while (i < out.size() && out[i] == "[") {
        if (out.size() - i < 8)
            return bad();
        const std::string& ref = out[i + 1];
        const std::string& pattern = out[i + 2];
        if (ref.empty() || pattern.empty() || out[i + 4].empty() || hasLowerAscii(ref) ||
            hasLowerAscii(pattern) || out[i + 3] != pattern || !out[i + 5].empty() ||
            !out[i + 6].empty() || out[i + 7] != "]")
            return bad();
        i += 8;
        ++s.components;
    }
    while (i < out.size()) {
        if (out[i] != "(" || i + 1 >= out.size())
            return bad();
        const std::string& name = out[i + 1];
        if (name.empty() || hasLowerAscii(name))
            return bad();
        ++s.nets;
        i += 2;
        while (i < out.size() && out[i] != ")") {
            if (!isConnection(out[i]) || hasLowerAscii(out[i]))
                return bad();
            ++i;
        }
        if (i == out.size()) {
            s.openNet = true;
            break;
        }
        ++i;  // ")"
    }
    for (const std::string& line : out) {
        if (!isLine(line))
            return bad();
    }
    return s;
}

struct Failure {
    const char* what;
    const char* note;
};

const Failure kFailures[] = {
    {"Assertion failure (Unit1, line 1061)", "Wrong file header"},
    {kWireListUnexpectedEnd, "No Component section"},
    {"Assertion failure (Unit1, line 1074)", "Error in Component section"},
    {"No WireList section (Unit1, line 1087)", ""},
    {"Assertion failure (Unit1, line 1089)", "Error in WireList section"},
    {"Assertion failure (Unit1, line 1098)", "Error in WireList section"},
    {"Assertion failure (Unit1, line 1110)", "Error in WireList section"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto in = TTxtFileParser::fromMemory(text);
    std::vector<std::string> out;
    std::string report;
    bool done = false;
    try {
        convertWireList(in, [&out](std::string_view line) { out.emplace_back(line); });
        done = true;
    } catch (const FormatError& e) {
        report = e.what();
    } catch (...) {
        FUZZ_CHECK(!"only a refusal of the input may leave the pass");
    }
    Shape shape = shapeOf(out);
    FUZZ_CHECK(shape.wellFormed);

    if (done) {
        FUZZ_CHECK(!shape.openNet);
        FUZZ_CHECK(in.LastResult == rrEof);
        FUZZ_CHECK(text.find("<<< Component List >>>") != std::string_view::npos);
        FUZZ_CHECK(text.find("<<< Wire List >>>") != std::string_view::npos);
        return 0;
    }

    const Failure* failure = nullptr;
    for (const Failure& f : kFailures) {
        std::string expected =
            std::string(f.what) + "\rError in line " + std::to_string(in.Line) + "\r" + f.note;
        if (report == expected)
            failure = &f;
    }
    FUZZ_CHECK(failure != nullptr);
    std::string_view note = failure->note;
    if (note == "Wrong file header" || note == "No Component section")
        FUZZ_CHECK(out.empty());
    if (note == "Error in Component section" || note.empty())
        FUZZ_CHECK(shape.nets == 0);
    return 0;
}
