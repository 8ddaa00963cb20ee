#include "core/LineReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

std::vector<std::string> linesOf(LineReader& r) {
    std::vector<std::string> out;
    std::string line;
    while (r.next(line))
        out.push_back(line);
    return out;
}

struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, MemoryAndFileAgree) {
    const LineCase& c = GetParam();
    auto mem = LineReader::fromMemory(c.input);
    EXPECT_EQ(linesOf(mem), c.lines);

    test::TempDir dir;
    const std::string path = dir.write("in.txt", c.input);
    LineReader file(path);
    EXPECT_EQ(linesOf(file), c.lines);
    // Blocks this small end between every pair of bytes, inside a CR LF too.
    for (std::size_t block : {1u, 2u, 3u}) {
        auto windows = LineReader::fromMemory(c.input, block);
        EXPECT_EQ(linesOf(windows), c.lines) << block;
        LineReader blocks(path, 0, -1, block);
        EXPECT_EQ(linesOf(blocks), c.lines) << block;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Text, LineRules,
    ::testing::Values(LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      LineCase{"LoneLfIsText", "a\nb\r\nc", {"a\nb", "c"}},
                      LineCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
                      LineCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                      LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LineCase{"LfCr", "a\n\rb", {"a\n", "b"}},
                      LineCase{"CtrlZEndsInput",
                               std::string("a\r\nb\x1a"
                                           "c\r\nd"),
                               {"a", "b"}},
                      LineCase{"CtrlZAtLineStart", std::string("a\r\n\x1a\r\nb"), {"a"}},
                      LineCase{"OnlyCtrlZ", std::string("\x1a"), {}},
                      LineCase{"NulIsText", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LongLineAcrossBlocksAndCrLfSplitAtBlockEdge) {
    // Lines far longer than the read block, and a CR LF pair that straddles
    // two blocks, must come back exactly.
    std::string big(10 * 1024 * 1024, 'x');
    big[5] = '\n';
    std::string input = big + "\r\n" + "tail";
    test::TempDir dir;
    LineReader r(dir.write("big.txt", input));
    auto lines = linesOf(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], big);
    EXPECT_EQ(lines[1], "tail");

    for (std::size_t cut : {256u * 1024 - 1, 256u * 1024}) {
        std::string s(cut, 'y');
        s += "\r\nz";
        LineReader r2(dir.write("edge.txt", s));
        auto l2 = linesOf(r2);
        ASSERT_EQ(l2.size(), 2u) << cut;
        EXPECT_EQ(l2[0].size(), cut);
        EXPECT_EQ(l2[1], "z");
    }
}

TEST(LineReader, FileThatGrowsAfterOpeningIsReadToItsNewEnd) {
    // A short file gets a block of about its size; what is appended before
    // the reading comes in further blocks.
    test::TempDir dir;
    const std::string path = dir.write("grow.txt", "a\r\n");
    LineReader r(path);
    const std::string more(20000, 'b');
    { std::ofstream(path, std::ios::binary | std::ios::app) << more << "\r\nc"; }
    EXPECT_EQ(linesOf(r), (std::vector<std::string>{"a", more, "c"}));
}

std::vector<std::size_t> quotePositions(const QuoteCursor& q) {
    std::vector<std::size_t> out;
    for (std::size_t at = q.next(0); at != std::string_view::npos; at = q.next(at + 1))
        out.push_back(at);
    return out;
}

TEST(LineReader, QuotesOfEveryLineMatchTheText) {
    // Random lines of quotes, CRs, LFs and text, many of them across the
    // edges of the read blocks and of the index words.
    std::mt19937 rng(7);
    const char alphabet[] = {'"', '"', '\r', '\n', 'a', ' ', '\x1b'};
    std::string input;
    while (input.size() < 600 * 1024) {
        std::size_t len = rng() % 3 == 0 ? rng() % 300 : rng() % 40;
        for (std::size_t i = 0; i < len; ++i)
            input += alphabet[rng() % sizeof alphabet];
        input += "\r\n";
    }
    input += std::string(300 * 1024, '"');  // one line longer than a block
    test::TempDir dir;
    std::string path = dir.write("quotes.txt", input);
    for (bool fromFile : {false, true}) {
        LineReader r = fromFile ? LineReader(path) : LineReader::fromMemory(input);
        std::string_view line;
        std::size_t count = 0;
        while (r.next(line)) {
            std::vector<std::size_t> expected;
            for (std::size_t at = line.find('"'); at != std::string_view::npos;
                 at = line.find('"', at + 1))
                expected.push_back(at);
            ASSERT_EQ(quotePositions(r.quotes()), expected) << "line " << count;
            ++count;
        }
        EXPECT_GT(count, 1000u);
    }
}

TEST(LineReader, VectorMarksAgreeWithThePortableOnes) {
    std::mt19937 rng(11);
    std::string bytes(4096 + 63, ' ');
    for (char& c : bytes)
        c = "\r\"x\n"[rng() % 4];
    for (std::size_t offset : {0u, 1u, 17u}) {
        for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 1000u, 4096u}) {
            std::vector<std::uint64_t> cr(n / 64 + 1, ~0ull), quote(n / 64 + 1, ~0ull);
            std::vector<std::uint64_t> cr2 = cr, quote2 = quote;
            detail::markBytes(bytes.data() + offset, n, cr.data(), quote.data());
            detail::markBytesPortable(bytes.data() + offset, n, cr2.data(), quote2.data());
            EXPECT_EQ(cr, cr2) << offset << " " << n;
            EXPECT_EQ(quote, quote2) << offset << " " << n;
            if (n % 64 == 0) {
                EXPECT_EQ(cr.back(), ~0ull) << "a word past the bytes was written";
            }
        }
    }
}

TEST(LineReader, OpenErrorsCarryTheUserText) {
    test::TempDir dir;
    try {
        LineReader r(dir.file("missing.pcb"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_THROW(LineReader(dir.path().string()), IoError);
}

TEST(LineWriter, EveryLineEndsInCrLf) {
    test::TempDir dir;
    std::string path = dir.file("out.txt");
    {
        TextFileWriter w(path);
        w.writeLine("a");
        w.writeLine("");
        w.writeLine(std::string(300000, 'b'));
        w.finish();
    }
    EXPECT_EQ(test::readFile(path), "a\r\n\r\n" + std::string(300000, 'b') + "\r\n");
}

TEST(ErrorBox, FullStopOnlyAfterCharactersAboveDot) {
    EXPECT_EQ(errorBoxText("File not found"), "File not found.");
    EXPECT_EQ(errorBoxText("Done."), "Done.");
    EXPECT_EQ(errorBoxText("note\r"), "note\r");
    EXPECT_EQ(errorBoxText("a!"), "a!");
    EXPECT_EQ(errorBoxText("x/"), "x/.");
    EXPECT_EQ(errorBoxText(""), "");
}

}  // namespace
}  // namespace lorvane
