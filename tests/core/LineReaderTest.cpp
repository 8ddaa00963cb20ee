/*
 * Checks that a text gives the same lines however it is read: from memory or a file, in blocks of
 * different sizes, by byte range, line by line or in runs. Expected results come from tables, from
 * plain searches of the text, or from a second reader that goes line by line. The random inputs
 * have fixed seeds, so a failure can be repeated. The byte marks behind line ends and quotes are
 * checked on their own against a byte-by-byte loop. Short tests of the file writer and the error
 * box text close it.
 */
#include "core/LineReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// Reads to the end, so callers that ask for the line end or the Ctrl+Z state afterwards ask a
// reader that has seen all it will return.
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
    // The first line end decides: "a\nb\r\nc\rd\n" gives Lf although other kinds follow, and
    // "a\r\nb\nc" gives CrLf. A lone CR in first place gives CrLf too, as does a text with no line
    // end before its end or its Ctrl+Z.
    LineEnd copyEnd = LineEnd::CrLf;  // how a copy ends its lines
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, MemoryAndFileAgree) {
    const LineCase& c = GetParam();
    auto mem = LineReader::fromMemory(c.input);
    EXPECT_EQ(linesOf(mem), c.lines);
    EXPECT_EQ(mem.lineEnd(), c.copyEnd);

    test::TempDir dir;
    const std::string path = dir.write("in.txt", c.input);
    LineReader file(path);
    EXPECT_EQ(linesOf(file), c.lines);
    EXPECT_EQ(file.lineEnd(), c.copyEnd);
    // Blocks this small end between every pair of bytes, inside a CR LF too.
    for (std::size_t block : {1u, 2u, 3u}) {
        auto windows = LineReader::fromMemory(c.input, block);
        EXPECT_EQ(linesOf(windows), c.lines) << block;
        EXPECT_EQ(windows.lineEnd(), c.copyEnd) << block;
        // From 0 to -1 is the whole file, as -1 sets no upper bound.
        LineReader blocks(path, 0, -1, nullptr, block);
        EXPECT_EQ(linesOf(blocks), c.lines) << block;
        EXPECT_EQ(blocks.lineEnd(), c.copyEnd) << block;
    }
}

// CR LF is one line end but LF CR is two, so "a\r\r\nb" has an empty line in the middle. A Ctrl+Z
// ends the input: text before it on its line still counts as a line, while a mark at the start of
// a line adds none. The text with a NUL is given its length, as it would otherwise be cut at the
// NUL, and the literal after \x1a is split so that the c is not taken into the hex escape.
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

    // With 256 KiB blocks, a cut at 262143 puts the first byte of the line end last in its block
    // and the second byte in the next one. A cut at 262144 puts the whole line end at the start of
    // the second block.
    for (const char* end : {"\r\n", "\r", "\n", "\n\r"}) {
        for (std::size_t cut : {256u * 1024 - 1, 256u * 1024}) {
            std::string s(cut, 'y');
            s += end;
            s += "z";
            LineReader r2(dir.write("edge.txt", s));
            auto l2 = linesOf(r2);
            // LF CR counts as two line ends, so an empty line lies between the y's and the z.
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
    // The start has to be asked for before next() moves on to the following line. The value taken
    // after the last line belongs to no line and is dropped when next() returns false.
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
    // The shift binds before the comparison, so the text grows to at least 3 MiB. About one line
    // in three may have up to 699,999 bytes, which is more than two blocks of 256 KiB; the others
    // stay under 50.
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
                // These cuts fall on and around the line end in front of each line. After a CR LF,
                // start - 1 lies between the two bytes, where a reader could take the LF for a
                // line end of its own. The clamp keeps the cuts of the first line from going below
                // 0.
                for (long long near : {start - 2, start - 1, start, start + 1})
                    cuts.push_back(std::clamp(near, 0LL, static_cast<long long>(text->size())));
            }
        }
        // Length 0 is an empty range that must give no lines, and -1 leaves the range open to the
        // end of the file.
        const std::vector<long long> lengths = text == &shortText
                                                   ? std::vector<long long>{0, 1, 3, -1}
                                                   : std::vector<long long>{1, 1 << 20};
        for (long long from : cuts) {
            for (long long length : lengths) {
                long long to = length < 0 ? -1 : from + length;
                LineReader part(path, from, to);
                std::vector<std::pair<long long, std::string>> expected;
                // A line belongs to the range its first byte is in, even if it runs on past the
                // end, so ranges that adjoin give each line once. In the short text, 3 to 6 starts
                // inside the first CR LF and holds only the empty line at 4; "cd" starts at 6 and
                // falls to the next range.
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
        // Counted from 1. The zeros in the table are never compared, as the line is asked for only
        // after a stop.
        int line;  // of the mark
        // Line ends and further marks do not count as text, but a space does, as the case of three
        // marks and a space shows. The 600 KiB of line ends put the z more than two blocks behind
        // the mark, so looking only at the block that holds the mark would miss it.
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
        // Cut short because two of the inputs are over 600 KiB long.
        SCOPED_TRACE(c.input.substr(0, 20));
        LineReader r(dir.write("in.txt", c.input));
        // The lines are dropped; the reading is needed so that the reader meets the mark.
        linesOf(r);
        EXPECT_EQ(r.stoppedAtCtrlZ(), c.stopped);
        if (c.stopped) {
            EXPECT_EQ(r.ctrlZLine(), c.line);
        }
        EXPECT_EQ(r.textAfterCtrlZ(), c.textAfter);
    }
}

TEST(LineReader, FileThatGrowsAfterOpeningIsReadToItsNewEnd) {
    // A short file gets a block of about its size; what is appended before
    // the reading comes in further blocks.
    test::TempDir dir;
    const std::string path = dir.write("grow.txt", "a\r\n");
    // The file holds three bytes at this point. A reader that fixed its end now would later return
    // "a" and nothing more.
    LineReader r(path);
    const std::string more(20000, 'b');
    { std::ofstream(path, std::ios::binary | std::ios::app) << more << "\r\nc"; }
    // The stream was closed at the end of its block, so the appended bytes are in the file before
    // the first line is read.
    EXPECT_EQ(linesOf(r), (std::vector<std::string>{"a", more, "c"}));
}

// Positions count from the start of the line. next() may return the very position it is given, so
// the search goes on at at + 1; with at alone it would find the same quote for ever.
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
    // There is no closing NUL in this array, so sizeof gives the seven letters. The code \x1b is
    // one above Ctrl+Z and must pass as ordinary text, or the reading would stop early.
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
        // A reader that stopped after a few lines would pass each check in the loop, so the count
        // shows that it went on.
        EXPECT_GT(count, 1000u);
    }
}

TEST(LineReader, VectorMarksAgreeWithThePortableOnes) {
    // Line ends are marked at their first byte: a CR, or an LF no CR comes
    // right before. The block is told how its line ends look as a whole.
    std::mt19937 rng(11);
    // The last alphabet puts a Ctrl+Z into some of the stretches only.
    for (const char* alphabet :
         {"\r\" x\n", "\r\n", "x\n\" ", "\r\nx",
          "\x1a\" x\r\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}) {
        const std::size_t letters = std::strlen(alphabet);
        // The 63 spare bytes leave room for the longest block at the largest offset: 17 + 4096 is
        // 4113 of 4159.
        std::string bytes(4096 + 63, ' ');
        for (char& c : bytes)
            c = alphabet[rng() % letters];
        if (std::string_view(alphabet) == "\r\nx") {
            // Only CR LF pairs, with a CR as the very last byte.
            for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
                bytes.replace(i, 3, i % 2 ? "\r\nx" : "xx\r", 3);
        }
        for (std::size_t offset : {0u, 1u, 2u, 17u}) {
            // Lengths just below, at and above 64 give a last word that is almost full, exactly
            // full, or followed by a word with a single bit in use.
            for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 1000u, 4096u}) {
                // The byte that comes before the block matters for its first byte alone. After a
                // CR, an LF in first place is the second half of a pair and gets no mark; after a
                // space, a quote in first place is marked as blank.
                for (char before : {'\0', '\r', ' '}) {
                    SCOPED_TRACE(std::string(alphabet) + " " + std::to_string(offset) + " " +
                                 std::to_string(n) + " " + std::to_string(before));
                    // One word more than needed when n is a multiple of 64: for 64 bytes there are
                    // two, and the second must keep its ones. Starting with all bits set also
                    // shows up a bit that should have been cleared and was not.
                    const std::size_t words = n / 64 + 1;
                    std::vector<std::uint64_t> ends(words, ~0ull), quote(words, ~0ull),
                        blank(words, ~0ull);
                    const char* p = bytes.data() + offset;
                    detail::ByteMarks m = detail::markBytesPortable(
                        p, n, before, {ends.data(), quote.data(), blank.data()});
                    bool crLfOnly = true, anyCr = false, anyCtrlZ = false;
                    for (std::size_t i = 0; i < n; ++i) {
                        const char b = p[i];
                        const char prior = i == 0 ? before : p[i - 1];
                        const auto bit = [&](const std::vector<std::uint64_t>& v) {
                            return (v[i / 64] >> (i % 64)) & 1;
                        };
                        ASSERT_EQ(bit(ends), b == '\r' || (b == '\n' && prior != '\r')) << i;
                        ASSERT_EQ(bit(quote), b == '"') << i;
                        ASSERT_EQ(bit(blank), b == '"' && prior == ' ') << i;
                        anyCr = anyCr || b == '\r';
                        anyCtrlZ = anyCtrlZ || b == 26;
                        // Broken by an LF without a CR before it and by a CR with something else
                        // after it. A CR as the last byte breaks nothing, as its follower is not
                        // in the block; the next block sees it through before. An empty block
                        // counts as CR LF only.
                        if ((b == '\n') != (prior == '\r'))
                            crLfOnly = false;
                    }
                    EXPECT_EQ(m.crLfOnly, crLfOnly);
                    EXPECT_EQ(m.anyCr, anyCr);
                    EXPECT_EQ(m.anyCtrlZ, anyCtrlZ);
                    if (n % 64 == 0) {
                        EXPECT_EQ(ends.back(), ~0ull) << "a word past the bytes was written";
                    }
                    // Whole vectors are compared, so each form must also leave the same bits as
                    // the portable one past the last byte and in the spare word.
                    for (detail::MarkBytes form : detail::markBytesForms()) {
                        std::vector<std::uint64_t> ends2(words, ~0ull), quote2(words, ~0ull),
                            blank2(words, ~0ull);
                        detail::ByteMarks m2 =
                            form(p, n, before, {ends2.data(), quote2.data(), blank2.data()});
                        EXPECT_EQ(ends2, ends);
                        EXPECT_EQ(quote2, quote);
                        EXPECT_EQ(blank2, blank);
                        EXPECT_EQ(m2.crLfOnly, m.crLfOnly);
                        EXPECT_EQ(m2.anyCr, m.anyCr);
                        EXPECT_EQ(m2.anyCtrlZ, m.anyCtrlZ);
                    }
                }
            }
        }
    }
}

// The lines of a reader read by runs, checked against what a run says of
// itself; each run's copy with either line end is added to the copies.
std::vector<std::string> linesOfRuns(LineReader& r, std::string& copyCrLf, std::string& copyLf) {
    std::vector<std::string> out;
    LineRun run;
    while (r.nextRun(run)) {
        const std::string_view text = run.text();
        EXPECT_FALSE(text.empty());
        int lines = 0;
        // The offset at is the start of a line on each round. lineEnd() gives the offset of that
        // line's end, or the size of the text if the last line has none, and after() steps over
        // the line end to the next start.
        for (std::size_t at = 0; at < text.size(); ++lines) {
            const std::size_t end = run.lineEnd(at);
            EXPECT_EQ(run.lineStart(at), at);
            // Asked again from the last byte of the line, which must lead back to the same start.
            // An empty line has no such byte, so its start is used.
            EXPECT_EQ(run.lineStart(end == at ? at : end - 1), at);
            std::string_view line = text.substr(at, end - at);
            EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string_view::npos);
            const QuoteCursor quotes = run.quotes(at, end);
            std::size_t q = quotes.next(0);
            // Walks the cursor and a plain search side by side. The cursor has to name the same
            // positions, counted from the start of the line, and then report no more.
            for (std::size_t i = line.find('"'); i != std::string_view::npos;
                 i = line.find('"', i + 1)) {
                EXPECT_EQ(q, i);
                q = quotes.next(i + 1);
            }
            EXPECT_EQ(q, std::string_view::npos);
            out.emplace_back(line);
            at = run.after(end);
            // The loop adds to lines only after this check, so it still counts the lines before
            // this one. For "a\r\nb" it is 0 + 1 after the a, and 1 + 0 after the b, which has no
            // line end, though the run counts two lines.
            EXPECT_EQ(run.lineEndsIn(0, at), lines + (end < text.size()));
        }
        EXPECT_EQ(lines, run.lines());
        run.copyLines(copyCrLf, 0, text.size(), LineEnd::CrLf);
        run.copyLines(copyLf, 0, text.size(), LineEnd::Lf);
    }
    return out;
}

// The last line gets an end as well, because a run's copy ends each line even where the input
// stopped without one.
std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string out;
    for (const std::string& l : lines)
        out += l + end;
    return out;
}

TEST(LineReader, RunsGiveTheLinesOfNext) {
    // Every kind of line end, Ctrl+Z, quotes, lines longer than a block and
    // line ends on the block's edge; whole inputs and ranges, from memory and
    // from a file; runs mixed with single lines.
    std::mt19937 rng(17);
    const char* pieces[] = {"\r\n", "\r", "\n", "\n\r", "\"", "a \"", "xyz", "\r\n\r\n"};
    std::vector<std::string> inputs;
    for (const LineCase& c : {LineCase{"", "a\r\nb\r\n", {}}, LineCase{"", "a\nb\nc", {}},
                              LineCase{"", "a\r\r\nb", {}}, LineCase{"", "\x1a", {}},
                              LineCase{"", "a\r\n\x1a\r\nb", {}}, LineCase{"", "a\x1a\nb", {}}})
        inputs.push_back(c.input);
    for (int round = 0; round < 12; ++round) {
        std::string text;
        // Every third text is longer than two blocks. The others are short unless a long stretch
        // of y's, of up to 300 KiB, happens to fall into them.
        const std::size_t size = round % 3 == 0 ? 700 * 1024 : 2000;
        while (text.size() < size) {
            if (rng() % 200 == 0)
                text += std::string(rng() % (300 * 1024), 'y');
            text += pieces[rng() % std::size(pieces)];
        }
        // Overwrites one byte at a random place, so the stop may fall within a line, at its start
        // or inside a CR LF.
        if (round % 4 == 1)
            text[rng() % text.size()] = '\x1a';
        inputs.push_back(text);
    }
    // CR LF only, with a pair cut by the block's edge.
    inputs.push_back(std::string(256 * 1024 - 1, 'x') + "\r\nabc\r\n");
    test::TempDir dir;
    // Handed from each reader of a shared file to the next, across inputs:
    // what an earlier input left in it must not show.
    LineReader::Memory carried;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const std::string& text = inputs[k];
        SCOPED_TRACE(k);
        const std::string path = dir.write("in.txt", text);
        const fs::InputFile shared(path);
        for (long long from : {0LL, 1LL, static_cast<long long>(text.size() / 3)}) {
            // The range up to from + 1 has room for the start of one line at most. For the
            // one-byte input the end 0 also comes before the start 1, and both ways of reading
            // must agree there too.
            for (long long to : {-1LL, static_cast<long long>(text.size() / 2), from + 1}) {
                LineReader byLines(path, from, to);
                const auto expected = linesOf(byLines);
                // The sources are the file with a range, the text in memory, the whole file, and
                // an already open file with a range and the memory of the reader before.
                for (int source = 0; source < 4; ++source) {
                    LineReader r = source == 0   ? LineReader(path, from, to)
                                   : source == 1 ? LineReader::fromMemory(text)
                                   : source == 2
                                       ? LineReader(path)
                                       : LineReader(shared, from, to, nullptr, std::move(carried));
                    // These two sources are given no range, so they can be compared only when the
                    // whole text is expected.
                    if ((source == 1 || source == 2) && (from != 0 || to != -1))
                        continue;
                    std::string crLf, lf;
                    std::vector<std::string> got = linesOfRuns(r, crLf, lf);
                    // The lines and copies are strings of their own by now, so nothing collected
                    // still points into the memory that is handed on. The reader must still answer
                    // the questions below without it.
                    if (source == 3)
                        carried = r.takeMemory();
                    EXPECT_EQ(got, expected) << from << " " << to;
                    EXPECT_EQ(crLf, joined(expected, "\r\n"));
                    EXPECT_EQ(lf, joined(expected, "\n"));
                    EXPECT_EQ(r.stoppedAtCtrlZ(), byLines.stoppedAtCtrlZ());
                    EXPECT_EQ(r.ctrlZLine(), byLines.ctrlZLine());
                    if (from == 0) {
                        EXPECT_EQ(r.lineEnd(), byLines.lineEnd());
                    }
                }
                // A line, a run, a line...
                LineReader mixed(path, from, to);
                std::vector<std::string> got;
                std::string ignored;
                // Each way of reading has to go on exactly where the other left off, or a line
                // would be lost or come twice. Whichever finds nothing more ends the loop.
                for (bool byRun = false;; byRun = !byRun) {
                    std::string line;
                    LineRun run;
                    if (!byRun) {
                        if (!mixed.next(line))
                            break;
                        got.push_back(line);
                    } else {
                        if (!mixed.nextRun(run))
                            break;
                        std::string lines;
                        // The copy ends each line with an LF, whatever the input had, so the split
                        // below needs to look for one character only and always finds it.
                        run.copyLines(lines, 0, run.text().size(), LineEnd::Lf);
                        for (std::size_t at = 0; at < lines.size();) {
                            std::size_t end = lines.find('\n', at);
                            got.push_back(lines.substr(at, end - at));
                            at = end + 1;
                        }
                    }
                }
                EXPECT_EQ(got, expected) << from << " " << to;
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
    // A folder exists, but it must fail like a missing file and not pass as an empty text.
    EXPECT_THROW(LineReader(dir.path().string()), IoError);
}

TEST(LineWriter, EveryLineEndsAsItIsTold) {
    test::TempDir dir;
    std::string path = dir.file("out.txt");
    {
        TextFileWriter w(path);
        // Without a second argument a line ends in CR LF; an end that is given applies to its own
        // line, the empty one included.
        w.writeLine("a");
        w.writeLine("");
        w.writeLine(std::string(300000, 'b'));
        w.writeLine("c", LineEnd::Lf);
        w.writeLine("", LineEnd::Lf);
        w.finish();
    }
    EXPECT_EQ(test::readFile(path), "a\r\n\r\n" + std::string(300000, 'b') + "\r\nc\n\n");
}

// The code of the last character is compared with that of the dot, 46. The d of "found" (100) and
// the slash (47) get a full stop; the exclamation mark (33), the CR (13) and the dot itself do
// not. An empty text has no last character and stays empty.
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
