#include "core/Text.h"

#include <algorithm>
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
        std::uint32_t tail = load32(q - 5);
        for (const Group& g : m_groups) {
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

}  // namespace lorvane
