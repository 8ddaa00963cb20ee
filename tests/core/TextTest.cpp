#include "core/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace lorvane {
namespace {

TEST(Text, PosFromCountsFromOne) {
    struct {
        const char* piece;
        const char* line;
        long long start;
        long long pos;
    } cases[] = {
        {"ab", "xabab", 1, 2},  {"ab", "xabab", 2, 2}, {"ab", "xabab", 3, 4},
        {"ab", "xabab", 5, 0},  {"ab", "xabab", 0, 2}, {"ab", "xabab", -7, 2},
        {"ab", "xabab", 99, 0}, {"", "xabab", 1, 0},   {"ab", "", 1, 0},
        {"x", "x", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosFrom(c.piece, c.line, c.start), c.pos)
            << c.piece << " in " << c.line << " from " << c.start;
}

TEST(Text, FileNamePartAfterEverySeparator) {
    struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"board.pcb", "board.pcb"},     {"/home/u/board.pcb", "board.pcb"},
        {"C:\\boards\\b.pcb", "b.pcb"}, {"C:b.pcb", "b.pcb"},
        {"a/b\\c:d.pcb", "d.pcb"},      {"folder/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
}

TEST(Text, AsciiUpperTouchesOnlyAToZ) {
    EXPECT_EQ(asciiUpper(std::string_view("az AZ 09 `{ \xE0\xFF")), "AZ AZ 09 `{ \xE0\xFF");
}

// The keyword of lowest order anywhere on the line, at its first occurrence,
// as a plain search keyword by keyword finds it.
KeywordSet::Match searched(const std::vector<std::string_view>& keywords, std::string_view line) {
    KeywordSet::Match m;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        std::size_t pos = line.find(keywords[i]);
        if (pos != std::string_view::npos) {
            m.index = static_cast<int>(i);
            m.pos = pos;
            m.nameStart = pos + keywords[i].size();
            return m;
        }
    }
    return m;
}

// Lines of the fragments the keywords are made of, so that near misses
// (a keyword cut short, one without its blank) are common.
std::string randomLine(std::mt19937& rng) {
    static const char* const pieces[] = {"(net \"",  "netNameRef \"",
                                         "(node \"", "(attr \"RefDes\" \"",
                                         "\"",       " ",
                                         "net",      "(attr \"",
                                         "RefDes",   "x",
                                         "Ref \"",   "a\""};
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), count(0, 12);
    std::string line;
    for (std::size_t n = count(rng); n > 0; --n)
        line += pieces[piece(rng)];
    return line;
}

void expectPlainSearch(const KeywordSet& set, const std::vector<std::string_view>& keywords) {
    std::mt19937 rng(7);
    for (int n = 0; n < 20000; ++n) {
        const std::string line = randomLine(rng);
        KeywordSet::Match got = set.find(line);
        KeywordSet::Match want = searched(keywords, line);
        ASSERT_EQ(got.index, want.index) << line;
        if (want.found()) {
            ASSERT_EQ(got.pos, want.pos) << line;
            ASSERT_EQ(got.nameStart, want.nameStart) << line;
        }
    }
}

TEST(Text, KeywordSetFindsWhatAPlainSearchFinds) {
    // Every keyword ending in a blank and a quote after four other bytes:
    // the set looks them up by those bytes.
    expectPlainSearch(KeywordSet{"(node \"", "(net \"", "netNameRef \"", "(attr \"RefDes\" \""},
                      {"(node \"", "(net \"", "netNameRef \"", "(attr \"RefDes\" \""});
    // A short keyword among them: the set tries each one at every quote.
    expectPlainSearch(KeywordSet{"a\"", "(net \"", "Ref \""}, {"a\"", "(net \"", "Ref \""});
}

TEST(Text, WholeNumbers) {
    struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"500", 500},
                 {" 12 ", 12},
                 {"-3", -3},
                 {"+7", 7},
                 {"0", 0},
                 {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"abc", {}},
                 {"", {}},
                 {"12a", {}},
                 {"1 2", {}},
                 {"-", {}},
                 {"2147483648", {}},
                 {"99999999999999999999", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(parseWholeNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace lorvane
