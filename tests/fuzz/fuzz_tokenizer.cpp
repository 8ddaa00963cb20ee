// The netlist tokenizer over memory. The first byte chooses the order of
// GetToken and GetRestOfLine calls, the rest is the text. Checked for every
// call: a token comes from the current line only, holds no line-end byte and
// holds a blank only when it began with a double quote; the rest of a line is
// the bytes up to the line end with the trimming rule applied; Line counts the
// line ends consumed and GetToken never changes it; after rrEof every call
// gives empty text and rrEof. Reading the text by rests of lines alone gives
// its lines, trimmed, split by the tokenizer's own line-end rule.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tools/TxtParser.h"

using namespace lorvane;

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimmed(std::string_view s) {
    auto keep = [](char c) { return static_cast<unsigned char>(c) > 32; };
    std::size_t b = 0, e = s.size();
    while (b < e && !keep(s[b]))
        ++b;
    while (e > b && !keep(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// Where the line end at i stops: CR LF is one line end, CR or LF alone one.
std::size_t afterLineEnd(std::string_view text, std::size_t i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

// The lines as the tokenizer's rule splits them, and the number of line ends.
std::vector<std::string_view> splitLines(std::string_view text, int& lineEnds) {
    std::vector<std::string_view> lines;
    lineEnds = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!isLineEnd(text[i])) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        ++lineEnds;
        i = start = afterLineEnd(text, i);
    }
    lines.push_back(text.substr(start));
    return lines;
}

void checkToken(std::string_view text, long long p0, long long p1, const std::string& token,
                TReadResult result) {
    FUZZ_CHECK(p1 >= p0);
    std::string_view read =
        text.substr(static_cast<std::size_t>(p0), static_cast<std::size_t>(p1 - p0));
    // It never moves past the line end, and the token is made of bytes it read.
    FUZZ_CHECK(read.find_first_of("\r\n") == std::string_view::npos);
    FUZZ_CHECK(token.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(read.find(token) != std::string_view::npos);
    std::size_t first = static_cast<std::size_t>(p0);
    while (first < text.size() && isBlank(text[first]))
        ++first;
    bool quoted = first < text.size() && text[first] == '"';
    if (token.find_first_of(" \t") != std::string::npos)
        FUZZ_CHECK(quoted);
    switch (result) {
        case rrEol:
            // Stepped back: the next read meets the same line end.
            FUZZ_CHECK(static_cast<std::size_t>(p1) < text.size() &&
                       isLineEnd(text[static_cast<std::size_t>(p1)]));
            break;
        case rrEof:
            FUZZ_CHECK(static_cast<std::size_t>(p1) == text.size());
            break;
        case rrChar:
            // Ended by a blank or by a closing quote, both consumed.
            FUZZ_CHECK(p1 > p0);
            FUZZ_CHECK(isBlank(text[static_cast<std::size_t>(p1 - 1)]) ||
                       (quoted && text[static_cast<std::size_t>(p1 - 1)] == '"'));
            if (token.empty())
                FUZZ_CHECK(quoted && read.size() >= 2 && read.substr(read.size() - 2) == "\"\"");
            break;
        default:
            FUZZ_CHECK(false);
    }
}

void checkRest(std::string_view text, long long p0, long long p1, const std::string& rest,
               TReadResult result) {
    FUZZ_CHECK(p1 >= p0);
    std::string_view read =
        text.substr(static_cast<std::size_t>(p0), static_cast<std::size_t>(p1 - p0));
    std::size_t end = read.find_first_of("\r\n");
    if (result == rrEol) {
        FUZZ_CHECK(end != std::string_view::npos);
        FUZZ_CHECK(afterLineEnd(text, static_cast<std::size_t>(p0) + end) ==
                   static_cast<std::size_t>(p1));
    } else {
        FUZZ_CHECK(result == rrEof);
        FUZZ_CHECK(end == std::string_view::npos);
        FUZZ_CHECK(static_cast<std::size_t>(p1) == text.size());
    }
    FUZZ_CHECK(rest == trimmed(read.substr(0, end)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned pattern = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    int lineEnds = 0;
    std::vector<std::string_view> lines = splitLines(text, lineEnds);

    // Mixed calls in the chosen order; after a GetToken that met the line end
    // the next call reads the rest of the line, as a user would.
    auto p = TTxtFileParser::fromMemory(text);
    int consumed = 0;
    bool mustRest = false;
    std::size_t calls = 0;
    const std::size_t maxCalls = 2 * text.size() + 4;
    while (p.LastResult != rrEof) {
        FUZZ_CHECK(calls++ <= maxCalls);
        long long p0 = p.Stream->position();
        int line = p.Line;
        bool token = !mustRest && ((pattern >> (calls % 8)) & 1u);
        if (token) {
            std::string t = p.GetToken();
            FUZZ_CHECK(t == p.Token);
            FUZZ_CHECK(p.Line == line);
            checkToken(text, p0, p.Stream->position(), t, p.LastResult);
            mustRest = p.LastResult == rrEol;
        } else {
            std::string r = p.GetRestOfLine();
            FUZZ_CHECK(r == p.Token);
            checkRest(text, p0, p.Stream->position(), r, p.LastResult);
            if (p.LastResult == rrEol)
                ++consumed;
            FUZZ_CHECK(p.Line == line + (p.LastResult == rrEol ? 1 : 0));
            mustRest = false;
        }
        FUZZ_CHECK(p.Line == 1 + consumed);
    }
    // Every line end was consumed, since only GetRestOfLine moves past one.
    FUZZ_CHECK(p.Line == 1 + lineEnds);
    for (int i = 0; i < 4; ++i) {
        std::string t = (pattern >> i) & 1u ? p.GetToken() : p.GetRestOfLine();
        FUZZ_CHECK(t.empty() && p.LastResult == rrEof && p.Line == 1 + lineEnds);
    }

    // Rests of lines alone: the lines of the text, trimmed, one per call.
    auto q = TTxtFileParser::fromMemory(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(q.GetRestOfLine() == trimmed(lines[i]));
        FUZZ_CHECK(q.LastResult == (i + 1 < lines.size() ? rrEol : rrEof));
    }
    FUZZ_CHECK(q.Line == 1 + lineEnds);
    return 0;
}
