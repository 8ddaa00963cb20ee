/*
 * Holds byte-wise string helpers and a search for keywords that end in a double quote. A
 * KeywordSet prepares its tables once, when it is built; after that a search steps through the
 * quotes a QuoteCursor reports and asks at each which keyword ends there. If the keywords allow
 * it, a hash of the four bytes before the blank and quote rejects most quotes with one probe;
 * otherwise every keyword is compared. Both ways give the same matches, and a keyword earlier in
 * the set wins over a later one, wherever they stand in the line.
 */
#include "core/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace lorvane {

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

long long PosFrom(std::string_view piece, std::string_view line, long long start) {
    if (start < 1)
        start = 1;
    // An empty piece is refused here because find() would report it at the start position.
    if (piece.empty() || start > static_cast<long long>(line.size()))
        return 0;
    // Offsets are 0-based inside and 1-based outside: "b" in "abcb" from 3 is searched from offset
    // 2, found at 3 and returned as 4.
    std::size_t pos = line.find(piece, static_cast<std::size_t>(start - 1));
    return pos == std::string_view::npos ? 0 : static_cast<long long>(pos) + 1;
}

std::string fileNamePart(std::string_view path) {
    // The colon covers a drive without a slash: "C:a.txt" gives "a.txt". A path that ends in a
    // separator gives an empty name.
    auto pos = path.find_last_of("\\:/");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

namespace {
// memcpy works at any alignment. The number depends on the machine's byte order, which does not
// matter because keywords and text are loaded the same way.
std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace

KeywordSet::KeywordSet(std::vector<std::string_view> keywords) : m_keywords(std::move(keywords)) {
    for (std::string_view k : m_keywords) {
        // One keyword without four bytes, a blank and a quote at its end puts the whole set on the
        // plain comparison.
        if (k.size() < 6 || k[k.size() - 1] != '"' || k[k.size() - 2] != ' ')
            m_fast = false;
    }
    if (!m_fast)
        return;
    for (int i = 0; i < static_cast<int>(m_keywords.size()); ++i) {
        std::string_view k = m_keywords[static_cast<std::size_t>(i)];
        std::uint32_t tail = load32(k.data() + k.size() - 6);
        auto it = std::find_if(m_groups.begin(), m_groups.end(),
                               [&](const Group& g) { return g.tail == tail; });
        if (it == m_groups.end()) {
            m_groups.push_back({tail, {i}});
        } else {
            // Indexes arrive in rising order, and keywordInGroup relies on that when it stops at
            // the limit.
            it->keywords.push_back(i);
        }
    }
    // A multiplier that gives every tail a slot of its own.
    for (std::uint32_t multiplier : {2654435761u, 2246822519u, 3266489917u, 668265263u, 374761393u,
                                     2870177450u, 1597334677u, 3812015801u}) {
        m_multiplier = multiplier;
        m_slotGroup.fill(-1);
        bool apart = true;
        for (std::size_t g = 0; g < m_groups.size() && apart; ++g) {
            // tailSlot keeps the top 6 bits of the product, so a slot is 0 to 63. A second tail in
            // a slot ends the try; with more than 64 groups every try fails, so the group numbers
            // in a table that is kept fit in int8_t.
            const int slot = tailSlot(m_groups[g].tail);
            apart = m_slotGroup[static_cast<std::size_t>(slot)] < 0;
            m_slotGroup[static_cast<std::size_t>(slot)] = static_cast<std::int8_t>(g);
            m_slotTail[static_cast<std::size_t>(slot)] = m_groups[g].tail;
        }
        if (apart)
            return;
    }
    m_fast = false;
}

// Inlined into the loops over a text's quotes: most quotes end no keyword,
// and a call to tell each of them so would cost more than the probe.
[[gnu::always_inline]] inline const KeywordSet::Group* KeywordSet::groupEndingAt(
    const char* begin, std::size_t at) const {
    // The four tail bytes and the blank need five places before the quote: in File " the quote is
    // at 5 and the tail is read from 0.
    if (at < 5 || begin[at - 1] != ' ')
        return nullptr;
    const std::uint32_t tail = load32(begin + at - 5);
    const auto slot = static_cast<std::size_t>(tailSlot(tail));
    // An unfilled slot holds tail 0, which four zero bytes in the text would match, so the group
    // number is tested as well.
    if (m_slotTail[slot] != tail || m_slotGroup[slot] < 0)
        return nullptr;
    return &m_groups[static_cast<std::size_t>(m_slotGroup[slot])];
}

// The tail and the blank and quote after it matched already: what is left
// to compare is the keyword's head, a few bytes compared in place rather
// than by a call.
[[gnu::always_inline]] inline int KeywordSet::keywordInGroup(const Group& g, const char* begin,
                                                             std::size_t at, int limit) const {
    const std::size_t quoteEnd = at + 1;  // just past the quote
    for (int i : g.keywords) {
        if (i >= limit)
            break;
        std::string_view k = m_keywords[static_cast<std::size_t>(i)];
        // This keyword would have to begin before the text does; a shorter one later in the group
        // may still fit.
        if (k.size() > quoteEnd)
            continue;
        const char* head = begin + quoteEnd - k.size();
        std::size_t j = 0;
        while (j < k.size() - kTailBytes && head[j] == k[j])
            ++j;
        if (j == k.size() - kTailBytes)
            return i;
    }
    return -1;
}

// Without the tables, the keywords are compared in order, so the first hit is the lowest index, as
// in a group.
int KeywordSet::keywordEndingAt(const char* begin, std::size_t at, int limit) const {
    if (!m_fast) {
        const std::size_t quoteEnd = at + 1;
        for (int i = 0; i < limit; ++i) {
            std::string_view k = m_keywords[static_cast<std::size_t>(i)];
            if (k.size() <= quoteEnd &&
                std::memcmp(begin + quoteEnd - k.size(), k.data(), k.size()) == 0)
                return i;
        }
        return -1;
    }
    const Group* g = groupEndingAt(begin, at);
    return g ? keywordInGroup(*g, begin, at, limit) : -1;
}

KeywordSet::Match KeywordSet::find(std::string_view line, const QuoteCursor& quotes) const {
    return findAfter(line, quotes, 0, {}, size());
}

// The known match is both the starting best and the limit, so the result stays as it is unless an
// earlier keyword turns up after it. With index 0 nothing is searched.
KeywordSet::Match KeywordSet::findFrom(std::string_view line, const QuoteCursor& quotes,
                                       std::size_t at, int index) const {
    return findAfter(line, quotes, at + 1, matchAt(at, index), index);
}

KeywordSet::Match KeywordSet::matchAt(std::size_t at, int index) const {
    Match m;
    m.index = index;
    // A 3-byte keyword whose quote is at 8 starts at 8 + 1 - 3 = 6, and the name after it at 9.
    m.pos = at + 1 - m_keywords[static_cast<std::size_t>(index)].size();
    m.nameStart = at + 1;
    return m;
}

KeywordSet::Match KeywordSet::findAfter(std::string_view line, const QuoteCursor& quotes,
                                        std::size_t from, Match best, int limit) const {
    // Every keyword of the fast form ends in a blank and a quote: only the
    // quotes after a blank can end one.
    auto next = [&](std::size_t at) {
        return m_fast ? quotes.nextAfterBlank(at) : quotes.next(at);
    };
    // The first keyword in order has none before it to look for.
    for (std::size_t at = limit > 0 ? next(from) : std::string_view::npos;
         limit > 0 && at != std::string_view::npos; at = next(at + 1)) {
        const int i = keywordEndingAt(line.data(), at, limit);
        if (i < 0)
            continue;
        best = matchAt(at, i);
        // From here only earlier keywords can match, so the same keyword cannot match again and
        // its first occurrence is kept. If keyword 1 is found first and keyword 0 later, the
        // result is keyword 0.
        limit = i;
    }
    return best;
}

std::size_t KeywordSet::nextEnd(std::string_view text, const QuoteCursor& quotes,
                                std::size_t from) const {
    int index;
    return nextEnd(text, quotes, from, index);
}

// The index is meaningful only when a position is returned; after npos it may be -1 or unset. The
// cursor must belong to the same text, since its positions are used as offsets into it.
std::size_t KeywordSet::nextEnd(std::string_view text, const QuoteCursor& quotes, std::size_t from,
                                int& index) const {
    const int all = size();
    if (!m_fast) {
        for (std::size_t at = quotes.next(from); at != std::string_view::npos;
             at = quotes.next(at + 1)) {
            if ((index = keywordEndingAt(text.data(), at, all)) >= 0)
                return at;
        }
        return std::string_view::npos;
    }
    // Most quotes end no keyword, which one probe of the tails tells.
    return quotes.findAfterBlank(from, [&](std::size_t at) {
        const Group* g = groupEndingAt(text.data(), at);
        return g && (index = keywordInGroup(*g, text.data(), at, all)) >= 0;
    });
}

std::optional<int> parseWholeNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        // Only digits may follow the sign, so "- 5" and "+-5" are refused, while "007" gives 7.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is one above INT_MAX so that the digits of INT_MIN pass; the test after the
        // sign is applied then refuses a positive 2147483648. Stopping here also keeps a long row
        // of digits from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace lorvane
