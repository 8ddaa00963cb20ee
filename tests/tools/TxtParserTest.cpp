/*
 * Checks the text tokenizer and the byte stream under it by running the same input from memory and
 * from a file and comparing the results. GetToken reports in LastResult whether more text follows
 * on the line, the line has ended or the input has ended, but it does not step past the line end.
 * GetRestOfLine does, and raises Line. The table gives exact call sequences, while the later tests
 * place line ends and long lines across the stream's block edges, where the file reader has to
 * step back and read again.
 */
#include "tools/TxtParser.h"

#include <gtest/gtest.h>

#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// One call and what it must give: 'T' GetToken, 'R' GetRestOfLine.
struct Step {
    char op;
    std::string text;
    TReadResult result;
    // The parser's Line after the call, so a GetRestOfLine that passes a line end already shows
    // the next line's number.
    int line;
};

struct TokenCase {
    const char* name;
    std::string input;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts a step into one string, so that a failed comparison shows the whole call sequence in
// readable form. The text is a std::string throughout, so NUL bytes take part in the comparison.
std::string describe(const Step& s) {
    return std::string(1, s.op) + " \"" + s.text + "\" " + std::to_string(int(s.result)) + " " +
           std::to_string(s.line);
}

// Runs the calls and returns what each gave, in the form of the steps.
std::vector<std::string> run(TTxtFileParser& p, const std::vector<Step>& steps) {
    std::vector<std::string> got;
    for (const Step& s : steps) {
        std::string text = s.op == 'T' ? p.GetToken() : p.GetRestOfLine();
        // The returned text must also be left in Token, whichever of the two calls was made.
        EXPECT_EQ(text, p.Token);
        got.push_back(describe({s.op, text, p.LastResult, p.Line}));
    }
    return got;
}

std::vector<std::string> expected(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (const Step& s : steps)
        out.push_back(describe(s));
    return out;
}

// The same line a  b under each kind of line end.
std::vector<Step> twoTokensThenNextLine() {
    return {{'T', "a", rrChar, 1}, {'T', "b", rrEol, 1}, {'T', "", rrEol, 1},
            {'T', "", rrEol, 1},   {'R', "", rrEol, 2},  {'T', "next", rrEol, 2},
            {'R', "", rrEol, 3},   {'T', "", rrEof, 3},  {'R', "", rrEof, 3}};
}

// A quote opens a quoted token only at the token's start and only if it is closed on the same
// line. Otherwise it is plain text: ab"c stays one token, and an unclosed quote takes everything
// up to the line end, quote and blanks included. An empty pair of quotes gives an empty token with
// rrChar when text follows, which tells it apart from the empty token with rrEol at a line end.
const TokenCase kCases[] = {
    {"EmptyFile", "", {{'T', "", rrEof, 1}, {'R', "", rrEof, 1}, {'T', "", rrEof, 1}}},
    {"CrLf", "a  b\r\nnext\r\n", twoTokensThenNextLine()},
    {"Lf", "a  b\nnext\n", twoTokensThenNextLine()},
    {"Cr", "a  b\rnext\r", twoTokensThenNextLine()},
    {"TabIsBlank", "\ta\t\tb\r\nnext\r\n", twoTokensThenNextLine()},
    {"QuotedWithBlank",
     "\"10 uF\" C1\r\n",
     {{'T', "10 uF", rrChar, 1}, {'T', "C1", rrEol, 1}, {'R', "", rrEol, 2}}},
    {"TokenAfterClosingQuote",
     "\"ab\"cd\r\n",
     {{'T', "ab", rrChar, 1}, {'T', "cd", rrEol, 1}, {'T', "", rrEol, 1}}},
    {"QuoteInsideToken",
     "ab\"c d",
     {{'T', "ab\"c", rrChar, 1}, {'T', "d", rrEof, 1}, {'T', "", rrEof, 1}}},
    {"EmptyQuotesAreNotTheLineEnd",
     "\"\" x\r\n",
     {{'T', "", rrChar, 1}, {'T', "x", rrEol, 1}, {'T', "", rrEol, 1}}},
    {"UnclosedQuoteRunsToLineEnd",
     "\"abc def\r\nz",
     {{'T', "\"abc def", rrEol, 1}, {'R', "", rrEol, 2}, {'T', "z", rrEof, 2}}},
    {"LoneQuote", "a \"\r\n", {{'T', "a", rrChar, 1}, {'T', "\"", rrEol, 1}}},
    {"CommasAndSemicolonsAreText",
     "U1,14;x y\r\n",
     {{'T', "U1,14;x", rrChar, 1}, {'T', "y", rrEol, 1}}},
    {"LastLineWithoutLineEnd",
     "one\r\ntwo  ",
     {{'R', "one", rrEol, 2}, {'R', "two", rrEof, 2}, {'R', "", rrEof, 2}, {'T', "", rrEof, 2}}},
    {"LfCrIsTwoLineEnds",
     "a\n\rb",
     {{'R', "a", rrEol, 2}, {'R', "", rrEol, 3}, {'R', "b", rrEof, 3}}},
    {"CrCrLfIsTwoLineEnds",
     "a\r\r\nb",
     {{'R', "a", rrEol, 2}, {'R', "", rrEol, 3}, {'R', "b", rrEof, 3}}},
    {"RestOfLineTrimsControlsAndKeepsQuotes",
     std::string(" \t\x01\"q  r\" s \x00\x1f\r\n", 15),
     {{'R', "\"q  r\" s", rrEol, 2}}},
    {"RestOfLineAfterTokens",
     "U1 14 rest of  line \r\nx",
     {{'T', "U1", rrChar, 1},
      {'T', "14", rrChar, 1},
      {'R', "rest of  line", rrEol, 2},
      {'T', "x", rrEof, 2}}},
    {"CrAtEndOfFile",
     "a\r",
     {{'T', "a", rrEol, 1}, {'T', "", rrEol, 1}, {'R', "", rrEol, 2}, {'T', "", rrEof, 2}}},
    {"NulAndHighBytesAreTokenText",
     std::string("a\0\xE4 c", 5),
     {{'T', std::string("a\0\xE4", 3), rrChar, 1}, {'T', "c", rrEof, 1}}},
};

class TokenizerCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCases, FromMemoryAndFromFile) {
    const TokenCase& c = GetParam();
    auto mem = TTxtFileParser::fromMemory(c.input);
    EXPECT_EQ(mem.Line, 1);
    EXPECT_EQ(mem.LastResult, rrNone);
    EXPECT_TRUE(mem.QuotedStrings);
    EXPECT_EQ(run(mem, c.steps), expected(c.steps));

    test::TempDir dir;
    TTxtFileParser file(dir.write("in.txt", c.input));
    EXPECT_EQ(run(file, c.steps), expected(c.steps));
}

// The case names become parts of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, TokenizerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tokens, rests of lines and line numbers of a whole input, read with the
// usual pattern: two fields, then the rest of the line.
std::vector<std::string> readAll(TTxtFileParser& p) {
    // Each round ends with GetRestOfLine, which passes a line end or reaches the end of the input,
    // so the loop always moves forward.
    std::vector<std::string> out;
    while (p.LastResult != rrEof) {
        for (int i = 0; i < 2; ++i)
            out.push_back(p.GetToken() + "|" + std::to_string(int(p.LastResult)));
        out.push_back(p.GetRestOfLine() + "|" + std::to_string(int(p.LastResult)) + "|" +
                      std::to_string(p.Line));
    }
    return out;
}

TEST(Tokenizer, LineEndsOnEveryBlockEdge) {
    // A line end that begins at the last byte of a block, or right after it,
    // must be stepped back over and read again exactly as in memory.
    const std::size_t block = TxtByteStream::kBlockSize;
    test::TempDir dir;
    for (const char* end : {"\r\n", "\r", "\n", "\n\r"}) {
        // With pad at block - 1 a CR is the last byte of the first block and its LF the first byte
        // of the next. With pad at block the line end starts the second block.
        for (std::size_t pad = block - 3; pad <= block + 1; ++pad) {
            std::string input = std::string(pad, 'x') + end + "\"q r\" s" + end + "t";
            auto mem = TTxtFileParser::fromMemory(input);
            TTxtFileParser file(dir.write("edge.txt", input));
            auto want = readAll(mem);
            EXPECT_EQ(readAll(file), want) << pad;
            int lines = std::string(end) == "\n\r" ? 5 : 3;
            EXPECT_EQ(want.back(), "|2|" + std::to_string(lines));
        }
    }
}

TEST(Tokenizer, ManyBlocksOfMixedText) {
    std::string input;
    // The fixed seed makes the text the same in every run, so a failure can be repeated.
    unsigned seed = 7;
    const char alphabet[] = "ab \t\"\r\n,[]";
    while (input.size() < 5 * TxtByteStream::kBlockSize) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. The - 1 leaves out the terminating NUL of the alphabet.
        input += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    test::TempDir dir;
    auto mem = TTxtFileParser::fromMemory(input);
    TTxtFileParser file(dir.write("mixed.txt", input));
    EXPECT_EQ(readAll(file), readAll(mem));
    EXPECT_EQ(file.Line, mem.Line);
    // Guards against a run where both parsers agree only because they stopped early.
    EXPECT_GT(mem.Line, 1000);
}

TEST(TxtByteStream, MovesBackBeforeTheBlockInHand) {
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += static_cast<char>('a' + i % 26);
    test::TempDir dir;
    TxtByteStream s(dir.write("bytes.txt", input));
    EXPECT_EQ(s.size(), 200000);
    char c = 0;
    for (int i = 0; i < 150000; ++i)
        ASSERT_TRUE(s.read(c));
    EXPECT_EQ(s.position(), 150000);
    s.moveBackTo(10);
    EXPECT_EQ(s.position(), 10);
    ASSERT_TRUE(s.read(c));
    // Positions count from 0, so the byte at 10 is a + 10, which is k.
    EXPECT_EQ(c, 'k');
    // Ten bytes skipped plus the one just read make 11; reading on to the end must then reach the
    // full 200000.
    long long n = 11;
    while (s.read(c))
        ++n;
    EXPECT_EQ(n, 200000);
}

TEST(Tokenizer, CannotOpen) {
    test::TempDir dir;
    // A missing file and a folder are refused with the same message, already in the constructor.
    for (const std::string& path : {dir.file("missing.wir"), dir.path().string()}) {
        try {
            TTxtFileParser p(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST(Tokenizer, LongLineIsReadWhole) {
    std::string line(3 * TxtByteStream::kBlockSize + 5, 'x');
    test::TempDir dir;
    TTxtFileParser p(dir.write("long.txt", line + "\r\nend"));
    EXPECT_EQ(p.GetToken(), line);
    EXPECT_EQ(p.LastResult, rrEol);
    // The long token stopped before its line end, so this call only passes it. The next one
    // returns the last line, which has no line end and leaves Line at 2.
    EXPECT_EQ(p.GetRestOfLine(), "");
    EXPECT_EQ(p.GetRestOfLine(), "end");
    EXPECT_EQ(p.Line, 2);
}

}  // namespace
}  // namespace lorvane
