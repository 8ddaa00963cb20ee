#include "core/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>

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
    if (piece.empty() || start > static_cast<long long>(line.size()))
        return 0;
    std::size_t pos = line.find(piece, static_cast<std::size_t>(start - 1));
    return pos == std::string_view::npos ? 0 : static_cast<long long>(pos) + 1;
}

std::string fileNamePart(std::string_view path) {
    auto pos = path.find_last_of("\\:/");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

namespace {
std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace

KeywordSet::KeywordSet(std::initializer_list<std::string_view> keywords) : m_keywords(keywords) {
    for (std::string_view k : m_keywords) {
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
            it->keywords.push_back(i);
        }
    }
    if (m_groups.size() >= kTailSlots / 2) {
        m_fast = false;
        return;
    }
    m_byTail.fill(-1);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        std::size_t slot = tailSlot(m_groups[g].tail);
        while (m_byTail[slot] >= 0)
            slot = (slot + 1) % kTailSlots;
        m_byTail[slot] = static_cast<std::int8_t>(g);
    }
}

KeywordSet::Match KeywordSet::find(std::string_view line, const QuoteCursor& quotes) const {
    Match best;
    int limit = static_cast<int>(m_keywords.size());
    const char* begin = line.data();
    std::size_t from = 0;
    while (limit > 0) {
        std::size_t at = quotes.next(from);
        if (at == std::string_view::npos)
            break;
        from = at + 1;
        const char* q = begin + at;
        std::size_t quoteEnd = at + 1;  // just past the quote
        auto tryKeyword = [&](int i) {
            std::string_view k = m_keywords[static_cast<std::size_t>(i)];
            if (k.size() <= quoteEnd &&
                std::memcmp(begin + quoteEnd - k.size(), k.data(), k.size()) == 0) {
                best.index = i;
                best.pos = quoteEnd - k.size();
                best.nameStart = quoteEnd;
                limit = i;
                return true;
            }
            return false;
        };
        if (!m_fast) {
            for (int i = 0; i < limit; ++i) {
                if (tryKeyword(i))
                    break;
            }
            continue;
        }
        if (quoteEnd < 6 || q[-1] != ' ')
            continue;
        const std::uint32_t tail = load32(q - 5);
        for (std::size_t slot = tailSlot(tail); m_byTail[slot] >= 0;
             slot = (slot + 1) % kTailSlots) {
            const Group& g = m_groups[static_cast<std::size_t>(m_byTail[slot])];
            if (g.tail != tail)
                continue;
            for (int i : g.keywords) {
                if (i >= limit || tryKeyword(i))
                    break;
            }
            break;
        }
    }
    return best;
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
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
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
