#pragma once
// TTxtFileParser hands out netlist text as blank-separated fields of the
// current line or as the rest of the line, counting lines for error reports.
// It has line rules of its own: CR LF, CR and LF each end a line, LF CR is
// two line ends, and every byte is text (no Ctrl+Z stop, no code page).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSystem.h"

namespace lorvane {

enum TReadResult : std::uint8_t { rrNone = 0, rrEol = 1, rrEof = 2, rrChar = 3 };

// The tokenizer's byte source: a file read in blocks, or bytes in memory.
// Reading goes forwards byte by byte; the position may be moved back to any
// byte read before, which only re-reads from the file when the target lies
// before the block in hand.
class TxtByteStream {
  public:
    // Bytes read from the file at a time.
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Opens the file for reading; throws IoError. The size is taken now and
    // reading stops there, so a file that grows (or a device that never ends)
    // cannot keep a pass reading forever.
    explicit TxtByteStream(const std::string& path);
    // A copy of the bytes is kept, so the argument need not outlive the stream.
    static std::unique_ptr<TxtByteStream> fromMemory(std::string_view bytes);

    long long size() const { return m_size; }
    // The file read; null for bytes in memory.
    const fs::InputFile* file() const { return m_file.get(); }
    long long position() const { return m_bufferStart + static_cast<long long>(m_index); }
    // The next byte, or false at the end.
    bool read(char& byte) {
        if (m_index == m_buffer.size() && !fill())
            return false;
        byte = m_buffer[m_index++];
        return true;
    }
    // Moves back to an earlier position; throws IoError when re-reading fails.
    void moveBackTo(long long position);

  private:
    TxtByteStream() = default;
    bool fill();

    std::unique_ptr<fs::InputFile> m_file;  // empty for bytes in memory
    std::vector<char> m_buffer;
    std::size_t m_index = 0;
    long long m_bufferStart = 0;  // file position of m_buffer[0]
    long long m_size = 0;
};

class TTxtFileParser {
  public:
    // Opens the file; throws IoError "Cannot open file <path>".
    explicit TTxtFileParser(const std::string& fileName);
    // Reads the given bytes instead of a file (tests, fuzzing).
    static TTxtFileParser fromMemory(std::string_view bytes);

    TTxtFileParser(TTxtFileParser&&) noexcept = default;
    TTxtFileParser& operator=(TTxtFileParser&&) noexcept = default;
    virtual ~TTxtFileParser();

    // The next field of the current line; empty when the line has no more
    // fields or the input has ended. Never moves past the line end.
    std::string GetToken();
    // The rest of the current line with bytes <= 32 trimmed from both ends;
    // moves past the line end.
    std::string GetRestOfLine();

    std::int32_t Line = 1;
    std::string Token;
    std::unique_ptr<TxtByteStream> Stream;
    bool QuotedStrings = true;
    TReadResult LastResult = rrNone;

  private:
    explicit TTxtFileParser(std::unique_ptr<TxtByteStream> stream);
    TReadResult ReadChar(char& c);
    TReadResult NextToken();

    // Where the line end read last began, for GetToken to step back to it.
    long long m_lineEndStart = 0;
};

}  // namespace lorvane
