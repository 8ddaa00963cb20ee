/*
 * Copies a text line by line, rebuilding the lines that hold a compPin entry and turning a zero
 * numParts into one. makeSwapableFile runs makeSwapable inside rewriteInPlace, which supplies the
 * reader and the sink. makeSwapable keeps the running pin index and hands pin lines to
 * rebuiltPinLine, which picks out the old values with valueAfter and readPcadInteger. Pins are
 * numbered by their place in an unbroken run of pin lines, so the order of lines matters.
 */
#include "tools/PinSwap.h"

#include <cstdint>

#include "core/Error.h"
#include "core/Text.h"
#include "tools/RewriteInPlace.h"

namespace lorvane {

namespace {

constexpr std::string_view kPinKey = "(compPin \"";
constexpr std::string_view kPinEqKey = "(pinEq ";
constexpr std::string_view kPinNameKey = "(pinName \"";
constexpr std::string_view kPinTypeKey = "(pinType ";
constexpr std::string_view kPartCountKey = "(numParts ";

// The value after the first occurrence of `key`, up to the next `close`. A
// value whose closing character is missing runs to the end of the line.
std::optional<std::string_view> valueAfter(std::string_view line, std::string_view key,
                                           char close) {
    std::size_t pos = line.find(key);
    if (pos == std::string_view::npos)
        return std::nullopt;
    std::size_t start = pos + key.size();
    std::size_t end = line.find(close, start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

[[noreturn]] void fail(const char* pattern, int line) {
    throw FormatError(formatMessage(pattern, line));
}

std::string rebuiltPinLine(std::string_view line, int lineNumber, int pinIndex) {
    // The dereference relies on makeSwapable having found kPinKey in this line.
    std::string_view pinName = *valueAfter(line, kPinKey, '"');
    if (pinName.empty())
        fail("Illegal CompPin name in line %d", lineNumber);
    auto eqText = valueAfter(line, kPinEqKey, ')');
    if (!eqText)
        fail("Can't find PinEq string in line %d", lineNumber);
    auto eq = readPcadInteger(*eqText);
    if (!eq)
        fail("Can't convert PinEq value in line %d", lineNumber);
    // A missing pinName and an empty one both fall back to the pin's own name.
    std::string_view symbolName = valueAfter(line, kPinNameKey, '"').value_or("");
    if (symbolName.empty())
        symbolName = pinName;
    auto pinType = valueAfter(line, kPinTypeKey, ')');

    // Written afresh: apart from the values read above, whatever the old line held is dropped.
    std::string out = "    (compPin \"";
    out += pinName;
    out += "\" (pinName \"";
    out += symbolName;
    out += "\") (partNum 1) (symPinNum ";
    out += std::to_string(pinIndex);
    out += ") (gateEq 1) (pinEq ";
    // The third pin of a run gets pinEq 3 if it had 0 or more; a negative value such as -1 is
    // kept.
    out += std::to_string(*eq >= 0 ? pinIndex : *eq);
    out += ") ";
    if (pinType) {
        out += "(pinType ";
        out += *pinType;
        out += ") ";
    }
    out += ')';
    return out;
}

}  // namespace

std::optional<int> readPcadInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Refuses empty text, and a sign or "$" with nothing after it.
    if (i == text.size())
        return std::nullopt;
    constexpr std::int64_t limit = std::int64_t{1} << 31;  // the magnitude of INT32_MIN
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value is at most 2^31 before the next step and cannot
        // overflow 64 bits, however long the text.
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // The loop lets 2^31 through so that -2147483648 can be read; without the minus sign it is
    // refused here.
    if (value >= limit)
        return std::nullopt;
    return static_cast<int>(value);
}

PinSwapOutcome makeSwapable(LineReader& input, const LineSink& output) {
    PinSwapOutcome outcome;
    int pinIndex = 0;
    std::string line;
    while (input.next(line)) {
        int number = ++outcome.lines;
        // Text files never hold a zero byte; rewriting anything else line by
        // line would mangle it.
        if (line.find('\0') != std::string::npos)
            fail("Not a text file: zero byte in line %d", number);
        if (line.find(kPinKey) != std::string::npos) {
            ++pinIndex;
            line = rebuiltPinLine(line, number, pinIndex);
            ++outcome.pinLines;
        } else {
            // A line without a pin ends the run: the next pin line starts again at 1.
            pinIndex = 0;
        }
        if (auto count = valueAfter(line, kPartCountKey, ')')) {
            auto parts = readPcadInteger(*count);
            if (!parts)
                fail("Can't convert numParts value in line %d", number);
            if (*parts == 0) {
                // Replaces the whole line, not just the count; "$0" and "-0" are zero here too.
                line = "      (numParts 1)";
                ++outcome.partCounts;
            }
        }
        output(line);
    }
    return outcome;
}

PinSwapOutcome makeSwapableFile(const std::string& path) {
    PinSwapOutcome outcome;
    rewriteInPlace(path, [&](LineReader& in, const LineSink& out) {
        outcome = makeSwapable(in, out);
        // Has to follow makeSwapable, which reads the input to its end, and stay inside the
        // callback so that a refusal fails the rewrite.
        refuseTextAfterCtrlZ(in, path);
    });
    return outcome;
}

Message pinSwapDoneMessage(const std::string& path) {
    // The bare CR separates the message's lines; toDisplayText makes it a line break.
    return Message::info("File \"" + fileNamePart(path) + "\"\rwas rewritten.");
}

}  // namespace lorvane
