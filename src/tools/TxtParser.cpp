/*
 * Cuts text into blank-separated tokens and rests of lines. TxtByteStream keeps one block of the
 * file in memory together with its file offset; ReadChar turns its bytes into characters, line
 * ends and the end of the file, and the token methods build on that. GetToken leaves a line end
 * unread, so further calls keep giving an empty token and rrEol until GetRestOfLine consumes it
 * and counts the line.
 */
#include "tools/TxtParser.h"

#include <algorithm>

#include "core/Error.h"

namespace lorvane {

namespace {

constexpr std::size_t kBlock = TxtByteStream::kBlockSize;
// Bytes of the previous block kept in front of the next one, so that stepping
// back over a CR LF split between two blocks needs no second read.
constexpr std::size_t kKeep = 2;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

TxtByteStream::TxtByteStream(const std::string& path)
    : m_file(std::make_unique<fs::InputFile>(path)) {
    m_size = m_file->size();
    m_buffer.reserve(kBlock + kKeep);
}

std::unique_ptr<TxtByteStream> TxtByteStream::fromMemory(std::string_view bytes) {
    std::unique_ptr<TxtByteStream> s(new TxtByteStream());
    s->m_buffer.assign(bytes.begin(), bytes.end());
    s->m_size = static_cast<long long>(bytes.size());
    return s;
}

// Loads the next block once the buffer is used up. The last two old bytes move to the front and
// m_bufferStart is set back by as many, so the position stays the same: at 1000 the buffer starts
// at 998 and m_index is 2.
bool TxtByteStream::fill() {
    if (!m_file)
        return false;
    long long pos = position();
    if (pos >= m_size)
        return false;
    std::size_t keep = std::min(m_buffer.size(), kKeep);
    std::copy(m_buffer.end() - static_cast<std::ptrdiff_t>(keep), m_buffer.end(), m_buffer.begin());
    m_bufferStart = pos - static_cast<long long>(keep);
    std::size_t want = static_cast<std::size_t>(std::min<long long>(kBlock, m_size - pos));
    m_buffer.resize(keep + want);
    std::size_t got = m_file->read(m_buffer.data() + keep, want);
    m_buffer.resize(keep + got);
    m_index = keep;
    if (got == 0) {
        m_size = pos;  // the file became shorter while it was read
        return false;
    }
    return true;
}

void TxtByteStream::moveBackTo(long long target) {
    // A target still in the buffer costs only an index change. Otherwise the buffer is emptied, so
    // that the next fill() reads from the target and keeps no stale bytes in front.
    if (target >= m_bufferStart && target <= position()) {
        m_index = static_cast<std::size_t>(target - m_bufferStart);
        return;
    }
    m_file->seek(target);
    m_buffer.clear();
    m_index = 0;
    m_bufferStart = target;
}

TTxtFileParser::TTxtFileParser(std::unique_ptr<TxtByteStream> stream) : Stream(std::move(stream)) {}

TTxtFileParser::TTxtFileParser(const std::string& fileName) {
    try {
        Stream = std::make_unique<TxtByteStream>(fileName);
    } catch (const IoError&) {
        throw IoError(formatMessage("Cannot open file %s", fileName));
    }
}

TTxtFileParser TTxtFileParser::fromMemory(std::string_view bytes) {
    return TTxtFileParser(TxtByteStream::fromMemory(bytes));
}

TTxtFileParser::~TTxtFileParser() = default;

// LF, CR LF and a lone CR each count as one line end. Its start is remembered so that GetToken can
// step back over both bytes of a CR LF.
TReadResult TTxtFileParser::ReadChar(char& c) {
    long long start = Stream->position();
    if (!Stream->read(c))
        return rrEof;
    if (c == '\n') {
        m_lineEndStart = start;
        return rrEol;
    }
    if (c != '\r')
        return rrChar;
    m_lineEndStart = start;
    char next;
    // After a lone CR the byte read ahead belongs to the next line and is put back; at the end of
    // the file there is none to put back.
    if (Stream->read(next) && next != '\n')
        Stream->moveBackTo(start + 1);
    return rrEol;
}

// The blank that ends a token is consumed with it. With QuotedStrings, a token that starts with a
// quote runs to the next quote, blanks included, and loses both; if the line ends first, the
// opening quote stays. A pair of quotes with nothing between gives an empty token with rrChar,
// whereas an empty token at a line end comes with rrEol.
TReadResult TTxtFileParser::NextToken() {
    Token.clear();
    TReadResult r;
    char c;
    while ((r = ReadChar(c)) == rrChar) {
        if (Token.empty()) {
            if (!isBlank(c))
                Token = c;
        } else if (QuotedStrings && Token.front() == '"') {
            Token += c;
            if (c == '"')
                break;
        } else {
            if (isBlank(c))
                break;
            Token += c;
        }
    }
    if (QuotedStrings && Token.size() >= 2 && Token.front() == '"' && Token.back() == '"') {
        Token.pop_back();
        Token.erase(0, 1);
    }
    return r;
}

std::string TTxtFileParser::GetToken() {
    LastResult = NextToken();
    if (LastResult == rrEol)
        Stream->moveBackTo(m_lineEndStart);
    return Token;
}

std::string TTxtFileParser::GetRestOfLine() {
    Token.clear();
    char c;
    while ((LastResult = ReadChar(c)) == rrChar)
        Token += c;
    // A last line without a line end is not counted.
    if (LastResult == rrEol)
        ++Line;
    // The cast keeps bytes above 127 from being trimmed where char is signed and they would
    // compare as negative.
    auto keep = [](char ch) { return static_cast<unsigned char>(ch) > 32; };
    Token.erase(std::find_if(Token.rbegin(), Token.rend(), keep).base(), Token.end());
    Token.erase(Token.begin(), std::find_if(Token.begin(), Token.end(), keep));
    return Token;
}

}  // namespace lorvane
