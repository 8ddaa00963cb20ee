/*
 * Converts between code page bytes, Unicode characters and UTF-8, and capitalises names by table.
 * A Codepage points at two static tables and builds its own sorted reverse table when constructed;
 * get() hands out one shared instance per page. The free functions work on one process-wide page
 * number behind activeId(), which is settled at its first use and changed by setActiveCodepage().
 * caseKey() and caseEqual() look the page up at each call, so a key made before a change of page
 * may not match one made after it.
 */
#include "core/Codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/CodepageTables.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace lorvane {

Codepage::Codepage(int id, const char32_t* toUnicode, const unsigned char* upper)
    : m_id(id), m_toUnicode(toUnicode), m_upper(upper) {
    for (std::size_t b = 0; b < 256; ++b)
        m_reverse[b] = {toUnicode[b], static_cast<unsigned char>(b)};
    // Pairs sort by character first, the order the binary search in fromUnicode() depends on.
    std::sort(m_reverse.begin(), m_reverse.end());
}

const Codepage& Codepage::get(int id) {
    // All three pages are built on the first call, whichever id it asks for, and live until the
    // program exits, so the returned references may be kept.
    static const Codepage cp1250(1250, detail::kCp1250ToUnicode, detail::kCp1250Upper);
    static const Codepage cp1251(1251, detail::kCp1251ToUnicode, detail::kCp1251Upper);
    static const Codepage cp1252(1252, detail::kCp1252ToUnicode, detail::kCp1252Upper);
    switch (id) {
        case 1250:
            return cp1250;
        case 1251:
            return cp1251;
        default:
            return cp1252;
    }
}

std::optional<unsigned char> Codepage::fromUnicode(char32_t ch) const {
    // The comparison looks at the character alone; the 0 only fills the byte's place in the pair.
    auto it = std::lower_bound(m_reverse.begin(), m_reverse.end(), std::make_pair(ch, 0),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it != m_reverse.end() && it->first == ch)
        return it->second;
    return std::nullopt;
}

// Each byte maps to one byte, so the result has the length of the input.
std::string Codepage::upper(std::string_view text) const {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string Codepage::toUtf8(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    appendUtf8(bytes, out);
    return out;
}

void Codepage::appendUtf8(std::string_view bytes, std::string& out) const {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        // ASCII is the same in all three pages: copy its runs whole, eight
        // bytes tested at a time.
        const char* run = p;
        // The mask tests the top bit of all eight bytes at once, so byte order does not matter,
        // and memcpy allows a load from any address.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        // Takes the last few bytes singly, or the ASCII bytes ahead of the one that stopped the
        // loop above.
        while (p < end && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        out.append(run, p);
        if (p == end)
            break;
        // The branches write one to three bytes, enough for characters up to U+FFFF, so the tables
        // must hold none above that. U+20AC becomes E2 82 AC.
        char32_t u = m_toUnicode[static_cast<unsigned char>(*p++)];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

std::string Codepage::fromUtf8(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t u;
        std::size_t len;
        if (c < 0x80) {
            // ASCII is the same in all three pages: no table search.
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            len = 4;
        } else {
            // A byte that cannot start a sequence, such as a stray 0x80, costs one '?' and only
            // itself.
            out += '?';
            ++i;
            continue;
        }
        // A sequence that would run past the end of the text closes the output with a single '?'.
        if (i + len > utf8.size()) {
            out += '?';
            break;
        }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each following byte adds six bits: D0 96 gives 0x10, then 0x400 | 0x16 = U+0416.
            u = (u << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is given up, and the bytes after it are read afresh: E2 41 42
            // becomes "?AB".
            out += '?';
            ++i;
            continue;
        }
        i += len;
        // A well-formed character the page lacks becomes one '?', however many bytes it took.
        auto b = fromUnicode(u);
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

int codepageForLocale(std::string_view locale) {
    // Cuts "ru_RU.UTF-8" to "ru"; a name without any separator stays whole. The match below is
    // exact and minds letter case.
    std::string_view lang = locale.substr(0, locale.find_first_of("_.@-"));
    static constexpr std::string_view cyrillic[] = {"ru", "uk", "be", "bg", "mk", "sr",
                                                    "kk", "ky", "tg", "mn", "tt", "ba"};
    static constexpr std::string_view central[] = {"pl", "cs", "sk", "hu",  "sl", "hr",
                                                   "ro", "sq", "bs", "hsb", "dsb"};
    for (auto l : cyrillic) {
        if (lang == l)
            return 1251;
    }
    for (auto l : central) {
        if (lang == l)
            return 1250;
    }
    return 1252;
}

namespace {

#ifdef _WIN32
// The system's ANSI code page. The program's manifest makes its own ANSI
// code page UTF-8 (for paths), so GetACP() then answers 65001 and the
// system locale says which one the user's files are in.
int systemCodepage() {
    UINT acp = GetACP();
    if (acp == CP_UTF8) {
        DWORD value = 0;
        // LOCALE_RETURN_NUMBER stores a DWORD in the buffer, whose size is still given in WCHARs.
        // If the call fails, acp stays 65001 and the return below falls back to 1252.
        if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT,
                           LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&value), sizeof(value) / sizeof(WCHAR)))
            acp = value;
    }
    return Codepage::isSupported(static_cast<int>(acp)) ? static_cast<int>(acp) : 1252;
}
#endif

int initialCodepage() {
    if (const char* env = std::getenv("LORVANE_CODEPAGE")) {
        // Text that is no number gives 0, which is not supported, so the system's own setting
        // decides.
        int id = std::atoi(env);
        if (Codepage::isSupported(id))
            return id;
    }
#ifdef _WIN32
    return systemCodepage();
#else
    // The first variable that is set and not empty decides alone: with LC_ALL=C the answer is 1252
    // even when LANG names a Russian locale.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return codepageForLocale(value);
    }
    return 1252;
#endif
}

int& activeId() {
    // The environment is read once, at first use. The number is a plain int without locking, so it
    // must not be set while other threads read it.
    static int id = initialCodepage();
    return id;
}

}  // namespace

std::string caseKey(std::string_view name) {
    return activeCodepage().upper(name);
}

bool caseEqual(std::string_view a, std::string_view b) {
    // Capitalising keeps the length, so names of different length cannot match. The result equals
    // comparing two caseKey() strings, without building them.
    if (a.size() != b.size())
        return false;
    const Codepage& cp = activeCodepage();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cp.upper(a[i]) != cp.upper(b[i]))
            return false;
    }
    return true;
}

const Codepage& activeCodepage() {
    return Codepage::get(activeId());
}

void setActiveCodepage(int id) {
    activeId() = Codepage::isSupported(id) ? id : 1252;
}

}  // namespace lorvane
