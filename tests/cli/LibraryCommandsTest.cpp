/*
 * Runs the pinswap, unique and repeats commands and checks the exit code, both output streams and
 * the bytes left on disk. Inputs go into a TempDir per test, since pinswap and unique rewrite the
 * file they are given. The exit codes follow one scheme: 0 done, 1 wrong usage, 2 content refused,
 * 3 file not found. The unique tests also watch the stored postfix, which one run leaves for the
 * next, so the order of runs matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunCli.h"
#include "support/StoredSettings.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;
using test::runCli;

// Its pin has no pinName and a pinEq of 0, which gives pinswap fields to fill in, and its
// originalName is what unique extends.
const char* const kLibrary =
    "ACCEL_ASCII\r\n"
    "(compDef \"U_1\"\r\n"
    "(originalName \"U\")\r\n"
    "(compPin \"1\" (pinEq 0) )\r\n";

TEST(CliPinSwap, RewritesOrRefuses) {
    test::TempDir dir;
    std::string lib = dir.write("lib.lia", kLibrary);
    auto r = runCli({"pinswap", lib});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"lib.lia\"\nwas rewritten.\n");
    // The pin line is rebuilt with a four-space indent and the fields the input lacked, and pinEq
    // goes from 0 to 1. The other lines keep their bytes, CR LF included.
    EXPECT_EQ(test::readFile(lib),
              "ACCEL_ASCII\r\n(compDef \"U_1\"\r\n(originalName \"U\")\r\n"
              "    (compPin \"1\" (pinName \"1\") (partNum 1) (symPinNum 1) (gateEq 1) "
              "(pinEq 1) )\r\n");

    // "two" is not a number, and the refusal must leave the file as it was.
    const std::string bad = "x\r\n(numParts two)\r\n";
    std::string badLib = dir.write("bad.lia", bad);
    r = runCli({"pinswap", badLib});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Can't convert numParts value in line 2.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::readFile(badLib), bad);

    r = runCli({"pinswap", dir.file("gone.lia")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Can't open file \"" + dir.file("gone.lia") + "\": File not found.\n");
    EXPECT_EQ(runCli({"pinswap"}).exitCode, 1);
}

TEST(CliUnique, SharesTheStoredSequence) {
    test::StoredSettings config;
    test::TempDir dir;
    std::string lib = dir.write("lib.lia", kLibrary);
    // A value stored before, as the GUI would have left it.
    config.storePostfix("AZ");

    // The stored value is the last postfix used, so the run steps it first: the Z of AZ wraps to A
    // and carries into the first letter, giving BA. U becomes UBA, and BA is stored.
    auto r = runCli({"unique", lib});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"" + lib + "\" was rewritten\n");
    EXPECT_NE(test::readFile(lib).find("(originalName \"UBA\")"), std::string::npos);
    EXPECT_EQ(config.postfix(), "BA");

    // The file was already rewritten, so BB lands behind the BA of the first run.
    r = runCli({"unique", lib});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(test::readFile(lib).find("(originalName \"UBABB\")"), std::string::npos);
    EXPECT_EQ(config.postfix(), "BB");

    // A postfix given by hand leaves the sequence alone.
    r = runCli({"unique", "--postfix", "QQ", lib});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(test::readFile(lib).find("(originalName \"UBABBQQ\")"), std::string::npos);
    EXPECT_EQ(config.postfix(), "BB");
}

TEST(CliUnique, RefusalsStoreNothing) {
    test::StoredSettings config;
    test::TempDir dir;
    // The ACCEL_ASCII line is absent, and that alone makes unique refuse a text that otherwise has
    // a component to rename.
    const std::string notPcad = "(compDef \"U\"\r\n(originalName \"U\")\r\n";
    std::string text = dir.write("notes.lia", notPcad);
    auto r = runCli({"unique", text});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "It's not PCad ASCII file.\n");
    EXPECT_EQ(test::readFile(text), notPcad);
    EXPECT_FALSE(sfs::exists(text + ".pcb"));
    EXPECT_EQ(config.snapshot(), "<none>");

    std::string lib = dir.write("lib.lia", kLibrary);
    // Small letters, a digit and a third letter each break the rule of two capitals.
    for (const char* postfix : {"ab", "A1", "ABC"}) {
        r = runCli({"unique", "--postfix", postfix, lib});
        EXPECT_EQ(r.exitCode, 1) << postfix;
        EXPECT_EQ(r.err, "--postfix takes two capital letters A to Z\n");
    }
    EXPECT_EQ(test::readFile(lib), kLibrary);
    EXPECT_EQ(runCli({"unique", dir.file("gone.lia")}).exitCode, 3);
    EXPECT_EQ(config.snapshot(), "<none>");
}

TEST(CliRepeats, PrintsLineAndNamePerRepeat) {
    test::TempDir dir;
    std::string board = dir.write("board.pcb",
                                  "ACCEL_ASCII\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"r1\")\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"\xFF\")\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"R1\")\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"\xDF\")\r\n");
    // 0xFF and 0xDF are one letter in 1251, two in 1252.
    auto r = runCli({"repeats", "--codepage", "1251", board});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "4\tR1\n5\t\xDF\n");
    r = runCli({"repeats", "--codepage", "1252", board});
    EXPECT_EQ(r.out, "4\tR1\n");

    std::string clean =
        dir.write("clean.pcb", "ACCEL_ASCII\r\n(pattern (patternRef \"R\") (refDesRef \"R1\")\r\n");
    r = runCli({"repeats", clean});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "No repetitions\n");

    r = runCli({"repeats", dir.write("notes.txt", "hello\r\n")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "It's not PCad ASCII file\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(runCli({"repeats", dir.file("gone.pcb")}).exitCode, 3);
}

// Without --codepage the code page is LORVANE_CODEPAGE's, else the
// system's: on Linux the locale's language, on Windows its ANSI code page,
// which wine takes from the same locale variables.
TEST(CliRepeats, DefaultCodePageFollowsTheSystem) {
    test::TempDir dir;
    std::string board = dir.write("board.pcb",
                                  "ACCEL_ASCII\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"\xFF\")\r\n"
                                  "(pattern (patternRef \"R\") (refDesRef \"\xDF\")\r\n");
    const std::string repeat = "3\t\xDF\n", none = "No repetitions\n";
    // An empty codepage counts as not set. In 437 neither byte is a letter, so the repeat expected
    // in the last row comes from the Russian locale, not from the variable.
    struct {
        const char* locale;
        const char* codepage;
        const std::string& out;
    } cases[] = {{"ru_RU.UTF-8", "", repeat},   {"uk_UA.UTF-8", "", repeat},
                 {"pl_PL.UTF-8", "", none},     {"en_US.UTF-8", "", none},
                 {"ja_JP.UTF-8", "", none},     {"en_US.UTF-8", "1251", repeat},
                 {"ru_RU.UTF-8", "1252", none}, {"ru_RU.UTF-8", "437", repeat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LORVANE_CODEPAGE=" + c.codepage);
        // LC_ALL outranks LANG and the other LC_ variables, so the locale of the machine running
        // the test does not matter.
        auto r = runCli({"repeats", board}, {std::string("LC_ALL=") + c.locale,
                                             std::string("LORVANE_CODEPAGE=") + c.codepage});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

}  // namespace
}  // namespace lorvane
