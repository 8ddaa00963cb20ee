/*
 * Runs the pin pass on small texts with known results, in memory and on files. The pass rebuilds
 * pin lines with running numbers, turns a part count of 0 into 1 and hands other lines on as they
 * are. The in-memory tests compare the whole output of swapText. The file tests work in a TempDir
 * and check the file, the error text and the .pcb file beside it, which holds the new text until
 * it replaces the input. A failure at any tested step must leave the input byte for byte as it
 * was.
 */
#include "tools/PinSwap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "support/FaultPlan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

// The pass in memory; the file-level tests below take the file writer's way.
std::string swapText(const std::string& text) {
    // The callback gets lines without their ends and adds CR LF to each, so the expected texts
    // show CR LF even where the input had a lone CR or LF, or no line end at all.
    auto reader = LineReader::fromMemory(text);
    std::string out;
    makeSwapable(reader, [&out](std::string_view line) {
        out += line;
        out += "\r\n";
    });
    return out;
}

TEST(PinSwap, SmallLibraryMatchesItsExpectedOutput) {
    test::TempDir dir;
    std::string path =
        dir.write("pinswap.lia", test::readFile(test::fixture("library/pinswap.lia")));
    PinSwapOutcome outcome = makeSwapableFile(path);
    EXPECT_EQ(test::readFile(path), test::readFile(test::fixture("library/pinswap.expected.lia")));
    EXPECT_EQ(outcome.lines, 31);
    EXPECT_EQ(outcome.pinLines, 6);
    EXPECT_EQ(outcome.partCounts, 2);
    EXPECT_FALSE(sfs::exists(path + ".pcb"));
    EXPECT_EQ(pinSwapDoneMessage(path), Message::info("File \"pinswap.lia\"\rwas rewritten."));
}

TEST(PinSwap, ReadsNumbersAsThePassExpects) {
    // Leading spaces, then one sign, then $ for hexadecimal are accepted in that order: "-$10" is
    // -16. Anything after the digits, even a space, is refused, and so is a value outside int:
    // "$80000000" gives nothing rather than wrapping to a negative number.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"7", 7},
        {"-1", -1},
        {"+5", 5},
        {"   12", 12},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$80000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1 ", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
        {"\t1", std::nullopt},
        {"- 1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readPcadInteger(c.text), c.value) << '"' << c.text << '"';
}

// A value whose closing character is missing runs to the end of the line.
TEST(PinSwap, UnclosedValuesRunToTheEndOfTheLine) {
    // In the first line the open pinName takes in the pinType text, yet the type is still found by
    // its own key and so appears twice. A pin without a pinName takes its pin name. The pinEq
    // values 0, 3 and 0 become 1, 2 and 3, the same as symPinNum.
    EXPECT_EQ(swapText("(compPin \"5\" (pinEq 0) (pinName \"Q) (pinType Output\r\n"
                       "(compPin \"6\" (pinEq 3\r\n"
                       "(compPin \"7 (pinEq 0)\r\n"
                       "(numParts 0\r\n"
                       "(numParts 1"),
              "    (compPin \"5\" (pinName \"Q) (pinType Output\") (partNum 1) (symPinNum 1) "
              "(gateEq 1) (pinEq 1) (pinType Output) )\r\n"
              "    (compPin \"6\" (pinName \"6\") (partNum 1) (symPinNum 2) (gateEq 1) "
              "(pinEq 2) )\r\n"
              "    (compPin \"7 (pinEq 0)\" (pinName \"7 (pinEq 0)\") (partNum 1) (symPinNum 3) "
              "(gateEq 1) (pinEq 3) )\r\n"
              "      (numParts 1)\r\n"
              "(numParts 1\r\n");
}

// The Ctrl+Z ends the input: the pin with the empty name behind it would make the pass throw if it
// were read.
TEST(PinSwap, AnyTextIsProcessedLineForLine) {
    // No marker needed; keys are case-sensitive; every kind of line end ends a line.
    EXPECT_EQ(
        swapText("hello\r\n(COMPPIN \"1\")\rtwo\nlines\r\n(compPinRef \"1\")\x1a(compPin \"\""),
        "hello\r\n(COMPPIN \"1\")\r\ntwo\r\nlines\r\n(compPinRef \"1\")\r\n");
    // Empty input has no lines, so not even a line end comes out.
    EXPECT_EQ(swapText(""), "");
}

TEST(PinSwap, EachFailedCheckNamesItsLineAndLeavesTheInput) {
    struct Case {
        std::string line;
        std::string message;
    } cases[] = {
        {"(compPin \"\" (pinEq 0) )", "Illegal CompPin name in line 3"},
        {"(compPin \"", "Illegal CompPin name in line 3"},
        {"(compPin \"1\" (partNum 1) )", "Can't find PinEq string in line 3"},
        {"(compPin \"1\" (pinEq 0 ) )", "Can't convert PinEq value in line 3"},
        {"(compPin \"1\" (pinEq x) )", "Can't convert PinEq value in line 3"},
        {"(compPin \"1\" (pinEq ) )", "Can't convert PinEq value in line 3"},
        {"  (numParts 1 )", "Can't convert numParts value in line 3"},
        {"  (numParts )", "Can't convert numParts value in line 3"},
        {"(numParts 0)\n(compPin \"\" (pinEq 0) )", "Illegal CompPin name in line 4"},
        {std::string("bin\0ary", 7), "Not a text file: zero byte in line 3"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string input =
            "ACCEL_ASCII\r\n    (compPin \"1\" (pinEq 0) )\r\n" + c.line + "\r\n(numParts 0)\r\n";
        std::string path = dir.write("lib.lia", input);
        try {
            makeSwapableFile(path);
            ADD_FAILURE() << "no failure for " << c.line;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(test::readFile(path), input);
        EXPECT_EQ(test::filesIn(dir), 1u) << "a failed pass leaves nothing beside the file";
    }
}

TEST(PinSwap, LinesAfterALoneLineFeedAreRebuiltToo) {
    // A line feed ends a line even inside a quoted text. LF followed by CR is two line ends, not
    // one, which gives the empty line before the pin. A pinEq of -1 is kept instead of being
    // numbered.
    EXPECT_EQ(swapText("(attr \"a\nb\")\r\n(numParts 0)\n\r(compPin \"2\" (pinEq -1) )"),
              "(attr \"a\r\nb\")\r\n      (numParts 1)\r\n\r\n    (compPin \"2\" (pinName \"2\") "
              "(partNum 1) (symPinNum 1) (gateEq 1) (pinEq -1) )\r\n");
}

TEST(PinSwap, InputThatCannotBeReadOrReplacedStaysAsItWas) {
    test::TempDir dir;
    const std::string input = "ACCEL_ASCII\r\n(compPin \"1\" (pinEq 0) )\r\n";
    // Missing: nothing is created.
    std::string gone = dir.file("gone.lia");
    EXPECT_THROW(makeSwapableFile(gone), IoError);
    EXPECT_FALSE(sfs::exists(gone + ".pcb"));

    // A failed replace leaves the input, keeps the new text and says so.
    std::string path = dir.write("lib.lia", input);
    {
        // Only the replace step fails, so the new text is already complete in the .pcb file. The
        // block ends the hook before the next step.
        test::ScopedFaultHook fault([](fs::Op op) { return op == fs::Op::Replace; });
        try {
            makeSwapableFile(path);
            ADD_FAILURE() << "replace did not fail";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "File \"" + path +
                          "\" could not be replaced: File access denied\rThe rewritten text is "
                          "kept in \"" +
                          path + ".pcb\"\rFile \"" + path + "\" is unchanged");
        }
    }
    EXPECT_EQ(test::readFile(path), input);
    EXPECT_EQ(test::readFile(path + ".pcb"),
              "ACCEL_ASCII\r\n    (compPin \"1\" (pinName \"1\") (partNum 1) (symPinNum 1) "
              "(gateEq 1) (pinEq 1) )\r\n");

    // A failed write of the temporary file leaves the input too.
    {
        // The sync step comes before the replace, so the input must not have been touched yet.
        test::ScopedFaultHook fault([](fs::Op op) { return op == fs::Op::Sync; });
        EXPECT_THROW(makeSwapableFile(path), IoError);
    }
    EXPECT_EQ(test::readFile(path), input);

    // Read-only: refused before anything is written.
    sfs::remove(path + ".pcb");
    // Sets the full permission set, which takes the write right away but leaves the file readable
    // for the comparison at the end.
    sfs::permissions(path, sfs::perms::owner_read | sfs::perms::group_read);
    try {
        makeSwapableFile(path);
        ADD_FAILURE() << "read-only file rewritten";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "Can't rewrite file \"" + path + "\": it is read-only");
    }
    // Means something only because the .pcb file left by the failed replace was removed just
    // before.
    EXPECT_FALSE(sfs::exists(path + ".pcb"));
    EXPECT_EQ(test::readFile(path), input);
}

}  // namespace
}  // namespace lorvane
