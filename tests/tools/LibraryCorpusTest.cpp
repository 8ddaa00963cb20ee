// The library passes and the repeat check over copies of real files written
// by other tools, checked against invariants that hold for any input.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "support/TestSupport.h"
#include "tools/PinSwap.h"
#include "tools/RepeatCheck.h"
#include "tools/UniqueNames.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

// Reading goes through LineReader and drops the line ends, so comparing two results shows changed
// text but not a changed line end. The tests look for CR in the raw bytes for that.
std::vector<std::string> linesOf(const std::string& path) {
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

// A writable copy: the corpus files may be read-only.
std::string copyOf(const std::string& original, const test::TempDir& dir) {
    return dir.write(sfs::path(original).filename().string(), test::readFile(original));
}

// A plain, case-sensitive substring search: the key may stand anywhere in the line, even inside
// quoted text.
bool contains(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

TEST(LibraryCorpus, PinSwapRebuildsEveryPinLineAndKeepsTheRest) {
    auto files = test::corpusFiles("pcad");
    if (files.empty())
        GTEST_SKIP() << "corpus not present";
    int rebuilt = 0;
    for (const std::string& original : files) {
        SCOPED_TRACE(original);
        test::TempDir dir;
        std::string path = copyOf(original, dir);
        // Must be read before the pass runs, because the pass rewrites this same file in place.
        std::vector<std::string> before = linesOf(path);
        PinSwapOutcome outcome;
        try {
            outcome = makeSwapableFile(path);
        } catch (const FormatError& e) {
            // Real files fail checks too: an empty pin name.
            std::string text = e.what();
            // rfind with position 0 can match at the start only, so this is a prefix test; the
            // line number that follows is left open.
            EXPECT_TRUE(text.rfind("Illegal CompPin name in line ", 0) == 0) << text;
            EXPECT_EQ(test::readFile(path), test::readFile(original));
            EXPECT_EQ(test::filesIn(dir), 1u) << "a failed pass leaves nothing beside the file";
            continue;
        }
        // An LF file comes back with LF line ends only.
        std::string input = test::readFile(original);
        // Compares two yes/no answers. An input whose line end is LF must give no CR at all, and
        // an input with CR LF must still hold at least one.
        EXPECT_EQ(test::readFile(path).find('\r') == std::string::npos,
                  test::copyLineEnd(input) == "\n");
        std::vector<std::string> after = linesOf(path);
        // Has to stop the test, since the loop below uses the index of before on after as well.
        ASSERT_EQ(after.size(), before.size());
        int pins = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::string& in = before[i];
            const std::string& out = after[i];
            // The key includes the opening quote, so a line with (compPinRef does not count as a
            // pin line.
            if (contains(in, "(compPin \"")) {
                ++pins;
                // 10 is the length of the key with its quote, so the name starts right behind it.
                // Without a closing quote the next find gives npos and the name keeps the rest of
                // the line.
                std::string name = in.substr(in.find("(compPin \"") + 10);
                name = name.substr(0, name.find('"'));
                EXPECT_EQ(out.rfind("    (compPin \"" + name + "\" (pinName \"", 0), 0u) << out;
                EXPECT_TRUE(contains(out, ") (partNum 1) (symPinNum ")) << out;
                EXPECT_TRUE(contains(out, ") (gateEq 1) (pinEq ")) << out;
                EXPECT_EQ(out.substr(out.size() - 2), " )");
                // The pin type is optional: it must be in the output exactly when it was in the
                // input.
                EXPECT_EQ(contains(in, "(pinType "), contains(out, "(pinType ")) << out;
            } else if (contains(in, "(numParts 0)")) {
                // The whole line is replaced, with an indent of six spaces whatever the input had.
                EXPECT_EQ(out, "      (numParts 1)");
            } else {
                EXPECT_EQ(out, in);
            }
        }
        // Counted per file; files that failed a check have left the loop by now and add nothing to
        // the total.
        EXPECT_EQ(outcome.pinLines, pins);
        rebuilt += pins;
    }
    EXPECT_GT(rebuilt, 0) << "no pin line anywhere in the corpus";
}

TEST(LibraryCorpus, UniqueNamesChangeOnlyOriginalNames) {
    auto files = test::corpusFiles("pcad");
    if (files.empty())
        GTEST_SKIP() << "corpus not present";
    int changedInAll = 0;
    for (const std::string& original : files) {
        SCOPED_TRACE(original);
        test::TempDir dir;
        std::string path = copyOf(original, dir);
        std::vector<std::string> before = linesOf(path);
        // Foretells the result: without the marker in the first line the call must throw, with it
        // the call must succeed. Both branches below check this.
        bool marker = !before.empty() && contains(before[0], "ACCEL_ASCII");
        UniqueOutcome outcome;
        try {
            outcome = makeUniqueFile(path, "QX", nullptr);
        } catch (const FormatError&) {
            EXPECT_FALSE(marker);
            EXPECT_EQ(test::readFile(path), test::readFile(original));
            EXPECT_FALSE(sfs::exists(path + ".pcb"));
            continue;
        }
        EXPECT_TRUE(marker);
        EXPECT_EQ(test::readFile(path).find('\r') == std::string::npos,
                  test::copyLineEnd(test::readFile(original)) == "\n");
        std::vector<std::string> after = linesOf(path);
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (after[i] == before[i])
                continue;
            ++changed;
            // Guards the look at the line before, which does not exist for the first line.
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(contains(before[i - 1], "compDef \"")) << before[i];
            // 14 is the length of the key with its quote, so the search starts at the name and
            // finds its closing quote. In originalName "RES" that is position 17, and the expected
            // line reads originalName "RESQX".
            std::size_t quote = before[i].find('"', before[i].find("originalName \"") + 14);
            EXPECT_EQ(after[i], std::string(before[i]).insert(quote, "QX"));
        }
        EXPECT_EQ(outcome.names, changed);
        changedInAll += changed;
    }
    EXPECT_GT(changedInAll, 0) << "no originalName anywhere in the corpus";
}

TEST(LibraryCorpus, RepeatsPointAtLaterPatternLinesOfTheSameReference) {
    auto files = test::corpusFiles("pcad");
    if (files.empty())
        GTEST_SKIP() << "corpus not present";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        NameList comps(ListKind::Comps);
        RepeatOutcome outcome = findRepeatsInFile(file, comps);
        std::vector<std::string> lines = linesOf(file);
        EXPECT_EQ(outcome.markerFound, !lines.empty() && contains(lines[0], "ACCEL_ASCII"));
        int previous = 0;
        for (const Entry& e : comps.entries()) {
            // Starting from 0, this demands line numbers from 1 upwards in file order, with no
            // line entered twice.
            EXPECT_GT(e.line, previous);
            previous = e.line;
            // Entry lines count from 1 and the vector from 0, so this keeps the index below in
            // range.
            ASSERT_LE(e.line, static_cast<int>(lines.size()));
            EXPECT_TRUE(contains(lines[e.line - 1], "(pattern (patternRef \""));
        }
    }
}

}  // namespace
}  // namespace lorvane
