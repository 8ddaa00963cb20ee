#include "core/LineReader.h"

#include <gtest/gtest.h>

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
    LineEnd copyEnd = LineEnd::CrLf;  // how a copy ends its lines
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, MemoryAndFileAgree) {
    const LineCase& c = GetParam();
    auto mem = LineReader::fromMemory(c.input);
    EXPECT_EQ(linesOf(mem), c.lines);
    EXPECT_EQ(mem.lineEnd(), c.copyEnd);

    test::TempDir dir;
    LineReader file(dir.write("in.txt", c.input));
    EXPECT_EQ(linesOf(file), c.lines);
    EXPECT_EQ(file.lineEnd(), c.copyEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Text, LineRules,
    ::testing::Values(LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      LineCase{"LoneLf", "a\nb\nc", {"a", "b", "c"}, LineEnd::Lf},
                      LineCase{"MixedFromLf", "a\nb\r\nc\rd\n", {"a", "b", "c", "d"}, LineEnd::Lf},
                      LineCase{"MixedFromCrLf", "a\r\nb\nc", {"a", "b", "c"}},
                      LineCase{"MixedFromCr", "a\rb\nc", {"a", "b", "c"}},
                      LineCase{"EmptyFirstLineOfAnLfFile", "\n\na", {"", "", "a"}, LineEnd::Lf},
                      LineCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
                      LineCase{"NoLineEnd", "one line", {"one line"}},
                      LineCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                      LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LineCase{"LfCrIsTwoLineEnds", "a\n\rb\n\r", {"a", "", "b", ""}, LineEnd::Lf},
                      LineCase{"CtrlZEndsInput",
                               std::string("a\r\nb\x1a"
                                           "c\r\nd"),
                               {"a", "b"}},
                      LineCase{"CtrlZAtLineStart", std::string("a\r\n\x1a\r\nb"), {"a"}},
                      LineCase{"CtrlZBeforeTheFirstLineEnd", std::string("a\x1a\nb"), {"a"}},
                      LineCase{"OnlyCtrlZ", std::string("\x1a"), {}},
                      LineCase{"NulIsText", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LongLinesAndLineEndsAtTheBlockEdge) {
    // Lines far longer than the read block, and line ends that straddle two
    // blocks or start the second one, must come back exactly.
    std::string big(10 * 1024 * 1024, 'x');
    big[5] = '"';
    std::string input = big + "\r\n" + "tail";
    test::TempDir dir;
    LineReader r(dir.write("big.txt", input));
    auto lines = linesOf(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], big);
    EXPECT_EQ(lines[1], "tail");

    for (const char* end : {"\r\n", "\r", "\n", "\n\r"}) {
        for (std::size_t cut : {256u * 1024 - 1, 256u * 1024}) {
            std::string s(cut, 'y');
            s += end;
            s += "z";
            LineReader r2(dir.write("edge.txt", s));
            auto l2 = linesOf(r2);
            ASSERT_EQ(l2.size(), std::string_view(end) == "\n\r" ? 3u : 2u) << cut;
            EXPECT_EQ(l2[0].size(), cut);
            EXPECT_EQ(l2.back(), "z");
            EXPECT_EQ(r2.lineEnd(), end[0] == '\n' ? LineEnd::Lf : LineEnd::CrLf);
        }
    }
}

// Every line the reader returns, with where it starts.
std::vector<std::pair<long long, std::string>> startsAndLines(LineReader& r) {
    std::vector<std::pair<long long, std::string>> out;
    std::string_view line;
    for (long long start = r.nextLineStart(); r.next(line); start = r.nextLineStart())
        out.emplace_back(start, std::string(line));
    return out;
}

TEST(LineReader, ARangeGivesTheLinesThatStartInIt) {
    // Ranges that start and end on each byte of a short text of every kind
    // of line end, and ranges of a long text whose lines outgrow a block and
    // several ranges.
    test::TempDir dir;
    std::mt19937 rng(13);
    std::string longText;
    while (longText.size() < 3 << 20) {
        longText += std::string(rng() % 3 == 0 ? rng() % 700000 : rng() % 50, 'x');
        longText += std::vector<const char*>{"\r\n", "\r", "\n", "\n\r"}[rng() % 4];
    }
    const std::string shortText = "ab\r\n\r\ncd\ne\n\rf\r\rg\r\n\nh";
    for (const std::string* text : std::vector<const std::string*>{&shortText, &longText}) {
        std::string path = dir.write("in.txt", *text);
        LineReader whole(path);
        const auto all = startsAndLines(whole);
        std::vector<long long> cuts;
        if (text == &shortText) {
            for (long long at = 0; at <= static_cast<long long>(text->size()); ++at)
                cuts.push_back(at);
        } else {
            for (int i = 0; i < 40; ++i)
                cuts.push_back(rng() % text->size());
            for (const auto& [start, line] : all) {
                for (long long near : {start - 2, start - 1, start, start + 1})
                    cuts.push_back(std::clamp(near, 0LL, static_cast<long long>(text->size())));
            }
        }
        const std::vector<long long> lengths = text == &shortText
                                                   ? std::vector<long long>{0, 1, 3, -1}
                                                   : std::vector<long long>{1, 1 << 20};
        for (long long from : cuts) {
            for (long long length : lengths) {
                long long to = length < 0 ? -1 : from + length;
                LineReader part(path, from, to);
                std::vector<std::pair<long long, std::string>> expected;
                for (const auto& p : all) {
                    if (p.first >= from && (to < 0 || p.first < to))
                        expected.push_back(p);
                }
                ASSERT_EQ(startsAndLines(part), expected) << from << " " << to;
            }
        }
    }
}

TEST(LineReader, WhatFollowsAStopAtCtrlZ) {
    struct Case {
        std::string input;
        bool stopped;
        int line;  // of the mark
        bool textAfter;
    } cases[] = {
        {"a\r\nb", false, 0, false},
        {"a\r\nb\x1a", true, 2, false},
        {"a\r\nb\x1a\r\n\x1a\n\r\x1a", true, 2, false},
        {"a\r\nb\x1a c", true, 2, true},
        {"a\n\x1a\r\nb", true, 2, true},
        {"\x1a", true, 1, false},
        {"\x1a\x1a\x1a ", true, 1, true},
        {"a\r\x1a" + std::string(600 * 1024, '\n') + "z", true, 2, true},
        {"a\r\x1a" + std::string(600 * 1024, '\r'), true, 2, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        LineReader r(dir.write("in.txt", c.input));
        linesOf(r);
        EXPECT_EQ(r.stoppedAtCtrlZ(), c.stopped);
        if (c.stopped) {
            EXPECT_EQ(r.ctrlZLine(), c.line);
        }
        EXPECT_EQ(r.textAfterCtrlZ(), c.textAfter);
    }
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
            std::vector<std::uint64_t> ends(n / 64 + 1, ~0ull), quote(n / 64 + 1, ~0ull);
            std::vector<std::uint64_t> ends2 = ends, quote2 = quote;
            detail::markBytes(bytes.data() + offset, n, ends.data(), quote.data());
            detail::markBytesPortable(bytes.data() + offset, n, ends2.data(), quote2.data());
            EXPECT_EQ(ends, ends2) << offset << " " << n;
            EXPECT_EQ(quote, quote2) << offset << " " << n;
            for (std::size_t i = 0; i < n; ++i) {
                char b = bytes[offset + i];
                ASSERT_EQ((ends2[i / 64] >> (i % 64)) & 1, b == '\r' || b == '\n') << i;
            }
            if (n % 64 == 0) {
                EXPECT_EQ(ends.back(), ~0ull) << "a word past the bytes was written";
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

TEST(LineWriter, EveryLineEndsAsItIsTold) {
    test::TempDir dir;
    std::string path = dir.file("out.txt");
    {
        TextFileWriter w(path);
        w.writeLine("a");
        w.writeLine("");
        w.writeLine(std::string(300000, 'b'));
        w.writeLine("c", LineEnd::Lf);
        w.writeLine("", LineEnd::Lf);
        w.finish();
    }
    EXPECT_EQ(test::readFile(path), "a\r\n\r\n" + std::string(300000, 'b') + "\r\nc\n\n");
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
