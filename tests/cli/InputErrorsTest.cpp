// A FILE that cannot be read: every command exits 3 with an error that
// names it once, as it was given, and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

struct Command {
    std::vector<std::string> args;  // FILE stands for the path
    // The error for the system's text `why` about FILE at `path`.
    std::string (*error)(const std::string& path, const std::string& why);
    bool library = false;  // the library and netlist passes word their own errors
};

std::string named(const std::string& path, const std::string& why) {
    return why + ": \"" + path + "\"\n";
}
// The texts of these name the file already.
std::string cantOpen(const std::string& path, const std::string& why) {
    return "Can't open file \"" + path + "\": " + why + ".\n";
}
std::string cannotRead(const std::string& path, const std::string& why) {
    return "Cannot read \"" + path + "\": " + why + ".\n";
}
std::string cannotOpen(const std::string& path, const std::string&) {
    return "Cannot open file " + path + ".\n";
}

TEST(CliInputErrors, NameTheFileOnce) {
    test::TempDir dir;
    const std::string map = dir.write("map.txt", "nets\tA\tB\n");
    const std::string plain = dir.write("plain.txt", "hello\r\n");
    const Command commands[] = {
        {{"scan", "FILE"}, named},
        {{"scan", "FILE", "--format", "json"}, named},
        {{"repeats", "FILE"}, named},
        {{"rename", "FILE", "--map", map}, named},
        {{"rename", "FILE", "--map", map, "--copy"}, named},
        {{"rename", "FILE", "--map", map, "--dry-run"}, cannotRead},
        {{"autorename", "FILE"}, named},
        {{"autorename", "FILE", "--copy"}, named},
        {{"renumber", "FILE"}, named},
        {{"renumber", "FILE", "--copy"}, named},
        {{"renumber", "FILE", "--dry-run"}, named},
        {{"pinswap", "FILE"}, cantOpen, true},
        {{"unique", "FILE", "--postfix", "AB"}, cantOpen, true},
        {{"tango", "FILE"}, cantOpen, true},
        {{"wirelist", "FILE"}, cannotOpen, true},
    };
    // Root reads any file; a path through a file is one that no one can.
    const struct {
        std::string path;
        std::string why;
        bool everyCommand;
    } inputs[] = {
        {dir.file("gone.pcb"), "File not found", true},
        {plain + "/b.pcb", "Path not found", false},
        // No name part to look for in the text.
        {dir.file("gone") + "/", "File not found", false},
    };
    for (const auto& [path, why, everyCommand] : inputs) {
        for (const Command& c : commands) {
            if (c.library && !everyCommand)
                continue;
            std::vector<std::string> args = c.args;
            std::replace(args.begin(), args.end(), std::string("FILE"), path);
            SCOPED_TRACE(args[0] + " " + path);
            auto r = test::runCli(args);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, c.error(path, why));
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_EQ(test::filesIn(dir), 2u) << "the map and the plain file alone";
    EXPECT_EQ(test::readFile(plain), "hello\r\n");
}

}  // namespace
}  // namespace lorvane
