#pragma once
// Reads 8-bit text line by line: a line ends at CR LF, at a lone CR or at a
// lone LF (so LF CR is two line ends), and Ctrl+Z (26) ends the input.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"
#include "core/FileSystem.h"
#include "core/Text.h"

namespace lorvane {

// How a written line ends. A copy of a file keeps LF where the file's first
// line end is a lone LF; everything else is written with CR LF.
enum class LineEnd { CrLf, Lf };

std::string_view lineEndBytes(LineEnd end);

// Text that may be as long as a whole file (a line without line ends): held
// in its own mapping, in huge pages where the system offers them, so that
// filling a hundred megabytes costs a few dozen page faults.
using LongText = std::basic_string<char, std::char_traits<char>, BigAllocator<char>>;

// Whole lines of the input as it holds them, each with its own line end: a
// pass that looks closely at few lines takes the lines of a block at once
// and steps over the rest by the block's index. Positions count from the
// start of text(); lines start at 0 and after each line end. A line that
// reaches past its block comes alone, gathered, without its line end; so
// does the last line of an input that stops without one. A run is valid
// until the reader is used again.
class LineRun {
  public:
    std::string_view text() const { return m_text; }
    int lines() const { return m_lines; }
    // The first byte of the first line end at or after `from`, or the size
    // of the text where no line end follows (a line without one).
    std::size_t lineEnd(std::size_t from) const;
    // Where the line that holds byte `at` starts.
    std::size_t lineStart(std::size_t at) const;
    // Where the line after the line end at `end` (from lineEnd) starts.
    std::size_t after(std::size_t end) const;
    // The line ends in [from, to).
    int lineEndsIn(std::size_t from, std::size_t to) const;
    // The quotes of the bytes [from, to), for a line of the run.
    QuoteCursor quotes(std::size_t from, std::size_t to) const;
    QuoteCursor quotes() const { return quotes(0, m_text.size()); }
    // Appends the lines that start in [from, to) (both line starts, or the
    // size of the text), each ended by `end`.
    template <typename Out>
    void copyLines(Out& out, std::size_t from, std::size_t to, LineEnd end) const;

  private:
    friend class LineReader;
    std::string_view m_text;
    int m_lines = 0;
    // Bit i % 64 of word i / 64, for the byte m_offset + i of text: the
    // first byte of each line end, and each double quote. Null for a
    // gathered line.
    const std::uint64_t* m_breaks = nullptr;
    const std::uint64_t* m_quoteMarks = nullptr;
    const std::uint64_t* m_afterBlank = nullptr;
    std::size_t m_offset = 0;
    // What the line ends of the run's block are: all CR LF, or none a CR.
    bool m_crLfOnly = false;
    bool m_noCr = false;
};

class LineReader {
  public:
    // Bytes read from the source at a time (a shorter file in one piece).
    static constexpr std::size_t kBlockSize = 256 * 1024;

    // Opens the file; throws IoError. An observer sees every block read.
    explicit LineReader(const std::string& path, fs::ReadObserver* observer = nullptr);
    // Opens the file for the lines that start at byte `from` or later and,
    // with `to` >= 0, before byte `to`: the lines are those reading from the
    // beginning would have found there. Where they start is found from the
    // byte before `from` on, and no further than `to` when none starts in
    // the range. A Ctrl+Z on that way, or before it, is not seen: it stands
    // in a line that started earlier, and the reader that read that line
    // stopped at it. At most `blockSize` bytes (at least one) are read at a
    // time: tests make it small to put many block ends into a short input.
    LineReader(const std::string& path, long long from, long long to = -1,
               fs::ReadObserver* observer = nullptr, std::size_t blockSize = kBlockSize);

    // What a reader reads into: handed from one reader to the next, so that
    // readers taken one after another on a thread fault in their memory once.
    struct Memory {
        std::unique_ptr<fs::Block> block;
        std::vector<std::uint64_t> endMarks, quoteMarks, afterBlankMarks;
    };
    // The same range of a file that is already open and stays open while
    // the reader reads it, at the reader's own offsets: readers side by side
    // share one descriptor instead of each opening the path anew.
    LineReader(const fs::InputFile& file, long long from, long long to, fs::ReadObserver* observer,
               Memory memory = {});
    // The memory the reader read into, for the next one; the reader reads
    // no more after it.
    Memory takeMemory();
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
    // The next lines at once: those up to the last line end of the current
    // block, or the next line alone where it goes on past the block. False
    // when the input is over. Mixes freely with next().
    bool nextRun(LineRun& run);
    // The reader's own copy of the line last returned, where the line had to
    // be gathered from several blocks; nullptr where it is a view of a block
    // or of memory. The caller may change it in place; the next call reuses
    // it.
    LongText* gatheredLine() { return m_gathered ? &m_spill : nullptr; }
    // True when no further line will be returned.
    bool atEnd();
    // The byte offset in the input where the next line starts, or -1 when
    // no further line will be returned.
    long long nextLineStart();
    // The size the system reports for the file (0 for a pipe or a
    // device); for memory, its length.
    long long size() const;
    // How a copy of the input ends its lines: Lf when its first line end is
    // a lone LF, CrLf otherwise (also where it has none). Known once the
    // first line has been returned, by a reader that started at the
    // beginning.
    LineEnd lineEnd() const { return m_lineEnd; }
    // True when the input ended at a Ctrl+Z rather than at its end.
    bool stoppedAtCtrlZ() const { return m_stoppedAtCtrlZ; }
    // The line that Ctrl+Z stands in, counted from 1 at the reader's first
    // line.
    int ctrlZLine() const { return m_ctrlZLine; }
    // True when the input stopped at a Ctrl+Z that anything but CR, LF and
    // further Ctrl+Z bytes follows: text that a copy of the lines would
    // lose. Reads the rest of the input.
    bool textAfterCtrlZ();
    // The quotes of the line last returned (by either next); valid as long
    // as that line is.
    const QuoteCursor& quotes() const { return m_quotes; }

  private:
    LineReader() = default;
    bool fill();
    void index();
    void skipTo(long long from);
    const char* findLineEnd(const char* from) const;
    void passLineEnd(const char* at);
    void stopAtCtrlZ(int line);
    void gather(const char* begin, const char* end);

    void open(long long from, long long to, std::size_t blockSize, Memory memory);

    std::unique_ptr<fs::InputFile> m_file;    // where the reader opened the path itself
    const fs::InputFile* m_source = nullptr;  // the file read from, if any
    fs::ReadObserver* m_observer = nullptr;
    long long m_readAt = 0;  // where the next block is read from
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
    bool m_gathered = false;  // the line last returned is m_spill
    char m_lastByte = 0;      // of the block before the current one
    bool m_crLfOnly = false;  // the block's line ends are all CR LF
    bool m_noCr = false;      // the block holds no CR
    int m_lines = 0;          // lines returned so far
    int m_ctrlZLine = 0;
    LineEnd m_lineEnd = LineEnd::CrLf;
    long long m_baseOffset = 0;  // input offset of m_base
    long long m_to = -1;         // no line starts here or later, if >= 0
    LongText m_spill;            // a line that straddles two blocks
    // The most bytes read from the source at a time.
    std::size_t m_blockSize = kBlockSize;
    // One bit per byte of the block: the first byte of each line end (a CR,
    // or an LF that no CR comes right before), each double quote, and each
    // double quote right after a blank.
    std::vector<std::uint64_t> m_endMarks;
    std::vector<std::uint64_t> m_quoteMarks;
    std::vector<std::uint64_t> m_afterBlankMarks;
    QuoteCursor m_quotes;
};

// Where part k of `count` equal byte ranges of `size` bytes starts, for a
// reader of that range; -1 for k == count, the last range going on to the end.
inline long long partStart(long long size, std::size_t k, std::size_t count) {
    return k >= count ? -1
                      : static_cast<long long>(static_cast<unsigned long long>(size) * k / count);
}

// For a pass that writes its input again: refuses an input with text after
// the Ctrl+Z its reader stopped at, rather than drop that text. Throws
// FormatError naming the file and the line of the mark.
void refuseTextAfterCtrlZ(LineReader& reader, const std::string& path);

namespace detail {
// Where the marks of a block go: one bit per byte, bit i % 64 of word i / 64.
struct MarkWords {
    std::uint64_t* ends;        // the first byte of each line end
    std::uint64_t* quotes;      // each double quote
    std::uint64_t* afterBlank;  // each double quote right after a blank
};
struct ByteMarks {
    bool crLfOnly = true;  // every CR is followed by an LF and every LF follows a CR
    bool anyCr = false;
    bool anyCtrlZ = false;
};
// Marks the n bytes at p: the first byte of every line end (every CR, and
// every LF that does not come right after a CR), every double quote, and
// every double quote right after a blank; every other bit of the words
// that cover the n bytes is cleared; and tells whether a Ctrl+Z is among
// them. `before` is the byte before p (0 for none); a CR as the last byte
// counts as followed by an LF. markBytes uses the fastest of the forms this
// processor runs; every form gives what the portable one gives.
ByteMarks markBytes(const char* p, std::size_t n, char before, const MarkWords& out);
ByteMarks markBytesPortable(const char* p, std::size_t n, char before, const MarkWords& out);
using MarkBytes = ByteMarks (*)(const char*, std::size_t, char, const MarkWords&);
std::vector<MarkBytes> markBytesForms();  // those this processor runs
}  // namespace detail

template <typename Out>
void LineRun::copyLines(Out& out, std::size_t from, std::size_t to, LineEnd end) const {
    if (from >= to)
        return;
    if (m_breaks && (end == LineEnd::CrLf ? m_crLfOnly : m_noCr)) {
        // The lines end as the copy ends them already; only a CR at the end
        // of the block may still lack the LF the next block starts with.
        out.append(m_text.data() + from, to - from);
        const char last = m_text[to - 1];
        if (last == '\r' && end == LineEnd::CrLf)
            out += '\n';
        else if (last != '\r' && last != '\n')
            out += lineEndBytes(end);
        return;
    }
    const std::string_view ending = lineEndBytes(end);
    for (std::size_t at = from; at < to;) {
        const std::size_t stop = lineEnd(at);
        out.append(m_text.data() + at, stop - at);
        out.append(ending.data(), ending.size());
        at = after(stop);
    }
}

// Writes lines, each followed by its line end, through a block buffer.
class LineWriter {
  public:
    explicit LineWriter(fs::OutputFile& out);
    ~LineWriter() = default;

    void writeLine(std::string_view line, LineEnd end = LineEnd::CrLf);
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
    void writeLine(std::string_view line, LineEnd end = LineEnd::CrLf) {
        m_lines.writeLine(line, end);
    }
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
