#include "core/IniText.h"

#include <cstdint>
#include <vector>

namespace lorvane::ini {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
int octalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// One logical line: a quoted run or an escaped line break carries it over
// several lines of the file; a ';' outside quotes ends it, and a line that
// starts with ';' is a comment, skipped.
struct Line {
    std::size_t start = 0;
    std::size_t end = 0;        // where the next line's search starts
    std::size_t equals = npos;  // the first '=' outside quotes
};

std::optional<Line> nextLine(std::string_view text, std::size_t& pos) {
    Line line;
    std::size_t i = pos;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    line.start = i;
    bool inQuotes = false;
    while (i < text.size()) {
        char c = text[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == npos)
                line.equals = i - 1;
        } else if (isLineBreak(c)) {
            if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < text.size()) {
                char escaped = text[i++];
                if (i < text.size() && isLineBreak(escaped) && isLineBreak(text[i]) &&
                    text[i] != escaped)
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == line.start + 1) {
                while (i < text.size() && !isLineBreak(text[i]))
                    ++i;
                while (i < text.size() && isSpace(text[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.end = i;
    if (line.end == line.start)
        return std::nullopt;
    return line;
}

// The entries and root-section lines the edit needs, found in one pass.
struct Layout {
    std::size_t bodyStart = 0;               // after a byte order mark
    std::optional<Line> lastEntry;           // of the key, in the root section
    std::optional<std::size_t> rootLineEnd;  // end of the root section's last line
};

// Where the lines start: after a byte order mark, if there is one.
std::size_t bodyStartOf(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// Calls visit(line, inRoot, isEntry, pos) for every line: whether the line
// is in the root section (a "[General]" header included), whether it is an
// entry of the key there, and where the next line is looked for, which the
// visitor may move on.
template <class Visit>
void forEachLine(std::string_view text, std::string_view key, Visit visit) {
    bool inRoot = true;
    std::size_t pos = bodyStartOf(text);
    while (std::optional<Line> line = nextLine(text, pos)) {
        std::string_view content = text.substr(line->start, line->end - line->start);
        bool isEntry = false;
        if (content.front() == '[') {
            std::size_t close = content.find(']');
            std::string_view name = content.substr(1, close == npos ? npos : close - 1);
            inRoot = equalsIgnoringAsciiCase(trimmed(name), "general");
        } else {
            isEntry = inRoot && line->equals != npos &&
                      trimmed(text.substr(line->start, line->equals - line->start)) == key;
        }
        visit(*line, inRoot, isEntry, pos);
    }
}

Layout layoutOf(std::string_view text, std::string_view key) {
    Layout layout;
    layout.bodyStart = bodyStartOf(text);
    forEachLine(text, key, [&](const Line& line, bool inRoot, bool isEntry, std::size_t&) {
        if (isEntry)
            layout.lastEntry = line;
        if (inRoot)
            layout.rootLineEnd = line.end;
    });
    return layout;
}

// By hand: the standard library's converters (std::codecvt) are deprecated,
// and one character's encoding is all the values need.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot start one.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF8 ? 4 : 0;
}

// A value's characters as QSettings decodes them: UTF-8 between the escapes,
// the escapes as character codes.
class Characters {
  public:
    void add(char32_t c) { m_chars.push_back(c); }
    void addUtf8(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            auto lead = static_cast<unsigned char>(bytes[i]);
            std::size_t length = utf8Length(lead);
            char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
            bool valid = length > 0 && i + length <= bytes.size();
            for (std::size_t k = 1; valid && k < length; ++k) {
                auto next = static_cast<unsigned char>(bytes[i + k]);
                valid = (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            m_chars.push_back(valid ? c : 0xFFFD);
            i += valid ? length : 1;
        }
    }
    std::size_t size() const { return m_chars.size(); }
    const std::vector<char32_t>& all() const { return m_chars; }
    // Drops blanks at the end, down to limit at most.
    void chopBlanks(std::size_t limit) {
        while (m_chars.size() > limit && (m_chars.back() == ' ' || m_chars.back() == '\t'))
            m_chars.pop_back();
    }
    // The characters in UTF-8.
    std::string utf8() const {
        std::string out;
        for (char32_t c : m_chars)
            appendUtf8(out, c);
        return out;
    }
    // One byte per character; '?' for each UTF-16 unit beyond Latin-1.
    std::string latin1() const {
        std::string out;
        for (char32_t c : m_chars) {
            if (c <= 0xFF)
                out += static_cast<char>(c);
            else
                out.append(c > 0xFFFF ? 2 : 1, '?');
        }
        return out;
    }

  private:
    std::vector<char32_t> m_chars;
};

struct Unescaped {
    Characters chars;
    bool isList = false;
};

// The text of a raw value: blanks around it go, "..." quotes, '\' escapes
// (C's letters, octal, \x hex, a line break continuing the value), and a ','
// outside quotes makes the value a list.
Unescaped unescape(std::string_view raw) {
    Unescaped result;
    Characters chars;
    bool inQuotes = false;
    bool quoted = false;  // the current item had a quoted run
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
    };
    // Blanks at the end go, but only those after chopLimit: a blank an
    // escape or a quoted run made stays.
    std::size_t chopLimit = 0;
    skipBlanks();
    while (i < raw.size()) {
        char c = raw[i];
        if (c == '\\') {
            if (++i >= raw.size())
                return {chars, result.isList};
            char e = raw[i++];
            static constexpr std::string_view kLetters = "abfnrtv\"?'\\";
            static constexpr std::string_view kCodes = "\a\b\f\n\r\t\v\"?'\\";
            if (std::size_t k = kLetters.find(e); k != npos) {
                chars.add(static_cast<unsigned char>(kCodes[k]));
            } else if (e == 'x' || octalDigit(e) >= 0) {
                int base = e == 'x' ? 16 : 8;
                std::uint16_t code = e == 'x' ? 0 : static_cast<std::uint16_t>(octalDigit(e));
                bool any = e != 'x';
                for (int d; i < raw.size() &&
                            (d = base == 16 ? hexDigit(raw[i]) : octalDigit(raw[i])) >= 0;
                     ++i) {
                    code = static_cast<std::uint16_t>(code * base + d);
                    any = true;
                }
                if (any)
                    chars.add(code);
            } else if (isLineBreak(e) && i < raw.size() && isLineBreak(raw[i]) && raw[i] != e) {
                ++i;
            }
            chopLimit = chars.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = chars.size();
            }
        } else if (c == ',' && !inQuotes) {
            // Only whether it is a list matters here, not its items.
            result.isList = true;
            chars = Characters();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
        } else {
            std::size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            chars.addUtf8(raw.substr(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        chars.chopBlanks(chopLimit);
    result.chars = std::move(chars);
    return result;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Whether QSettings takes a "@Tag(...)" text for a value of another type.
bool isTypeTag(std::string_view s) {
    if (s.empty() || s.back() != ')')
        return false;
    for (std::string_view tag : {"@ByteArray(", "@Variant(", "@DateTime("})
        if (startsWith(s, tag))
            return true;
    if (s == "@Invalid()")
        return true;
    // Geometry only with the right number of arguments; otherwise it is text.
    struct Geometry {
        std::string_view tag;
        std::size_t arguments;
    };
    for (Geometry g : {Geometry{"@Rect(", 4}, Geometry{"@Size(", 2}, Geometry{"@Point(", 2}}) {
        if (startsWith(s, g.tag)) {
            std::string_view inner = s.substr(g.tag.size(), s.size() - g.tag.size() - 1);
            std::size_t spaces = 0;
            for (char c : inner)
                spaces += c == ' ';
            return spaces + 1 == g.arguments;
        }
    }
    return false;
}

// The value in one byte per character, or in UTF-8.
enum class Form { Latin1, Utf8 };

Value decode(std::string_view raw, Form form) {
    Unescaped u = unescape(raw);
    if (u.isList)
        return Value{false, {}};
    std::string text = form == Form::Latin1 ? u.chars.latin1() : u.chars.utf8();
    std::string_view s = text;
    if (startsWith(s, "@String(") && s.back() == ')')
        return Value{true, std::string(s.substr(8, s.size() - 9))};
    if (isTypeTag(s))
        return Value{false, {}};
    if (startsWith(s, "@@"))
        return Value{true, std::string(s.substr(1))};
    return Value{true, std::move(text)};
}

// A value as QSettings writes a string: a leading '@' doubled, controls
// escaped (a hex escape goes on while hex digits follow it, which would
// otherwise join it), other characters in UTF-8, and quotes when it holds
// ';', ',' or '=' or starts or ends with a blank.
std::string encode(const std::vector<char32_t>& value) {
    std::string out;
    if (!value.empty() && value.front() == '@')
        out += '@';
    bool needsQuotes = false;
    bool escapeHexDigits = false;
    static constexpr char kHex[] = "0123456789abcdef";
    auto hexEscape = [&out](unsigned char c) {
        out += "\\x";
        if (c >= 16)
            out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (char32_t c : value) {
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeHexDigits && c < 0x80 && hexDigit(static_cast<char>(c)) >= 0) {
            hexEscape(static_cast<unsigned char>(c));
            continue;
        }
        escapeHexDigits = false;
        if (c >= 0x80) {
            appendUtf8(out, c);
            continue;
        }
        const char ch = static_cast<char>(c);
        static constexpr std::string_view kCodes{"\a\b\f\n\r\t\v", 7};
        static constexpr std::string_view kLetters = "abfnrtv";
        if (c == 0) {
            out += "\\0";
            escapeHexDigits = true;
        } else if (std::size_t k = kCodes.find(ch); k != npos) {
            out += '\\';
            out += kLetters[k];
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            hexEscape(static_cast<unsigned char>(c));
            escapeHexDigits = true;
        } else {
            out += ch;
        }
    }
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

// How the text's first line ends; a text without any ends lines with LF, as
// QSettings does.
std::string_view lineBreakOf(std::string_view text) {
    std::size_t at = text.find_first_of("\r\n");
    if (at == npos || text[at] == '\n')
        return "\n";
    return text.compare(at, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

}  // namespace

namespace {

std::optional<Value> findIn(std::string_view text, std::string_view key, Form form) {
    Layout layout = layoutOf(text, key);
    if (!layout.lastEntry)
        return std::nullopt;
    const Line& entry = *layout.lastEntry;
    return decode(text.substr(entry.equals + 1, entry.end - entry.equals - 1), form);
}

std::string withEncoded(std::string_view text, std::string_view key, const std::string& encoded) {
    Layout layout = layoutOf(text, key);
    std::string eol(lineBreakOf(text));
    std::string out(text);
    if (layout.lastEntry) {
        // The value between the blanks around it; those stay.
        std::size_t from = layout.lastEntry->equals + 1;
        std::size_t to = layout.lastEntry->end;
        while (from < to && isBlank(text[from]))
            ++from;
        while (to > from && isBlank(text[to - 1]))
            --to;
        return out.replace(from, to - from, encoded);
    }
    std::string entry = std::string(key) + '=' + encoded + eol;
    if (!layout.rootLineEnd) {
        std::string section = "[General]" + eol + entry;
        if (layout.bodyStart < text.size())
            section += eol;
        return out.insert(layout.bodyStart, section);
    }
    // After the rest of the root section's last line (an end-of-line comment)
    // and its line break.
    std::size_t at = layout.rootLineEnd.value();
    while (at < text.size() && !isLineBreak(text[at]))
        ++at;
    if (at == text.size()) {
        entry.insert(0, eol);
    } else {
        at += text.compare(at, 2, "\r\n") == 0 ? 2u : 1u;
    }
    return out.insert(at, entry);
}

}  // namespace

std::optional<Value> find(std::string_view text, std::string_view key) {
    return findIn(text, key, Form::Latin1);
}

std::optional<Value> findText(std::string_view text, std::string_view key) {
    return findIn(text, key, Form::Utf8);
}

std::string withValue(std::string_view text, std::string_view key, std::string_view value) {
    std::vector<char32_t> chars;
    chars.reserve(value.size());
    for (char c : value)
        chars.push_back(static_cast<unsigned char>(c));
    return withEncoded(text, key, encode(chars));
}

std::string withText(std::string_view text, std::string_view key, std::string_view utf8) {
    Characters chars;
    chars.addUtf8(utf8);
    return withEncoded(text, key, encode(chars.all()));
}

std::string withoutValue(std::string_view text, std::string_view key) {
    std::string out;
    std::size_t copied = 0;
    forEachLine(text, key, [&](const Line& line, bool, bool isEntry, std::size_t& pos) {
        if (!isEntry)
            return;
        std::size_t end = line.end;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        if (end < text.size())
            end += text.compare(end, 2, "\r\n") == 0 ? 2u : 1u;
        out.append(text.substr(copied, line.start - copied));
        copied = pos = end;
    });
    out.append(text.substr(copied));
    return out;
}

}  // namespace lorvane::ini
