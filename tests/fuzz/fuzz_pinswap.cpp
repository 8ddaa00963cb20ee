// Pin-swap. A refused input is refused with one of the pass's messages for a
// line of the input, and the lines before it are the only ones written. A
// completed pass writes one line per input line: a line without a pin key
// or a part count key is unchanged, a part count of zero becomes the fixed
// line, and every pin line has the rebuilt form, read back piece by piece
// here: its pin name and symbol pin name taken from the input line, its pin
// index counting the run of pin lines, its pinEq the index or the negative
// value read, its pinType item there when the input has one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "tools/PinSwap.h"

using namespace lorvane;

namespace {

constexpr std::string_view kPin = "(compPin \"";
constexpr std::string_view kParts = "(numParts ";
constexpr std::string_view kFixedParts = "      (numParts 1)";

bool holds(std::string_view line, std::string_view piece) {
    return line.find(piece) != std::string_view::npos;
}

// The text after the first `key` up to `close`, or to the end of the line.
std::optional<std::string_view> after(std::string_view line, std::string_view key, char close) {
    std::size_t p = line.find(key);
    if (p == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(p + key.size());
    return rest.substr(0, rest.find(close));
}

// Takes `piece` off the front of `rest`.
bool take(std::string_view& rest, std::string_view piece) {
    if (rest.substr(0, piece.size()) != piece)
        return false;
    rest.remove_prefix(piece.size());
    return true;
}

// Takes the text up to (not including) `stop`, which must follow.
std::optional<std::string_view> takeUntil(std::string_view& rest, char stop) {
    std::size_t p = rest.find(stop);
    if (p == std::string_view::npos)
        return std::nullopt;
    std::string_view value = rest.substr(0, p);
    rest.remove_prefix(p);
    return value;
}

std::optional<long long> takeNumber(std::string_view& rest) {
    std::size_t n = rest.size() > 0 && rest[0] == '-' ? 1 : 0;
    std::size_t digits = n;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == n || digits - n > 11)
        return std::nullopt;
    long long value = std::stoll(std::string(rest.substr(0, digits)));
    rest.remove_prefix(digits);
    return value;
}

void checkRebuilt(const std::string& in, const std::string& out, int index) {
    std::string_view rest = out;
    FUZZ_CHECK(take(rest, "    (compPin \""));
    auto name = takeUntil(rest, '"');
    FUZZ_CHECK(name && !name->empty() && *name == *after(in, kPin, '"'));
    FUZZ_CHECK(take(rest, "\" (pinName \""));
    auto symbol = takeUntil(rest, '"');
    auto given = after(in, "(pinName \"", '"');
    FUZZ_CHECK(symbol && *symbol == (given && !given->empty() ? *given : *name));
    FUZZ_CHECK(take(rest, "\") (partNum 1) (symPinNum "));
    FUZZ_CHECK(takeNumber(rest) == index);
    FUZZ_CHECK(take(rest, ") (gateEq 1) (pinEq "));
    auto eq = takeNumber(rest);
    auto read = readPcadInteger(after(in, "(pinEq ", ')').value_or(""));
    FUZZ_CHECK(eq && read);
    FUZZ_CHECK(*read >= 0 ? *eq == index : *eq == *read);
    FUZZ_CHECK(take(rest, ") "));
    if (auto type = after(in, "(pinType ", ')')) {
        FUZZ_CHECK(take(rest, "(pinType "));
        FUZZ_CHECK(take(rest, *type));
        FUZZ_CHECK(take(rest, ") "));
    }
    FUZZ_CHECK(rest == ")");
}

const char* const kFailures[] = {
    "Illegal CompPin name in line ",       "Can't find PinEq string in line ",
    "Can't convert PinEq value in line ",  "Can't convert numParts value in line ",
    "Not a text file: zero byte in line ",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> in = fuzz::linesOf(text);
    std::vector<std::string> out;
    auto reader = LineReader::fromMemory(text);
    try {
        PinSwapOutcome outcome =
            makeSwapable(reader, [&out](std::string_view line) { out.emplace_back(line); });
        FUZZ_CHECK(outcome.lines == static_cast<int>(in.size()));
    } catch (const FormatError& e) {
        std::string_view message = e.what();
        const char* failure = nullptr;
        for (const char* f : kFailures) {
            if (message.substr(0, std::string_view(f).size()) == f)
                failure = f;
        }
        FUZZ_CHECK(failure != nullptr);
        std::string_view number = message.substr(std::string_view(failure).size());
        FUZZ_CHECK(!number.empty() && number.size() <= 9 && number[0] != '0' &&
                   number.find_first_not_of("0123456789") == std::string_view::npos);
        std::size_t line = std::stoul(std::string(number));
        FUZZ_CHECK(line >= 1 && line <= in.size());
        FUZZ_CHECK(out.size() == line - 1);
        const std::string& bad = in[line - 1];
        std::string_view kind = failure;
        if (kind.starts_with("Not a text file"))
            FUZZ_CHECK(holds(bad, std::string_view("\0", 1)));
        else if (kind.find("numParts") != std::string_view::npos)
            FUZZ_CHECK(holds(bad, kParts));
        else
            FUZZ_CHECK(holds(bad, kPin));
        return 0;
    } catch (...) {
        FUZZ_CHECK(!"only a refusal of the input may leave the pass");
    }

    FUZZ_CHECK(out.size() == in.size());
    int index = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string& line = in[i];
        const std::string& got = out[i];
        if (holds(line, kPin)) {
            ++index;
            // The part count is looked for in the line as rebuilt; a pin
            // name holding a zero count makes the pin line the fixed one.
            if (got == kFixedParts && holds(line, kParts))
                continue;
            checkRebuilt(line, got, index);
            continue;
        }
        index = 0;
        if (holds(line, kParts)) {
            auto count = readPcadInteger(*after(line, kParts, ')'));
            FUZZ_CHECK(count.has_value());
            FUZZ_CHECK(got == (*count == 0 ? std::string(kFixedParts) : line));
        } else {
            FUZZ_CHECK(got == line);
        }
    }
    return 0;
}
