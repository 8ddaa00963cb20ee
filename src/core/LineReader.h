#pragma once
// Reads 8-bit text line by line: a line ends at CR, an LF right after the CR
// belongs to the line end, a lone LF is text, Ctrl+Z (26) ends the input.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSystem.h"
#include "core/Text.h"

namespace lorvane {

class LineReader {
  public:
    // Bytes read from the source at a time (a shorter file in one piece).
    static constexpr std::size_t kBlockSize = 256 * 1024;

    // Opens the file; throws IoError.
    explicit LineReader(const std::string& path);
    // Opens the file for the lines that start at byte `from` or later and,
    // with `to` >= 0, before byte `to`: the lines are those reading from the
    // beginning would have found there. A Ctrl+Z more than two bytes before
    // `from` is not seen; the caller knows of it from the reader that read
    // that far. At most `blockSize` bytes (at least one) are read at a time:
    // tests make it small to put many block ends into a short input.
    LineReader(const std::string& path, long long from, long long to = -1,
               std::size_t blockSize = kBlockSize);
    // Reads from memory that must outlive the reader, in windows of
    // `blockSize` bytes as a file would be read.
    static LineReader fromMemory(std::string_view data, std::size_t blockSize = kBlockSize);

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
    // The byte offset in the input where the next line starts, or -1 when
    // no further line will be returned.
    long long nextLineStart();
    // The size the system reports for the file (0 for a pipe or a
    // device); for memory, its length.
    long long size() const;
    // True when the input ended at a Ctrl+Z rather than at its end.
    bool stoppedAtCtrlZ() const { return m_stoppedAtCtrlZ; }
    // The quotes of the line last returned (by either next); valid as long
    // as that line is.
    const QuoteCursor& quotes() const { return m_quotes; }

  private:
    LineReader() = default;
    bool fill();
    void index();
    void skipTo(long long from);
    const char* findCr(const char* from) const;

    std::unique_ptr<fs::InputFile> m_file;
    std::unique_ptr<fs::Block> m_buffer;
    std::string_view m_memory;     // what is left of a memory source
    const char* m_base = nullptr;  // first byte of the current block
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    const char* m_ctrlZ = nullptr;  // first Ctrl+Z of the block, or m_end
    bool m_sourceDone = false;      // nothing more to read from the source
    bool m_stopped = false;         // Ctrl+Z seen, or the end reached
    bool m_skipLf = false;          // the last line ended in CR at a block boundary
    bool m_stoppedAtCtrlZ = false;
    long long m_baseOffset = 0;  // input offset of m_base
    long long m_to = -1;         // no line starts here or later, if >= 0
    std::size_t m_blockSize = kBlockSize;
    std::string m_spill;  // a line that straddles two blocks
    // One bit per byte of the block: its CRs and its double quotes.
    std::vector<std::uint64_t> m_crMarks;
    std::vector<std::uint64_t> m_quoteMarks;
    QuoteCursor m_quotes;
};

// Where part k of `count` equal byte ranges of `size` bytes starts, for a
// reader of that range; -1 for k == count, the last range going on to the end.
inline long long partStart(long long size, std::size_t k, std::size_t count) {
    return k >= count ? -1
                      : static_cast<long long>(static_cast<unsigned long long>(size) * k / count);
}

namespace detail {
// Sets bit i % 64 of cr[i / 64] for every CR among the n bytes at p, and of
// quote[i / 64] for every double quote; every other bit of the words that
// cover the n bytes is cleared. The portable form is the reference for the
// vector one.
void markBytes(const char* p, std::size_t n, std::uint64_t* cr, std::uint64_t* quote);
void markBytesPortable(const char* p, std::size_t n, std::uint64_t* cr, std::uint64_t* quote);
}  // namespace detail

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
