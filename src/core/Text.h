#pragma once
// Small byte-string helpers shared by the passes.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// Upper-cases a to z only; every other byte stays.
std::string asciiUpper(std::string_view text);
char asciiUpper(char c);
// The 1-based position of the first occurrence of `piece` in `line` that
// begins at or after the 1-based `start`, or 0. A start below 1 counts as 1;
// a start past the end, an empty piece or an empty line give 0. Bytes are
// compared as they are.
long long PosFrom(std::string_view piece, std::string_view line, long long start);
// The file name part of a path: the text after the last separator
// ("\\", ":" and, on this platform, "/"), or the whole path.
std::string fileNamePart(std::string_view path);
// A whole number as a prompt for one accepts it: optional blanks around an
// optional sign and decimal digits, within the range of int.
std::optional<int> parseWholeNumber(std::string_view text);

// Where the double quotes of one line are: the keyword searches step from
// quote to quote. A line read from a block looks them up in the block's
// index; any other line is searched.
class QuoteCursor {
  public:
    QuoteCursor() = default;
    explicit QuoteCursor(std::string_view line) : m_line(line) {}

    // The position of the first quote at or after `from`, or npos.
    std::size_t next(std::size_t from) const {
        if (from >= m_line.size())
            return std::string_view::npos;
        if (!m_marks)
            return m_line.find('"', from);
        std::size_t bit = m_offset + from;
        std::size_t end = m_offset + m_line.size();
        std::size_t word = bit >> 6;
        std::uint64_t m = m_marks[word] & (~std::uint64_t(0) << (bit & 63));
        while (m == 0) {
            if ((++word << 6) >= end)
                return std::string_view::npos;
            m = m_marks[word];
        }
        std::size_t at = (word << 6) + static_cast<std::size_t>(std::countr_zero(m));
        return at < end ? at - m_offset : std::string_view::npos;
    }

  private:
    friend class LineReader;
    std::string_view m_line;
    const std::uint64_t* m_marks = nullptr;  // quote bits of the line's block
    std::size_t m_offset = 0;                // bit of the line's first byte
};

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
    Match find(std::string_view line) const { return find(line, QuoteCursor(line)); }
    // The same with the quotes of the line already known.
    Match find(std::string_view line, const QuoteCursor& quotes) const;
    std::string_view keyword(int index) const {
        return m_keywords[static_cast<std::size_t>(index)];
    }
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
    // The groups by their tail, in open addressing: most quotes end no
    // keyword, and are told so by one probe.
    static constexpr std::size_t kTailSlots = 64;
    static std::size_t tailSlot(std::uint32_t tail) { return (tail * 2654435761u) >> 26; }
    std::array<std::int8_t, kTailSlots> m_byTail{};
    bool m_fast = true;
};

}  // namespace lorvane
