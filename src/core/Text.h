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
        if (!m_marks)
            return from >= m_line.size() ? std::string_view::npos : m_line.find('"', from);
        return nextMark(m_marks, from);
    }
    // The same for a quote that comes right after a blank, as the quote
    // that ends a keyword does.
    std::size_t nextAfterBlank(std::size_t from) const {
        if (m_marks)
            return nextMark(m_afterBlank, from);
        for (std::size_t at = next(from); at != std::string_view::npos; at = next(at + 1)) {
            if (at > 0 && m_line[at - 1] == ' ')
                return at;
        }
        return std::string_view::npos;
    }

    // The first quote right after a blank, at or after `from`, for which
    // take(at) holds, or npos.
    template <typename Take>
    std::size_t findAfterBlank(std::size_t from, Take take) const {
        if (!m_marks) {
            for (std::size_t at = nextAfterBlank(from); at != std::string_view::npos;
                 at = nextAfterBlank(at + 1)) {
                if (take(at))
                    return at;
            }
            return std::string_view::npos;
        }
        if (from >= m_line.size())
            return std::string_view::npos;
        const std::size_t end = m_offset + m_line.size();
        std::size_t word = (m_offset + from) >> 6;
        std::uint64_t m = m_afterBlank[word] & (~std::uint64_t(0) << ((m_offset + from) & 63));
        for (;;) {
            for (; m != 0; m &= m - 1) {
                const std::size_t bit = (word << 6) + static_cast<std::size_t>(std::countr_zero(m));
                if (bit >= end)
                    return std::string_view::npos;
                if (take(bit - m_offset))
                    return bit - m_offset;
            }
            if ((++word << 6) >= end)
                return std::string_view::npos;
            m = m_afterBlank[word];
        }
    }

  private:
    friend class LineReader;
    friend class LineRun;
    std::size_t nextMark(const std::uint64_t* marks, std::size_t from) const {
        if (from >= m_line.size())
            return std::string_view::npos;
        std::size_t bit = m_offset + from;
        std::size_t end = m_offset + m_line.size();
        std::size_t word = bit >> 6;
        std::uint64_t m = marks[word] & (~std::uint64_t(0) << (bit & 63));
        while (m == 0) {
            if ((++word << 6) >= end)
                return std::string_view::npos;
            m = marks[word];
        }
        std::size_t at = (word << 6) + static_cast<std::size_t>(std::countr_zero(m));
        return at < end ? at - m_offset : std::string_view::npos;
    }

    std::string_view m_line;
    // The quote bits of the line's block, all and those after a blank.
    const std::uint64_t* m_marks = nullptr;
    const std::uint64_t* m_afterBlank = nullptr;
    std::size_t m_offset = 0;  // bit of the line's first byte
};

// A fixed set of keywords, each ending in a double quote, searched in one
// pass over the quotes of a line: finds the keyword of lowest order that
// occurs anywhere in the line, and its first occurrence.
class KeywordSet {
  public:
    explicit KeywordSet(std::initializer_list<std::string_view> keywords)
        : KeywordSet(std::vector<std::string_view>(keywords)) {}
    // The keywords' bytes must outlive the set.
    explicit KeywordSet(std::vector<std::string_view> keywords);

    struct Match {
        int index = -1;       // order of the keyword in the set, -1 for none
        std::size_t pos = 0;  // 0-based position of its first occurrence
        std::size_t nameStart = 0;
        bool found() const { return index >= 0; }
    };
    Match find(std::string_view line) const { return find(line, QuoteCursor(line)); }
    // The same with the quotes of the line already known.
    Match find(std::string_view line, const QuoteCursor& quotes) const;
    // The first quote at or after `from` that ends a keyword, or npos: over
    // text of many lines, the lines worth a find().
    std::size_t nextEnd(std::string_view text, const QuoteCursor& quotes, std::size_t from) const;
    // The same with the keyword it ends in `index`, the lowest in order
    // where several end there.
    std::size_t nextEnd(std::string_view text, const QuoteCursor& quotes, std::size_t from,
                        int& index) const;
    // find() on a line of whose quotes none before `at` ends a keyword and
    // the one at `at` ends keyword `index` (as nextEnd tells): the search
    // goes on after it, for keywords before it in order only. Nothing
    // before `at` is looked at, so `line` may also be a text of many lines
    // that ends where the line does.
    Match findFrom(std::string_view line, const QuoteCursor& quotes, std::size_t at,
                   int index) const;
    std::string_view keyword(int index) const {
        return m_keywords[static_cast<std::size_t>(index)];
    }
    int size() const { return static_cast<int>(m_keywords.size()); }

  private:
    // The keyword of lowest order below `limit` that ends with the quote at
    // `at` of the text at `begin`, or -1.
    int keywordEndingAt(const char* begin, std::size_t at, int limit) const;
    struct Group;
    // The same among the keywords of the group whose tail ends there.
    int keywordInGroup(const Group& g, const char* begin, std::size_t at, int limit) const;
    Match matchAt(std::size_t at, int index) const;
    // The best of `best` and the keywords below `limit` that end at the
    // quotes at or after `from`.
    Match findAfter(std::string_view line, const QuoteCursor& quotes, std::size_t from, Match best,
                    int limit) const;

    std::vector<std::string_view> m_keywords;
    // Every keyword ends in a blank and a quote after at least four other
    // bytes; those four bytes, read as one number, pick the few keywords a
    // quote can end. Each group lists its keywords in order.
    static constexpr std::size_t kTailBytes = 6;  // the tail, the blank and the quote
    struct Group {
        std::uint32_t tail;
        std::vector<int> keywords;
    };
    std::vector<Group> m_groups;
    // The groups by their tail, each in a slot of its own: most quotes end
    // no keyword, and are told so by one probe.
    static constexpr int kTailSlots = 64;
    int tailSlot(std::uint32_t tail) const { return static_cast<int>((tail * m_multiplier) >> 26); }
    // The group whose tail ends at the quote at `at`, or nullptr.
    const Group* groupEndingAt(const char* begin, std::size_t at) const;
    std::uint32_t m_multiplier = 2654435761u;
    std::array<std::uint32_t, kTailSlots> m_slotTail{};
    std::array<std::int8_t, kTailSlots> m_slotGroup{};
    bool m_fast = true;
};

}  // namespace lorvane
