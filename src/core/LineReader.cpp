#include "core/LineReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/Error.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
// Forms of the hot loops for what the processor has, chosen as it runs:
// a build for every x86-64 cannot assume AVX2 or POPCNT.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define LORVANE_X86_DISPATCH 1
#include <immintrin.h>
#endif

namespace lorvane {

namespace {
constexpr std::size_t kBlock = LineReader::kBlockSize;
constexpr char kCtrlZ = 26;

// A line longer than a block gets room for the rest of the input at once,
// up to this much; beyond it the room doubles as the line grows.
constexpr long long kMaxRoom = 1LL << 30;

// The index covers the largest block a source makes, with a word to spare.
std::size_t markWords(std::size_t block) {
    return block / 64 + 1;
}

// A file shorter than a block is read in one block of about its size:
// setting up a whole block and its index would cost more than reading it.
// Should the file grow meanwhile, the rest comes in further blocks.
std::size_t blockFor(long long fileSize, std::size_t block) {
    constexpr std::size_t kPage = 4096;
    if (fileSize <= 0 || static_cast<unsigned long long>(fileSize) >= block)
        return block;
    return std::min(block, (static_cast<std::size_t>(fileSize) / kPage + 1) * kPage);
}
}  // namespace

std::string_view lineEndBytes(LineEnd end) {
    return end == LineEnd::Lf ? "\n" : "\r\n";
}

namespace detail {

namespace {

// What carries from one word of bytes to the next.
struct Carry {
    bool cr;
    bool blank;
};

// The marks of word w from the bits of its CRs, LFs, quotes and blanks;
// `valid` holds the bits of the bytes there are.
inline void markWord(std::uint64_t cr, std::uint64_t lf, std::uint64_t q, std::uint64_t blank,
                     std::uint64_t valid, Carry& carry, ByteMarks& marks, const MarkWords& out,
                     std::size_t w) {
    const std::uint64_t crBefore = (cr << 1) | std::uint64_t(carry.cr);
    out.ends[w] = cr | (lf & ~crBefore);
    out.quotes[w] = q;
    out.afterBlank[w] = q & ((blank << 1) | std::uint64_t(carry.blank));
    // A CR LF pair puts the LF's bit where the CR's moves to; a CR that
    // ends the word carries into the next one.
    if ((lf ^ crBefore) & valid)
        marks.crLfOnly = false;
    marks.anyCr = marks.anyCr || cr != 0;
    carry = {(cr >> 63) != 0, (blank >> 63) != 0};
}

// The words past the last whole one, where a vector form leaves off.
ByteMarks markRest(const char* p, std::size_t n, std::size_t whole, Carry carry, ByteMarks marks,
                   const MarkWords& out) {
    for (std::size_t w = whole; w * 64 < n; ++w) {
        std::uint64_t cr = 0, lf = 0, q = 0, blank = 0;
        std::size_t len = std::min<std::size_t>(64, n - w * 64);
        for (std::size_t i = 0; i < len; ++i) {
            char b = p[w * 64 + i];
            marks.anyCtrlZ = marks.anyCtrlZ || b == kCtrlZ;
            cr |= std::uint64_t(b == '\r') << i;
            lf |= std::uint64_t(b == '\n') << i;
            q |= std::uint64_t(b == '"') << i;
            blank |= std::uint64_t(b == ' ') << i;
        }
        const std::uint64_t valid = len == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << len) - 1;
        markWord(cr, lf, q, blank, valid, carry, marks, out, w);
    }
    return marks;
}

Carry carryOf(char before) {
    return {before == '\r', before == ' '};
}

#ifdef __SSE2__
ByteMarks markBytesSse2(const char* p, std::size_t n, char before, const MarkWords& out) {
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i blanks = _mm_set1_epi8(' ');
    const __m128i ctrlZs = _mm_set1_epi8(kCtrlZ);
    __m128i anyCtrlZ = _mm_setzero_si128();
    auto bits = [](__m128i match) {
        return std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(match)));
    };
    Carry carry = carryOf(before);
    ByteMarks marks;
    const std::size_t whole = n / 64;
    for (std::size_t w = 0; w < whole; ++w) {
        const char* at = p + w * 64;
        std::uint64_t cr = 0, lf = 0, q = 0, blank = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
            cr |= bits(_mm_cmpeq_epi8(v, crs)) << (16 * part);
            lf |= bits(_mm_cmpeq_epi8(v, lfs)) << (16 * part);
            q |= bits(_mm_cmpeq_epi8(v, quotes)) << (16 * part);
            blank |= bits(_mm_cmpeq_epi8(v, blanks)) << (16 * part);
            anyCtrlZ = _mm_or_si128(anyCtrlZ, _mm_cmpeq_epi8(v, ctrlZs));
        }
        markWord(cr, lf, q, blank, ~std::uint64_t(0), carry, marks, out, w);
    }
    marks.anyCtrlZ = _mm_movemask_epi8(anyCtrlZ) != 0;
    return markRest(p, n, whole, carry, marks, out);
}
#endif

#ifdef LORVANE_X86_DISPATCH
// Twice the bytes of the SSE2 form per step, where the processor has AVX2.
__attribute__((target("avx2"))) ByteMarks markBytesAvx2(const char* p, std::size_t n, char before,
                                                        const MarkWords& out) {
    const __m256i crs = _mm256_set1_epi8('\r');
    const __m256i lfs = _mm256_set1_epi8('\n');
    const __m256i quotes = _mm256_set1_epi8('"');
    const __m256i blanks = _mm256_set1_epi8(' ');
    const __m256i ctrlZs = _mm256_set1_epi8(kCtrlZ);
    __m256i anyCtrlZ = _mm256_setzero_si256();
    Carry carry = carryOf(before);
    ByteMarks marks;
    const std::size_t whole = n / 64;
    for (std::size_t w = 0; w < whole; ++w) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + w * 64));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + w * 64 + 32));
        anyCtrlZ = _mm256_or_si256(anyCtrlZ, _mm256_or_si256(_mm256_cmpeq_epi8(lo, ctrlZs),
                                                             _mm256_cmpeq_epi8(hi, ctrlZs)));
#define LORVANE_BITS(c)                                                                          \
    (std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, c)))) | \
     std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, c))))   \
         << 32)
        markWord(LORVANE_BITS(crs), LORVANE_BITS(lfs), LORVANE_BITS(quotes), LORVANE_BITS(blanks),
                 ~std::uint64_t(0), carry, marks, out, w);
#undef LORVANE_BITS
    }
    marks.anyCtrlZ = !_mm256_testz_si256(anyCtrlZ, anyCtrlZ);
    return markRest(p, n, whole, carry, marks, out);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

ByteMarks markBytesPortable(const char* p, std::size_t n, char before, const MarkWords& out) {
    return markRest(p, n, 0, carryOf(before), ByteMarks{}, out);
}

std::vector<MarkBytes> markBytesForms() {
    std::vector<MarkBytes> forms;
#ifdef __SSE2__
    forms.push_back(markBytesSse2);
#endif
#ifdef LORVANE_X86_DISPATCH
    if (hasAvx2())
        forms.push_back(markBytesAvx2);
#endif
    return forms;
}

ByteMarks markBytes(const char* p, std::size_t n, char before, const MarkWords& out) {
#ifdef LORVANE_X86_DISPATCH
    if (hasAvx2())
        return markBytesAvx2(p, n, before, out);
#endif
#ifdef __SSE2__
    return markBytesSse2(p, n, before, out);
#else
    return markBytesPortable(p, n, before, out);
#endif
}

}  // namespace detail

namespace {

// The first set bit of `marks` in [bit, end), or `end`.
std::size_t nextBit(const std::uint64_t* marks, std::size_t bit, std::size_t end) {
    if (bit >= end)
        return end;
    std::size_t word = bit >> 6;
    std::uint64_t m = marks[word] & (~std::uint64_t(0) << (bit & 63));
    while (m == 0) {
        if ((++word << 6) >= end)
            return end;
        m = marks[word];
    }
    return std::min(end, (word << 6) + static_cast<std::size_t>(std::countr_zero(m)));
}

// The last set bit of `marks` in [begin, end), or npos.
std::size_t lastBit(const std::uint64_t* marks, std::size_t begin, std::size_t end) {
    if (begin >= end)
        return std::string_view::npos;
    std::size_t word = (end - 1) >> 6;
    std::uint64_t m = marks[word] & (~std::uint64_t(0) >> (63 - ((end - 1) & 63)));
    for (;;) {
        if (m != 0) {
            std::size_t at = (word << 6) + 63 - static_cast<std::size_t>(std::countl_zero(m));
            return at >= begin ? at : std::string_view::npos;
        }
        if (word == 0 || (word << 6) <= begin)
            return std::string_view::npos;
        m = marks[--word];
    }
}

// The set bits of `marks` in [begin, end). Inlined into its callers, so
// that one built for POPCNT counts with the instruction.
[[gnu::always_inline]] inline int countBitsInline(const std::uint64_t* marks, std::size_t begin,
                                                  std::size_t end) {
    if (begin >= end)
        return 0;
    const std::size_t first = begin >> 6, last = (end - 1) >> 6;
    const std::uint64_t head = ~std::uint64_t(0) << (begin & 63);
    const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((end - 1) & 63));
    if (first == last)
        return __builtin_popcountll(marks[first] & head & tail);
    int n = __builtin_popcountll(marks[first] & head) + __builtin_popcountll(marks[last] & tail);
    for (std::size_t w = first + 1; w < last; ++w)
        n += __builtin_popcountll(marks[w]);
    return n;
}

#ifdef LORVANE_X86_DISPATCH
__attribute__((target("popcnt"))) int countBitsPopcnt(const std::uint64_t* marks, std::size_t begin,
                                                      std::size_t end) {
    return countBitsInline(marks, begin, end);
}
#endif

int countBits(const std::uint64_t* marks, std::size_t begin, std::size_t end) {
#ifdef LORVANE_X86_DISPATCH
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    if (popcnt)
        return countBitsPopcnt(marks, begin, end);
#endif
    return countBitsInline(marks, begin, end);
}

}  // namespace

std::size_t LineRun::lineEnd(std::size_t from) const {
    if (!m_breaks)
        return m_text.size();
    return nextBit(m_breaks, m_offset + from, m_offset + m_text.size()) - m_offset;
}

std::size_t LineRun::lineStart(std::size_t at) const {
    if (!m_breaks)
        return 0;
    std::size_t end = lastBit(m_breaks, m_offset, m_offset + at);
    return end == std::string_view::npos ? 0 : after(end - m_offset);
}

std::size_t LineRun::after(std::size_t end) const {
    if (end >= m_text.size())
        return m_text.size();
    return end + 1 + (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n');
}

int LineRun::lineEndsIn(std::size_t from, std::size_t to) const {
    return m_breaks ? countBits(m_breaks, m_offset + from, m_offset + to) : 0;
}

QuoteCursor LineRun::quotes(std::size_t from, std::size_t to) const {
    QuoteCursor q(m_text.substr(from, to - from));
    if (m_quoteMarks) {
        q.m_marks = m_quoteMarks;
        q.m_afterBlank = m_afterBlank;
        q.m_offset = m_offset + from;
    }
    return q;
}

LineReader::LineReader(const std::string& path, fs::ReadObserver* observer)
    : LineReader(path, 0, -1, observer) {}

LineReader::LineReader(const std::string& path, long long from, long long to,
                       fs::ReadObserver* observer, std::size_t blockSize)
    : m_file(std::make_unique<fs::InputFile>(path)), m_source(m_file.get()), m_observer(observer) {
    open(from, to, blockSize, {});
}

LineReader::LineReader(const fs::InputFile& file, long long from, long long to,
                       fs::ReadObserver* observer, Memory memory)
    : m_source(&file), m_observer(observer) {
    open(from, to, kBlockSize, std::move(memory));
}

void LineReader::open(long long from, long long to, std::size_t blockSize, Memory memory) {
    m_blockSize = blockFor(m_source->size(), std::max<std::size_t>(blockSize, 1));
    m_buffer = std::move(memory.block);
    if (!m_buffer || m_buffer->size() != m_blockSize)
        m_buffer = std::make_unique<fs::Block>(m_blockSize);
    m_endMarks = std::move(memory.endMarks);
    m_quoteMarks = std::move(memory.quoteMarks);
    m_afterBlankMarks = std::move(memory.afterBlankMarks);
    m_endMarks.resize(markWords(m_blockSize));
    m_quoteMarks.resize(markWords(m_blockSize));
    m_afterBlankMarks.resize(markWords(m_blockSize));
    m_to = to;
    if (from > 0)
        skipTo(from);
}

LineReader::Memory LineReader::takeMemory() {
    return {std::move(m_buffer), std::move(m_endMarks), std::move(m_quoteMarks),
            std::move(m_afterBlankMarks)};
}

void LineReader::skipTo(long long from) {
    // A line starts after an LF, and after a CR that no LF follows: the first
    // line end from the byte before `from` on tells where the first line at
    // or after `from` starts. The bytes before it are the end of a line that
    // started earlier; once they reach `to`, no line starts in the range.
    m_readAt = from - 1;
    m_baseOffset = from - 1;
    for (;;) {
        if (m_pos == m_end && !fill()) {
            m_stopped = true;
            return;
        }
        const char* stop = std::min(findLineEnd(m_pos), m_ctrlZ);
        if (stop < m_end) {
            if (stop == m_ctrlZ)
                m_stopped = true;
            else
                passLineEnd(stop);
            return;
        }
        m_pos = m_end;
        if (m_to >= 0 && m_baseOffset + (m_end - m_base) >= m_to) {
            m_stopped = true;
            return;
        }
    }
}

LineReader LineReader::fromMemory(std::string_view data, std::size_t blockSize) {
    LineReader r;
    r.m_memory = data;
    r.m_blockSize = std::max<std::size_t>(blockSize, 1);
    std::size_t words = markWords(std::min(data.size(), r.m_blockSize));
    r.m_endMarks.resize(words);
    r.m_quoteMarks.resize(words);
    r.m_afterBlankMarks.resize(words);
    return r;
}

LineReader::LineReader(LineReader&&) noexcept = default;
LineReader& LineReader::operator=(LineReader&&) noexcept = default;
LineReader::~LineReader() = default;

// Memory is read in windows of the file's block size, so both sources make
// the same blocks and keep the same small index.
bool LineReader::fill() {
    if (m_sourceDone)
        return false;
    if (!m_source) {
        if (m_memory.empty()) {
            m_sourceDone = true;
            return false;
        }
        std::size_t take = std::min(m_memory.size(), m_blockSize);
        if (m_base)
            m_baseOffset += m_end - m_base;
        m_base = m_memory.data();
        m_memory.remove_prefix(take);
        m_pos = m_base;
        m_end = m_base + take;
    } else {
        std::size_t got = m_source->readAt(m_readAt, m_buffer->data(), m_buffer->size());
        if (got == 0) {
            m_sourceDone = true;
            return false;
        }
        if (m_observer)
            m_observer->seen(*m_source, m_readAt, m_buffer->data(), got);
        m_readAt += static_cast<long long>(got);
        if (m_base)
            m_baseOffset += m_end - m_base;
        m_base = m_buffer->data();
        m_pos = m_base;
        m_end = m_pos + got;
    }
    index();
    return true;
}

void LineReader::index() {
    std::size_t n = static_cast<std::size_t>(m_end - m_base);
    const detail::ByteMarks marks = detail::markBytes(
        m_base, n, m_lastByte, {m_endMarks.data(), m_quoteMarks.data(), m_afterBlankMarks.data()});
    m_crLfOnly = marks.crLfOnly;
    m_noCr = !marks.anyCr;
    m_lastByte = n > 0 ? m_base[n - 1] : 0;
    // Where the Ctrl+Z is, in the rare block that has one: the marking
    // looked at every byte already.
    const void* z = marks.anyCtrlZ ? std::memchr(m_base, kCtrlZ, n) : nullptr;
    m_ctrlZ = z ? static_cast<const char*>(z) : m_end;
}

const char* LineReader::findLineEnd(const char* from) const {
    std::size_t bit = static_cast<std::size_t>(from - m_base);
    std::size_t words = (static_cast<std::size_t>(m_end - m_base) + 63) / 64;
    std::size_t word = bit >> 6;
    if (word >= words)
        return m_end;
    std::uint64_t m = m_endMarks[word] & (~std::uint64_t(0) << (bit & 63));
    while (m == 0) {
        if (++word >= words)
            return m_end;
        m = m_endMarks[word];
    }
    return m_base + (word << 6) + std::countr_zero(m);
}

// Moves past the line end whose first byte is at `at`: an LF, a CR alone, or
// a CR LF pair, whose LF may only come with the next block.
void LineReader::passLineEnd(const char* at) {
    m_pos = at + 1;
    if (*at != '\r')
        return;
    if (m_pos < m_end) {
        if (*m_pos == '\n')
            ++m_pos;
    } else {
        m_skipLf = true;
    }
}

void LineReader::stopAtCtrlZ(int line) {
    m_stopped = true;
    m_stoppedAtCtrlZ = true;
    m_ctrlZLine = line;
}

bool LineReader::atEnd() {
    if (m_stopped)
        return true;
    for (;;) {
        if (m_pos == m_end && !fill()) {
            m_stopped = true;
            return true;
        }
        if (m_skipLf) {
            m_skipLf = false;
            if (*m_pos == '\n') {
                ++m_pos;
                continue;
            }
        }
        if (m_pos == m_ctrlZ) {
            stopAtCtrlZ(m_lines + 1);
            return true;
        }
        return false;
    }
}

long long LineReader::size() const {
    if (m_source)
        return m_source->size();
    return m_baseOffset + (m_base ? m_end - m_base : 0) + static_cast<long long>(m_memory.size());
}

long long LineReader::nextLineStart() {
    if (atEnd())
        return -1;
    long long start = m_baseOffset + (m_pos - m_base);
    return m_to >= 0 && start >= m_to ? -1 : start;
}

bool LineReader::next(std::string& line) {
    std::string_view view;
    if (!next(view)) {
        line.clear();
        return false;
    }
    line.assign(view.data(), view.size());
    return true;
}

void LineReader::gather(const char* begin, const char* end) {
    std::size_t n = static_cast<std::size_t>(end - begin);
    std::size_t need = m_spill.size() + n;
    if (need > m_spill.capacity()) {
        // A line that outgrows a block may run to the end of the input. Room
        // for that, and for longer names put in by a rewrite, is taken at
        // once, so the line is never moved to a larger buffer, which would
        // hold it twice for a moment; pages never written take no memory.
        std::size_t room = std::max(need, 2 * m_spill.capacity());
        long long left = size() - (m_baseOffset + (begin - m_base));
        if (need > kBlock && left > 0 && left <= kMaxRoom)
            room = std::max(room, m_spill.size() + static_cast<std::size_t>(left) + kBlock);
        m_spill.reserve(room);
    }
    m_spill.append(begin, n);
}

bool LineReader::next(std::string_view& line) {
    m_gathered = false;
    if (nextLineStart() < 0) {
        m_quotes = QuoteCursor();
        return false;
    }
    bool spilled = false;
    for (;;) {
        const char* stop = std::min(findLineEnd(m_pos), m_ctrlZ);
        const char* begin = m_pos;
        if (stop < m_end) {
            // The line ends inside this block, at a line end or at Ctrl+Z.
            if (spilled) {
                gather(begin, stop);
                line = m_spill;
                m_quotes = QuoteCursor(line);
                m_gathered = true;
            } else {
                line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
                m_quotes.m_line = line;
                m_quotes.m_marks = m_quoteMarks.data();
                m_quotes.m_afterBlank = m_afterBlankMarks.data();
                m_quotes.m_offset = static_cast<std::size_t>(begin - m_base);
            }
            ++m_lines;
            if (stop == m_ctrlZ) {
                m_pos = stop;
                stopAtCtrlZ(m_lines);
                return true;
            }
            if (m_lines == 1 && *stop == '\n')
                m_lineEnd = LineEnd::Lf;
            passLineEnd(stop);
            return true;
        }
        // The line goes on past this block: keep what we have, read on.
        if (!spilled) {
            m_spill.clear();
            spilled = true;
        }
        gather(begin, m_end);
        m_pos = m_end;
        if (!fill()) {
            line = m_spill;  // last line without a line end
            m_quotes = QuoteCursor(line);
            m_gathered = true;
            ++m_lines;
            return true;
        }
    }
}

bool LineReader::nextRun(LineRun& run) {
    m_gathered = false;
    if (nextLineStart() < 0)
        return false;
    const std::uint64_t* breaks = m_endMarks.data();
    const std::size_t pos = static_cast<std::size_t>(m_pos - m_base);
    const std::size_t n = static_cast<std::size_t>(m_end - m_base);
    // A line end at or past a Ctrl+Z is no longer input.
    const std::size_t stop = static_cast<std::size_t>(m_ctrlZ - m_base);
    std::size_t last = lastBit(breaks, pos, stop);
    if (m_to >= 0 && m_to - m_baseOffset <= static_cast<long long>(n)) {
        // The run ends before the first line that starts at `to` or later:
        // after the first line end that reaches `to`.
        const auto bound = static_cast<std::size_t>(m_to - m_baseOffset);
        for (std::size_t p = nextBit(breaks, std::max(pos, bound < 2 ? 0 : bound - 2), stop);
             p < stop; p = nextBit(breaks, p + 1, stop)) {
            const bool crLf = m_base[p] == '\r' && p + 1 < n && m_base[p + 1] == '\n';
            if (p + 1 + crLf >= bound) {
                last = p;
                break;
            }
        }
    }
    run.m_crLfOnly = m_crLfOnly;
    run.m_noCr = m_noCr;
    if (last == std::string_view::npos) {
        if (m_ctrlZ == m_end) {
            // The line goes on past the block.
            std::string_view line;
            next(line);
            run.m_text = line;
            run.m_lines = 1;
            run.m_breaks = run.m_quoteMarks = run.m_afterBlank = nullptr;
            return true;
        }
        // The line ends at the Ctrl+Z.
        run.m_text = std::string_view(m_pos, stop - pos);
        run.m_lines = 1;
        m_pos = m_ctrlZ;
        ++m_lines;
        stopAtCtrlZ(m_lines);
    } else {
        if (m_lines == 0 && m_base[nextBit(breaks, pos, stop)] == '\n')
            m_lineEnd = LineEnd::Lf;
        const char* begin = m_pos;
        passLineEnd(m_base + last);
        run.m_text = std::string_view(begin, static_cast<std::size_t>(m_pos - begin));
        run.m_lines = countBits(breaks, pos, last + 1);
        m_lines += run.m_lines;
    }
    run.m_breaks = breaks;
    run.m_quoteMarks = m_quoteMarks.data();
    run.m_afterBlank = m_afterBlankMarks.data();
    run.m_offset = pos;
    return true;
}

bool LineReader::textAfterCtrlZ() {
    if (!m_stoppedAtCtrlZ)
        return false;
    do {
        for (const char* p = m_pos; p < m_end; ++p) {
            if (*p != '\r' && *p != '\n' && *p != kCtrlZ)
                return true;
        }
        m_pos = m_end;
    } while (fill());
    return false;
}

void refuseTextAfterCtrlZ(LineReader& reader, const std::string& path) {
    if (!reader.textAfterCtrlZ())
        return;
    throw FormatError("File \"" + fileNamePart(path) +
                      "\" has text after the end-of-file mark (Ctrl+Z) in line " +
                      std::to_string(reader.ctrlZLine()) +
                      "\rIt would be lost; nothing was written");
}

LineWriter::LineWriter(fs::OutputFile& out) : m_out(out), m_buffer(kBlock) {}

// Everything goes through the aligned block, long texts too: copying them
// here costs less than the system's copy from an unaligned address. A long
// text that starts on a page boundary itself is handed over as it is.
void LineWriter::write(std::string_view text) {
    constexpr std::uintptr_t kPage = 4096;
    if (text.size() >= m_buffer.size() &&
        reinterpret_cast<std::uintptr_t>(text.data()) % kPage == 0) {
        flush();
        m_out.write(text.data(), text.size());
        return;
    }
    while (!text.empty()) {
        if (m_used == m_buffer.size())
            flush();
        std::size_t n = std::min(text.size(), m_buffer.size() - m_used);
        std::memcpy(m_buffer.data() + m_used, text.data(), n);
        m_used += n;
        text.remove_prefix(n);
    }
}

void LineWriter::writeLine(std::string_view line, LineEnd end) {
    write(line);
    write(lineEndBytes(end));
}

void LineWriter::flush() {
    if (m_used > 0) {
        m_out.write(m_buffer.data(), m_used);
        m_used = 0;
    }
}

}  // namespace lorvane
