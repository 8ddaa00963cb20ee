/*
 * Runs the autorename command on a small board and compares the exit code, the printed text and
 * the bytes left on disk. Each test writes the same board into a temporary directory of its own.
 * The successful runs check the list of old and new names and the saved result, the failing ones
 * that the board is unchanged and no copy appeared beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

// NET00012 stands before NET00003 and N00 is already in use, so the result shows both the sorting
// and the skipping of taken names. The via and line entries show whether references follow their
// net.
const char* const kBoard =
    "ACCEL_ASCII \"b.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"N00\"\r\n"
    "(net \"NET00003\"\r\n"
    "(net \"CLK\"\r\n"
    "(via (netNameRef \"NET00012\") )\r\n"
    "(line (netNameRef \"NET00003\") )\r\n";

TEST(CliAutorename, NumbersTheGeneratedNetsAndSaves) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    auto r = runCli({"autorename", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Old name ascending: NET00003 first; "N00" is taken, so it gets N01.
    EXPECT_EQ(r.out,
              "NET00003\tN01\n"
              "NET00012\tN02\n"
              "File \"b.pcb\"\nwas rewritten.\n");
    EXPECT_EQ(test::readFile(file),
              "ACCEL_ASCII \"b.pcb\"\r\n"
              "(net \"N02\"\r\n"
              "(net \"N00\"\r\n"
              "(net \"N01\"\r\n"
              "(net \"CLK\"\r\n"
              "(via (netNameRef \"N02\") )\r\n"
              "(line (netNameRef \"N01\") )\r\n");
}

TEST(CliAutorename, MaskAndCopy) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    auto r = runCli({"autorename", file, "--mask", "SIG%1:.3d", "--copy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Numbering starts at 000 because no net holds SIG000, and the copy's name is the whole file
    // name with ".pcb" added.
    EXPECT_EQ(r.out, "NET00003\tSIG000\nNET00012\tSIG001\nFile \"b.pcb.pcb\"\nwas created.\n");
    EXPECT_EQ(test::readFile(file), kBoard);
    EXPECT_NE(test::readFile(file + ".pcb").find("(net \"SIG001\""), std::string::npos);
}

TEST(CliAutorename, AFailingMaskSavesNothing) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    for (const char* mask : {"%d", "ABC"}) {
        auto r = runCli({"autorename", file, "--mask", mask});
        EXPECT_EQ(r.exitCode, 2) << mask;
        EXPECT_EQ(r.err, "Error during renaming.\nRename process is not complete.\n") << mask;
        EXPECT_EQ(test::readFile(file), kBoard);
        EXPECT_FALSE(std::filesystem::exists(file + ".pcb"));
    }
}

TEST(CliAutorename, AMaskGivingABadByteSavesNothing) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    // The escape \x1A ends at the percent sign; a hex digit placed right after it would be read as
    // part of the escape.
    const std::pair<const char*, const char*> cases[] = {
        {"N\"%1:.2d", "a double quote"},
        {"N%1:.2d\r", "a carriage return (CR)"},
        {"N\n%1:.2d", "a line feed (LF)"},
        {"\x1A%1:.2d", "Ctrl+Z (code 26)"},
    };
    for (const auto& [mask, words] : cases) {
        auto r = runCli({"autorename", file, "--mask", mask});
        EXPECT_EQ(r.exitCode, 2) << words;
        EXPECT_EQ(r.err,
                  std::string("--mask gives names holding ") + words + ", which is not allowed\n");
        // No rename line may be printed before the refusal.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(test::readFile(file), kBoard);
        EXPECT_FALSE(std::filesystem::exists(file + ".pcb"));
    }
}

}  // namespace
}  // namespace lorvane
