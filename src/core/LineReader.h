#pragma once
// Reads 8-bit text line by line: a line ends at CR, an LF right after the CR
// belongs to the line end, a lone LF is text, Ctrl+Z (26) ends the input.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSystem.h"

namespace lorvane {

class LineReader {
  public:
    // Opens the file; throws IoError.
    explicit LineReader(const std::string& path);
    // Reads from memory that must outlive the reader.
    static LineReader fromMemory(std::string_view data);

    LineReader(LineReader&&) noexcept;
    LineReader& operator=(LineReader&&) noexcept;
    ~LineReader();

    // The next line without its end; false when the input is over.
    bool next(std::string& line);
    // The same without a copy where it can: the view stays valid until the
    // next call.
    bool next(std::string_view& line);
    // True when no further line will be returned.
    bool atEnd();

  private:
    LineReader() = default;
    bool fill();
    void findCtrlZ();

    std::unique_ptr<fs::InputFile> m_file;
    std::unique_ptr<fs::Block> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    const char* m_ctrlZ = nullptr;  // first Ctrl+Z of the block, or m_end
    bool m_sourceDone = false;      // nothing more to read from the source
    bool m_stopped = false;         // Ctrl+Z seen, or the end reached
    bool m_skipLf = false;          // the last line ended in CR at a block boundary
    std::string m_spill;            // a line that straddles two blocks
};

// Writes lines, each followed by CR LF, through a block buffer.
class LineWriter {
  public:
    explicit LineWriter(fs::OutputFile& out);
    ~LineWriter() = default;

    void writeLine(std::string_view line);
    void write(std::string_view text);
    // Hands everything buffered to the file; finish() the file afterwards.
    void flush();

  private:
    fs::OutputFile& m_out;
    fs::Block m_buffer;
    std::size_t m_used = 0;
};

// A new file written completely and synced before anyone relies on it.
class TextFileWriter {
  public:
    explicit TextFileWriter(const std::string& path) : m_file(path), m_lines(m_file) {}
    LineWriter& lines() { return m_lines; }
    void writeLine(std::string_view line) { m_lines.writeLine(line); }
    // Flush, sync and close; throws IoError.
    void finish() {
        m_lines.flush();
        m_file.finish();
    }

  private:
    fs::OutputFile m_file;
    LineWriter m_lines;
};

}  // namespace lorvane
