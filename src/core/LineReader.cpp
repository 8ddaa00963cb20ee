#include "core/LineReader.h"

#include <cstring>

namespace lorvane {

namespace {
constexpr std::size_t kBlock = 256 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

LineReader::LineReader(const std::string& path)
    : m_file(std::make_unique<fs::InputFile>(path)),
      m_buffer(std::make_unique<fs::Block>(kBlock)) {}

LineReader LineReader::fromMemory(std::string_view data) {
    LineReader r;
    r.m_pos = data.data();
    r.m_end = data.data() + data.size();
    r.m_sourceDone = true;
    r.findCtrlZ();
    return r;
}

LineReader::LineReader(LineReader&&) noexcept = default;
LineReader& LineReader::operator=(LineReader&&) noexcept = default;
LineReader::~LineReader() = default;

void LineReader::findCtrlZ() {
    const void* z =
        m_pos ? std::memchr(m_pos, kCtrlZ, static_cast<std::size_t>(m_end - m_pos)) : nullptr;
    m_ctrlZ = z ? static_cast<const char*>(z) : m_end;
}

bool LineReader::fill() {
    if (m_sourceDone)
        return false;
    std::size_t got = m_file->read(m_buffer->data(), m_buffer->size());
    if (got == 0) {
        m_sourceDone = true;
        return false;
    }
    m_pos = m_buffer->data();
    m_end = m_pos + got;
    findCtrlZ();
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
        if (m_pos == m_ctrlZ) {
            m_stopped = true;
            return true;
        }
        return false;
    }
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

bool LineReader::next(std::string_view& line) {
    if (atEnd())
        return false;
    bool spilled = false;
    for (;;) {
        std::size_t avail = static_cast<std::size_t>(m_end - m_pos);
        const char* cr = static_cast<const char*>(std::memchr(m_pos, '\r', avail));
        const char* stop = cr ? cr : m_end;
        if (m_ctrlZ < stop)
            stop = m_ctrlZ;
        const char* begin = m_pos;
        if (stop < m_end) {
            // The line ends inside this block, at a CR or at Ctrl+Z.
            if (spilled) {
                m_spill.append(begin, stop);
                line = m_spill;
            } else {
                line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
            }
            if (stop == m_ctrlZ) {
                m_pos = stop;
                m_stopped = true;
                return true;
            }
            m_pos = stop + 1;
            if (m_pos < m_end) {
                if (*m_pos == '\n')
                    ++m_pos;
            } else {
                m_skipLf = true;
            }
            return true;
        }
        // The line goes on past this block: keep what we have, read on.
        if (!spilled) {
            m_spill.assign(begin, m_end);
            spilled = true;
        } else {
            m_spill.append(begin, m_end);
        }
        m_pos = m_end;
        if (!fill()) {
            line = m_spill;  // last line without a line end
            return true;
        }
    }
}

LineWriter::LineWriter(fs::OutputFile& out) : m_out(out), m_buffer(kBlock) {}

void LineWriter::write(std::string_view text) {
    if (m_used + text.size() > m_buffer.size()) {
        flush();
        if (text.size() > m_buffer.size()) {
            m_out.write(text.data(), text.size());
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
    m_used += text.size();
}

void LineWriter::writeLine(std::string_view line) {
    write(line);
    write("\r\n");
}

void LineWriter::flush() {
    if (m_used > 0) {
        m_out.write(m_buffer.data(), m_used);
        m_used = 0;
    }
}

}  // namespace lorvane
