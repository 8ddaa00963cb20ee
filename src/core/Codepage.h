#pragma once
// The 8-bit code pages names are written in: 1250, 1251 and 1252. Each maps
// its 256 bytes one-to-one onto Unicode (undefined bytes onto the C1 control
// of the same value), so bytes survive any round trip through Unicode text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

class Codepage {
  public:
    // 1250, 1251 or 1252; anything else gives 1252.
    static const Codepage& get(int id);
    static bool isSupported(int id) { return id == 1250 || id == 1251 || id == 1252; }

    int id() const { return m_id; }
    char32_t toUnicode(unsigned char byte) const { return m_toUnicode[byte]; }
    // The byte for a character, or nothing when the code page lacks it.
    std::optional<unsigned char> fromUnicode(char32_t ch) const;

    // Capitalising by the code page's case rules (letters beyond ASCII too).
    char upper(char byte) const {
        return static_cast<char>(m_upper[static_cast<unsigned char>(byte)]);
    }
    std::string upper(std::string_view text) const;

    // UTF-8 text of the bytes, and back (characters the page lacks become '?').
    std::string toUtf8(std::string_view bytes) const;
    std::string fromUtf8(std::string_view utf8) const;
    // The UTF-8 text of the bytes added to the end of out. Each byte stands
    // for one character, so a text may be converted in parts cut anywhere.
    void appendUtf8(std::string_view bytes, std::string& out) const;

  private:
    Codepage(int id, const char32_t* toUnicode, const unsigned char* upper);

    int m_id;
    const char32_t* m_toUnicode;
    const unsigned char* m_upper;
    // Sorted (character, byte) pairs for the reverse direction.
    std::array<std::pair<char32_t, unsigned char>, 256> m_reverse;
};

// The form in which names compare "without regard to letter case": the
// active code page's capitals, letters beyond ASCII included.
std::string caseKey(std::string_view name);
bool caseEqual(std::string_view a, std::string_view b);

// The code page in force for this run. Chosen once from LORVANE_CODEPAGE, or
// on Windows the system's ANSI code page when it is one of the three, or
// elsewhere the locale's language (1251 Cyrillic, 1250 Central European);
// 1252 otherwise. The CLI's --codepage sets it explicitly.
const Codepage& activeCodepage();
void setActiveCodepage(int id);
// The code page for a locale name such as "ru_RU.UTF-8".
int codepageForLocale(std::string_view locale);

}  // namespace lorvane
