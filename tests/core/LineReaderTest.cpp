#include "core/LineReader.h"

#include <gtest/gtest.h>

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
    LineReader file(dir.write("in.txt", c.input));
    EXPECT_EQ(linesOf(file), c.lines);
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
