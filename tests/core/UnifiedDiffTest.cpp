/*
 * Checks the text unifiedDiff makes in two ways. Where the hunks matter, the output is compared
 * with a literal diff; where the result matters, the diff is written beside the old text, the
 * patch program applies it, and the file is read back and compared byte by byte with the new text.
 * The second way needs a POSIX shell and patch, so it is skipped on Windows.
 */
#include "core/UnifiedDiff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

namespace lorvane {
namespace {

// What patch makes of `before` with the diff, run the way the diff is meant
// for: from the folder that holds a/NAME's file, with -p1 --binary.
std::string patched(const std::string& before, const std::string& diff) {
    test::TempDir dir;
    // The diff names a/sub/f.pcb and -p1 strips the leading a/, so the file has to lie at
    // sub/f.pcb below the folder patch runs in.
    std::filesystem::create_directories(dir.path() / "sub");
    dir.write("sub/f.pcb", before);
    dir.write("d.diff", diff);
    const std::string command =
        "cd '" + dir.path().string() + "' && patch -s -p1 --binary -i d.diff >/dev/null 2>&1";
    // A status other than zero gives a text that no case expects, so a hunk that patch rejects
    // fails the comparison instead of passing as an unchanged file.
    if (std::system(command.c_str()) != 0)
        return "<patch failed>";
    return test::readFile(dir.file("sub/f.pcb"));
}

std::string numbered(int from, int to, const char* end, int changed = -1) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += (i == changed ? "new " : "line ") + std::to_string(i) + end;
    return text;
}

TEST(UnifiedDiff, SameTextsGiveNoDiff) {
    EXPECT_EQ(unifiedDiff("f", "", ""), "");
    EXPECT_EQ(unifiedDiff("f", "a\r\nb", "a\r\nb"), "");
}

TEST(UnifiedDiff, HunksAreThoseOfDiffU) {
    std::string before = numbered(1, 30, "\n");
    std::string after = before;
    // Lines 2 and 9 share a hunk (6 lines between), 17 and 30 have their own.
    for (int line : {2, 9, 17, 30})
        after.replace(after.find("line " + std::to_string(line) + "\n"), 5, "new ");
    EXPECT_EQ(unifiedDiff("x/f.pcb", before, after),
              "--- a/x/f.pcb\n+++ b/x/f.pcb\n"
              "@@ -1,12 +1,12 @@\n line 1\n-line 2\n+new 2\n line 3\n line 4\n line 5\n"
              " line 6\n line 7\n line 8\n-line 9\n+new 9\n line 10\n line 11\n line 12\n"
              "@@ -14,7 +14,7 @@\n line 14\n line 15\n line 16\n-line 17\n+new 17\n"
              " line 18\n line 19\n line 20\n"
              "@@ -27,4 +27,4 @@\n line 27\n line 28\n line 29\n-line 30\n+new 30\n");
}

TEST(UnifiedDiff, PatchGivesExactlyTheNewText) {
#ifdef _WIN32
    // The diff is the same text on every system; Windows has no patch to apply it.
    GTEST_SKIP() << "no patch program on Windows";
#endif
    struct Case {
        const char* what;
        std::string before, after;
    };
    const std::string crlf = numbered(1, 20, "\r\n");
    // Some cases differ in line ends alone: "a\nb\r\nc\n" loses a single CR. They pass only if the
    // diff and patch carry line ends unchanged.
    const Case cases[] = {
        {"CR LF lines", crlf, numbered(1, 20, "\r\n", 10)},
        {"LF lines", numbered(1, 20, "\n"), numbered(1, 20, "\n", 1)},
        {"the last line", crlf, numbered(1, 20, "\r\n", 20)},
        {"a last line without its end gets one", "a\r\nb", "a\r\nb\r\n"},
        {"a last line without its end, changed", "a\r\nb", "a\r\nB\r\n"},
        {"lone CRs become lines", "x\ra\rb\r\n", "x\r\na\r\nb\r\n"},
        {"text after a Ctrl+Z dropped", "a\r\nb\r\n\x1a\r\n", "a\r\nb\r\n"},
        {"line ends made those of the first line", "a\nb\r\nc\n", "a\nb\nc\n"},
        {"an empty file", "", "\r\n"},
        {"an empty result", "\x1a", ""},
    };
    for (const Case& c : cases) {
        const std::string diff = unifiedDiff("sub/f.pcb", c.before, c.after);
        EXPECT_EQ(patched(c.before, diff), c.after) << c.what << "\n" << diff;
    }
}

}  // namespace
}  // namespace lorvane
