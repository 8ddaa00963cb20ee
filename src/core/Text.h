#pragma once
// Small byte-string helpers shared by the passes.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// Upper-cases a to z only; every other byte stays.
std::string asciiUpper(std::string_view text);
char asciiUpper(char c);
// The file name part of a path: the text after the last separator
// ("\\", ":" and, on this platform, "/"), or the whole path.
std::string fileNamePart(std::string_view path);

// A fixed set of keywords, each ending in a double quote, searched in one
// pass over the quotes of a line: finds the keyword of lowest order that
// occurs anywhere in the line, and its first occurrence.
class KeywordSet {
  public:
    explicit KeywordSet(std::initializer_list<std::string_view> keywords);

    struct Match {
        int index = -1;       // order of the keyword in the set, -1 for none
        std::size_t pos = 0;  // 0-based position of its first occurrence
        std::size_t nameStart = 0;
        bool found() const { return index >= 0; }
    };
    Match find(std::string_view line) const;
    std::string_view keyword(int index) const { return m_keywords[index]; }
    int size() const { return static_cast<int>(m_keywords.size()); }

  private:
    std::vector<std::string_view> m_keywords;
    // Every keyword ends in a blank and a quote after at least four other
    // bytes; those four bytes, read as one number, pick the few keywords a
    // quote can end. Each group lists its keywords in order.
    struct Group {
        std::uint32_t tail;
        std::vector<int> keywords;
    };
    std::vector<Group> m_groups;
    bool m_fast = true;
};

}  // namespace lorvane
