/*
 * Reads a file block by block as UTF-8 and writes one back by replacing it. A reader opens its
 * file in the constructor; each next() then reads one block, notes which break bytes it holds and
 * returns either the block itself or a converted copy. lineBreak() and stamp() report what those
 * calls have gathered so far, so they speak for the whole file only once next() has come to its
 * end. The same rule, styleOf, settles the style for a reader and for a text already in memory.
 */
#include "core/TextFile.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "core/SafeReplace.h"

namespace lorvane {

std::string_view lineBreakBytes(LineBreak style) {
    switch (style) {
        case LineBreak::Cr:
            return "\r";
        case LineBreak::Lf:
            return "\n";
        case LineBreak::CrLf:
            break;
    }
    return "\r\n";
}

namespace {

LineBreak styleOf(bool cr, bool lf) {
    if (cr && !lf)
        return LineBreak::Cr;
    if (lf && !cr)
        return LineBreak::Lf;
    return LineBreak::CrLf;
}

// The length of the ASCII run the bytes start with, tested 32 at a time.
std::size_t asciiPrefix(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (end - p >= 32) {
        // memcpy lets the words be loaded from any address. A byte beyond ASCII has its top bit
        // set, and the OR of the four words keeps that bit wherever it stood. With the first such
        // byte at offset 40, the first 32 bytes pass, the second group stops the loop, and the
        // byte loop below walks from 32 to 40.
        std::uint64_t w[4];
        std::memcpy(w, p, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)
            break;
        p += 32;
    }
    while (p < end && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return static_cast<std::size_t>(p - bytes.data());
}

bool contains(std::string_view text, char c) {
    return std::memchr(text.data(), c, text.size()) != nullptr;
}

// True when every line break of the text already is of the style.
bool usesOnly(std::string_view text, LineBreak style) {
    // For CR or LF alone it is enough that the other byte is missing, as a CR LF pair holds both.
    // A text with no line break passes for every style.
    switch (style) {
        case LineBreak::Cr:
            return text.find('\n') == std::string_view::npos;
        case LineBreak::Lf:
            return text.find('\r') == std::string_view::npos;
        case LineBreak::CrLf:
            break;
    }
    for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
         i = text.find_first_of("\r\n", i + 1)) {
        // An LF found here has no CR before it, because the LF of a pair is skipped below. In
        // "a\r\nb\n" the pair at 1 passes, then the LF at 4 gives false.
        if (text[i] == '\n' || i + 1 == text.size() || text[i + 1] != '\n')
            return false;
        ++i;  // the LF of this CR LF
    }
    return true;
}

}  // namespace

LineBreak noteLineBreak(std::string_view text) {
    return styleOf(contains(text, '\r'), contains(text, '\n'));
}

std::string withLineBreaks(std::string_view text, LineBreak style) {
    if (usesOnly(text, style))
        return std::string(text);
    std::string_view brk = lineBreakBytes(style);
    std::string out;
    // Going from one-byte breaks to CR LF adds a byte per line, which fits while lines average 32
    // bytes or more; shorter lines only cost a reallocation.
    out.reserve(text.size() + text.size() / 32);
    std::size_t start = 0;
    for (;;) {
        std::size_t i = text.find_first_of("\r\n", start);
        if (i == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, i - start));
        out.append(brk);
        start = i + 1;
        // A CR LF counts as one break: "a\r\n\rb" in LF style becomes "a\n\nb", not three breaks.
        if (text[i] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

TextFileReader::TextFileReader(const std::string& path, std::string_view shownPath,
                               const Codepage& codepage, std::size_t blockSize)
    : m_shownPath(shownPath), m_codepage(codepage), m_block(blockSize) {
    try {
        // The file gets a pointer to m_hasher, which is declared before m_in and so is destroyed
        // after it. Keep that order.
        m_in.emplace(path, &m_hasher);
        long long size = m_in->size();
        m_sizeHint = size > 0 ? static_cast<std::size_t>(size) : 0;
    } catch (const IoError&) {
        cannotOpen();
    }
    // A quarter more than a block leaves room for characters that grow in UTF-8; next() reuses
    // this buffer.
    m_text.reserve(blockSize + blockSize / 4);
}

std::string_view TextFileReader::next() {
    std::size_t n = 0;
    try {
        n = m_in->read(m_block.data(), m_block.size());
    } catch (const IoError&) {
        cannotOpen();
    }
    m_read += static_cast<long long>(n);
    std::string_view bytes(m_block.data(), n);
    // Whether a style holds depends only on which break bytes occur at all,
    // so a CR LF cut by a block's end counts as it does in the whole text.
    m_cr = m_cr || contains(bytes, '\r');
    m_lf = m_lf || contains(bytes, '\n');
    // ASCII is its own UTF-8: most blocks go out as they were read.
    const std::size_t ascii = asciiPrefix(bytes);
    // This view points into m_block, the one below into m_text, and the next call overwrites
    // either. A read of no bytes also leaves here, as the empty view that marks the end.
    if (ascii == bytes.size())
        return bytes;
    m_text.assign(bytes.data(), ascii);
    m_codepage.appendUtf8(bytes.substr(ascii), m_text);
    return m_text;
}

LineBreak TextFileReader::lineBreak() const {
    return styleOf(m_cr, m_lf);
}

ContentStamp TextFileReader::stamp() {
    return ContentStamp{m_read, m_hasher.finish()};
}

void TextFileReader::cannotOpen() const {
    throw IoError(formatMessage("Cannot open file %s", m_shownPath));
}

void writeTextFile(const std::string& path, std::string_view bytes, std::string_view shownPath) {
    const IoError cannotCreate(formatMessage("Cannot create file %s", std::string(shownPath)));
    std::optional<LockedFile> target;
    try {
        target.emplace(path, LockedFile::Options{.followLinks = true, .mayBeMissing = true});
    } catch (const IoError&) {
        throw cannotCreate;
    }
    // Replacing by rename would get past a write-protected file.
    if (target->exists() && target->file().readOnly())
        throw cannotCreate;
    try {
        SafeReplace replace(*target);
        replace.out().write(bytes.data(), bytes.size());
        replace.commit();
    } catch (const ReplaceError& e) {
        // Only a failure at the Create step gets the "Cannot create" message; a ReplaceError from
        // a later step keeps its own text.
        if (e.step() == ReplaceError::Step::Create)
            throw cannotCreate;
        throw IoError(e.what());
    }
}

}  // namespace lorvane
