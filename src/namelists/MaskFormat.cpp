/*
 * Builds one name from a numbering mask: literal text is copied through and each directive is
 * replaced by the prefix or the counter. A single position moves through the mask from left to
 * right, and the helper that reads numbers advances it. Each directive is parsed and checked in
 * full before its text is padded and appended. A directive that does not fit ends the call with an
 * exception, so the caller gets no partly built name.
 */
#include "namelists/MaskFormat.h"

#include <algorithm>

namespace lorvane {

namespace {

// Numbers in a directive saturate here: anything this large is invalid or
// ignored anyway, and reading on must not overflow.
constexpr int kNumberCap = 1'000'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads decimal digits at pos; false when there are none.
bool readNumber(std::string_view mask, std::size_t& pos, int& value) {
    // On false, value keeps what the caller put there, which is how a missing width or precision
    // falls back to 0.
    if (pos >= mask.size() || !isDigit(mask[pos]))
        return false;
    value = 0;
    while (pos < mask.size() && isDigit(mask[pos])) {
        // The product is at most 10,000,009 before it is capped, so it fits an int however many
        // digits follow.
        value = std::min(kNumberCap, value * 10 + (mask[pos] - '0'));
        ++pos;
    }
    return true;
}

std::string digitsOf(unsigned long long value, unsigned base) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs at least once, so 0 gives "0". Digits come out lowest first: 26 in base 16
    // gives "A", then "1", reversed to "1A".
    do {
        out += kDigits[value % base];
        value /= base;
    } while (value != 0);
    std::reverse(out.begin(), out.end());
    return out;
}

void pad(std::string& out, std::string_view text, int width, bool left) {
    // Compared before subtracting because the sizes are unsigned. Text longer than the width is
    // kept whole.
    std::size_t fill = static_cast<std::size_t>(width) > text.size()
                           ? static_cast<std::size_t>(width) - text.size()
                           : 0;
    if (!left)
        out.append(fill, ' ');
    out.append(text);
    if (left)
        out.append(fill, ' ');
}

// Why the directive from `start` to `end` cannot be formatted.
[[noreturn]] void refuse(std::string_view mask, std::size_t start, std::size_t end,
                         const std::string& why) {
    throw RenamingError("Directive \"" + std::string(mask.substr(start, end - start)) +
                        "\" at character " + std::to_string(start + 1) + " of the mask: " + why);
}

}  // namespace

std::string formatMask(std::string_view mask, std::string_view prefix, int counter) {
    std::string out;
    const std::size_t n = mask.size();
    std::size_t pos = 0;
    int nextArg = 0;
    while (pos < n) {
        std::size_t percent = mask.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(mask.substr(pos));
            break;
        }
        out.append(mask.substr(pos, percent - pos));
        pos = percent + 1;
        if (pos < n && mask[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }

        // Digits followed by ":" are the index; otherwise they are the width.
        int arg = nextArg;
        std::size_t afterPercent = pos;
        int number = 0;
        // In "%1:5d" the 1 is the index and 5 the width. In "%5d" no colon follows, so the
        // position goes back and the 5 is read again as the width.
        if (readNumber(mask, pos, number) && pos < n && mask[pos] == ':') {
            arg = number;
            ++pos;
        } else {
            pos = afterPercent;
        }
        bool left = false;
        if (pos < n && mask[pos] == '-') {
            left = true;
            ++pos;
        }
        int width = 0;
        readNumber(mask, pos, width);
        int precision = -1;
        if (pos < n && mask[pos] == '.') {
            ++pos;
            // A dot without digits means precision 0, so "%.s" inserts nothing.
            precision = 0;
            readNumber(mask, pos, precision);
        }
        if (pos >= n)
            break;  // an unfinished directive at the end produces nothing
        char type = mask[pos++];
        if (type >= 'A' && type <= 'Z')
            type = static_cast<char>(type - 'A' + 'a');

        const std::string argument = "argument " + std::to_string(arg);
        // A directive without an index can fail here too: in "%s%d%d" the last one would take
        // argument 2.
        if (arg > 1)
            refuse(mask, percent, pos,
                   "there is no " + argument + "; 0 is the prefix, 1 the counter");
        if (width > kMaxMaskWidth)
            refuse(mask, percent, pos, "a width above " + std::to_string(kMaxMaskWidth));
        bool isNumber = type == 'd' || type == 'u' || type == 'x';
        if (!isNumber && type != 's')
            refuse(mask, percent, pos,
                   std::string(1, mask[pos - 1]) + " is no type; the types are s, d, u and x");
        if (type == 's' && arg != 0)
            refuse(mask, percent, pos, "type s takes the prefix (argument 0), not " + argument);
        if (isNumber && arg != 1)
            refuse(mask, percent, pos,
                   "type " + std::string(1, type) + " takes the counter (argument 1), not " +
                       argument);
        // Counting goes on from an explicit index as well: after "%1:d" a plain directive would
        // take argument 2.
        nextArg = arg + 1;

        if (type == 's') {
            std::string_view text = prefix;
            if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
                text = text.substr(0, static_cast<std::size_t>(precision));
            pad(out, text, width, left);
            continue;
        }
        bool negative = type == 'd' && counter < 0;
        unsigned long long magnitude;
        if (type == 'd') {
            // Negated as an unsigned value, since the lowest int has no positive counterpart:
            // -2147483648 gives 2147483648.
            magnitude = negative ? 0ULL - static_cast<unsigned long long>(counter)
                                 : static_cast<unsigned long long>(counter);
        } else {
            // u and x show the counter as an unsigned 32-bit number.
            magnitude = static_cast<unsigned>(counter);
        }
        // A counter of -1 gives "4294967295" for u and "FFFFFFFF" for x.
        std::string digits = digitsOf(magnitude, type == 'x' ? 16 : 10);
        // From 16 on a precision asks for nothing.
        if (precision >= 0 && precision < 16 && static_cast<std::size_t>(precision) > digits.size())
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        // The sign goes in after the zeros and counts towards the width only: "%1:6.3d" with -5
        // gives "-005" behind two spaces.
        if (negative)
            digits.insert(0, 1, '-');
        pad(out, digits, width, left);
    }
    return out;
}

}  // namespace lorvane
