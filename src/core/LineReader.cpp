#include "core/LineReader.h"

#include <cstring>

namespace lorvane {

namespace {
constexpr std::size_t kBlock = 256 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

LineReader::LineReader(const std::string& path)
    : m_file(std::make_unique<fs::InputFile>(path)), m_buffer(kBlock) {}

LineReader LineReader::fromMemory(std::string_view data) {
    LineReader r;
    r.m_pos = data.data();
    r.m_end = data.data() + data.size();
    r.m_sourceDone = true;
    return r;
}

LineReader::LineReader(LineReader&&) noexcept = default;
LineReader& LineReader::operator=(LineReader&&) noexcept = default;
LineReader::~LineReader() = default;

bool LineReader::fill() {
    if (m_sourceDone)
        return false;
    std::size_t got = m_file->read(m_buffer.data(), m_buffer.size());
    if (got == 0) {
        m_sourceDone = true;
        return false;
    }
    m_pos = m_buffer.data();
    m_end = m_pos + got;
    return true;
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
        if (*m_pos == kCtrlZ) {
            m_stopped = true;
            return true;
        }
        return false;
    }
}

bool LineReader::next(std::string& line) {
    line.clear();
    if (atEnd())
        return false;
    for (;;) {
        const char* p = m_pos;
        while (p < m_end && *p != '\r' && *p != kCtrlZ)
            ++p;
        line.append(m_pos, p);
        if (p < m_end) {
            if (*p == kCtrlZ) {
                m_pos = p;
                m_stopped = true;
                return true;
            }
            // CR: the line is complete; swallow an LF right after it.
            m_pos = p + 1;
            if (m_pos < m_end) {
                if (*m_pos == '\n')
                    ++m_pos;
            } else {
                m_skipLf = true;
            }
            return true;
        }
        m_pos = m_end;
        if (!fill())
            return true;  // last line without a line end
    }
}

LineWriter::LineWriter(fs::OutputFile& out) : m_out(out) {
    m_buffer.reserve(kBlock + 1024);
}

void LineWriter::write(std::string_view text) {
    if (m_buffer.size() + text.size() > kBlock) {
        flush();
        if (text.size() > kBlock) {
            m_out.write(text.data(), text.size());
            return;
        }
    }
    m_buffer.append(text);
}

void LineWriter::writeLine(std::string_view line) {
    write(line);
    write("\r\n");
}

void LineWriter::flush() {
    if (!m_buffer.empty()) {
        m_out.write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
}

}  // namespace lorvane
