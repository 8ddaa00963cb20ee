#include "core/LineReader.h"

#include <algorithm>
#include <cstring>

#include "core/Error.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lorvane {

namespace {
constexpr std::size_t kBlock = 256 * 1024;
constexpr std::size_t kMarkWords = kBlock / 64 + 1;
constexpr char kCtrlZ = 26;
// A line longer than a block gets room for the rest of the input at once,
// up to this much; beyond it the room doubles as the line grows.
constexpr long long kMaxRoom = 1LL << 30;
}  // namespace

std::string_view lineEndBytes(LineEnd end) {
    return end == LineEnd::Lf ? "\n" : "\r\n";
}

namespace detail {

void markBytesPortable(const char* p, std::size_t n, std::uint64_t* ends, std::uint64_t* quote) {
    for (std::size_t w = 0; w * 64 < n; ++w) {
        std::uint64_t e = 0, q = 0;
        std::size_t len = std::min<std::size_t>(64, n - w * 64);
        for (std::size_t i = 0; i < len; ++i) {
            char b = p[w * 64 + i];
            e |= std::uint64_t(b == '\r' || b == '\n') << i;
            q |= std::uint64_t(b == '"') << i;
        }
        ends[w] = e;
        quote[w] = q;
    }
}

void markBytes(const char* p, std::size_t n, std::uint64_t* ends, std::uint64_t* quote) {
#ifdef __SSE2__
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i quotes = _mm_set1_epi8('"');
    auto bits = [](__m128i match) {
        return std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(match)));
    };
    std::size_t whole = n / 64;
    for (std::size_t w = 0; w < whole; ++w) {
        const char* at = p + w * 64;
        std::uint64_t e = 0, q = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
            e |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, crs), _mm_cmpeq_epi8(v, lfs))) << (16 * part);
            q |= bits(_mm_cmpeq_epi8(v, quotes)) << (16 * part);
        }
        ends[w] = e;
        quote[w] = q;
    }
    if (n % 64)
        markBytesPortable(p + whole * 64, n % 64, ends + whole, quote + whole);
#else
    markBytesPortable(p, n, ends, quote);
#endif
}

}  // namespace detail

LineReader::LineReader(const std::string& path, fs::ReadObserver* observer)
    : m_file(std::make_unique<fs::InputFile>(path, observer)),
      m_buffer(std::make_unique<fs::Block>(kBlock)),
      m_endMarks(kMarkWords),
      m_quoteMarks(kMarkWords) {}

LineReader::LineReader(const std::string& path, long long from, long long to,
                       fs::ReadObserver* observer)
    : LineReader(path, observer) {
    m_to = to;
    if (from > 0)
        skipTo(from);
}

void LineReader::skipTo(long long from) {
    // A line starts after an LF, and after a CR that no LF follows: the first
    // line end from the byte before `from` on tells where the first line at
    // or after `from` starts. The bytes before it are the end of a line that
    // started earlier; once they reach `to`, no line starts in the range.
    m_file->seek(from - 1);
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

LineReader LineReader::fromMemory(std::string_view data) {
    LineReader r;
    r.m_memory = data;
    r.m_endMarks.resize(kMarkWords);
    r.m_quoteMarks.resize(kMarkWords);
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
    if (!m_file) {
        if (m_memory.empty()) {
            m_sourceDone = true;
            return false;
        }
        std::size_t take = std::min(m_memory.size(), kBlock);
        if (m_base)
            m_baseOffset += m_end - m_base;
        m_base = m_memory.data();
        m_memory.remove_prefix(take);
        m_pos = m_base;
        m_end = m_base + take;
    } else {
        std::size_t got = m_file->read(m_buffer->data(), m_buffer->size());
        if (got == 0) {
            m_sourceDone = true;
            return false;
        }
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
    detail::markBytes(m_base, n, m_endMarks.data(), m_quoteMarks.data());
    const void* z = std::memchr(m_base, kCtrlZ, n);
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
    if (m_file)
        return m_file->size();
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
// here costs less than the system's copy from an unaligned address.
void LineWriter::write(std::string_view text) {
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
