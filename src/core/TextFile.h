#pragma once
// Text files read and written whole, as the editor shows them: a line ends
// at CR LF, at a CR alone and at an LF alone; the file's line-break style is
// noted when it is read and written after every line but the last when it
// is saved, so a file that used one style comes back byte for byte.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ContentStamp.h"
#include "core/FileSystem.h"

namespace lorvane {

class Codepage;

enum class LineBreak { CrLf, Cr, Lf };

std::string_view lineBreakBytes(LineBreak style);

// CR alone when the text has CRs but no LFs, LF alone when it has LFs but no
// CRs, CR LF otherwise (both kinds, or no line break at all).
LineBreak noteLineBreak(std::string_view text);

// The text with every line break (CR LF, CR, LF) written in the given style:
// the lines joined with it, every line but the last followed by it.
std::string withLineBreaks(std::string_view text, LineBreak style);

// A file read for the editor block by block, each block handed out as the
// UTF-8 text of its bytes in a code page, so that no copy of the whole file
// is held on the way into the editor. The line-break style is noted on the
// way and comes out as noteLineBreak gives it for the whole file.
class TextFileReader {
  public:
    // Reads from page-aligned blocks of this size: the system copies into
    // them several times faster than to an odd address.
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;

    // Opens the file; throws IoError "Cannot open file <shownPath>".
    TextFileReader(const std::string& path, std::string_view shownPath, const Codepage& codepage,
                   std::size_t blockSize = kBlockSize);

    // The file's size when it was opened, for the text that will follow it
    // (which is longer where bytes beyond ASCII become several UTF-8 bytes).
    std::size_t sizeHint() const { return m_sizeHint; }
    // The text of the next block, valid until the next call; empty at the
    // end. Throws IoError "Cannot open file <shownPath>" when reading fails.
    std::string_view next();
    // The style of the whole file once next() has returned empty.
    LineBreak lineBreak() const;
    // The stamp of the bytes read, once next() has returned empty: what tells
    // later whether the file still holds the text the editor shows.
    ContentStamp stamp();

  private:
    [[noreturn]] void cannotOpen() const;

    RangeHasher m_hasher{0, -1};
    long long m_read = 0;
    std::string m_shownPath;
    const Codepage& m_codepage;
    std::optional<fs::InputFile> m_in;
    fs::Block m_block;
    std::string m_text;
    std::size_t m_sizeHint = 0;
    bool m_cr = false;
    bool m_lf = false;
};

// Writes the bytes as the new content of the file, through the safe replace
// (core/SafeReplace.h), so a failure leaves the old file as it was and
// nothing beside it. Throws IoError: "Cannot create file <shownPath>" when
// the file cannot be created (or is write-protected, or is not a regular
// file), the file system's text when writing fails.
void writeTextFile(const std::string& path, std::string_view bytes, std::string_view shownPath);

}  // namespace lorvane
