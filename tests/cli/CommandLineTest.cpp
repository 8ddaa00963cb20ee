// How lorvane-cli takes its words: options before, between and after the
// FILE, a value as the next word or after "=", "--" ending the options,
// numbers taken whole, and a usage error for every word it cannot place.
#include <gtest/gtest.h>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// Two reference designators equal but for letter case in code page 1251
// (i and I of the Ukrainian alphabet) and not in 1252, where neither is a
// letter: the repeat check shows which code page the words chose.
const char* const kBoard =
    "ACCEL_ASCII \"b.pcb\"\r\n"
    "(net \"A\"\r\n"
    "(pattern (patternRef \"P\") (refDesRef \"\xB2\")\r\n"
    "(pattern (patternRef \"P\") (refDesRef \"\xB3\")\r\n";
const char* const kRepeat1251 = "4\t\xB2\n";
const char* const kNoRepeat = "No repetitions\n";
const char* const kRenamed = "File \"b.pcb\"\nwas rewritten.\n";

struct Form {
    const char* what;
    std::vector<std::string> args;  // FILE and MAP stand for paths
    int exit;
    std::string out;
    std::string err;  // its first line, or empty for none
};

void PrintTo(const Form& f, std::ostream* os) {
    *os << f.what;
}

const Form kForms[] = {
    {"a value as the next word", {"repeats", "--codepage", "1251", "FILE"}, 0, kRepeat1251, ""},
    {"a value after =", {"repeats", "--codepage=1251", "FILE"}, 0, kRepeat1251, ""},
    {"an option after the FILE", {"repeats", "FILE", "--codepage", "1251"}, 0, kRepeat1251, ""},
    {"the last of an option given twice counts",
     {"repeats", "--codepage=1251", "FILE", "--codepage", "1252"},
     0,
     kNoRepeat,
     ""},
    {"the value of an option between FILE and its flag",
     {"rename", "FILE", "--map=MAP", "--copy"},
     0,
     "File \"b.pcb.pcb\"\nwas created.\n",
     ""},
    {"trailing letters after a number",
     {"scan", "--codepage", "1251abc", "FILE"},
     1,
     "",
     "unsupported code page 1251abc (1250, 1251 or 1252)"},
    {"a sign before a number",
     {"scan", "--codepage=+1251", "FILE"},
     1,
     "",
     "unsupported code page +1251 (1250, 1251 or 1252)"},
    {"a blank before a number",
     {"scan", "--codepage", " 1251", "FILE"},
     1,
     "",
     "unsupported code page  1251 (1250, 1251 or 1252)"},
    {"a number in hexadecimal",
     {"scan", "--codepage", "0x4E3", "FILE"},
     1,
     "",
     "unsupported code page 0x4E3 (1250, 1251 or 1252)"},
    {"an option at the end without its value",
     {"rename", "FILE", "--map"},
     1,
     "",
     "option --map needs a value"},
    {"a flag given a value",
     {"rename", "FILE", "--map", "MAP", "--copy=yes"},
     1,
     "",
     "option --copy takes no value"},
    {"an unknown option", {"scan", "--bogus", "FILE"}, 1, "", "unknown option --bogus"},
    {"an unknown option with a value",
     {"scan", "FILE", "--bogus=1"},
     1,
     "",
     "unknown option --bogus=1"},
    {"an unknown short option", {"scan", "-x", "FILE"}, 1, "", "unknown option -x"},
    {"another command's option", {"scan", "FILE", "--copy"}, 1, "", "unknown option --copy"},
    {"the program's option after a command",
     {"scan", "--version"},
     1,
     "",
     "unknown option --version"},
    // A FILE named as an option: the file is looked for, and is not there.
    {"-- ends the options", {"scan", "--", "--copy"}, 3, "", "File not found: \"--copy\""},
    {"-- after the options",
     {"scan", "--codepage=1252", "--", "-x"},
     3,
     "",
     "File not found: \"-x\""},
    {"an option after -- is a FILE",
     {"scan", "--", "FILE", "--codepage"},
     1,
     "",
     "expected exactly one FILE"},
    {"two files", {"scan", "FILE", "FILE"}, 1, "", "expected exactly one FILE"},
    {"--help after the FILE",
     {"scan", "FILE", "--help"},
     0,
     "usage: lorvane-cli scan [--codepage N] FILE [--format tsv|json]\n",
     ""},
    {"--help before a failing option",
     {"rename", "FILE", "--help", "--map"},
     0,
     "usage: lorvane-cli rename [--codepage N] FILE... --map MAP [--copy] [--dry-run]\n",
     ""},
    {"an option before the command",
     {"--codepage", "1251", "scan", "FILE"},
     1,
     "",
     "unknown option --codepage"},
};

class ArgumentForms : public ::testing::TestWithParam<Form> {};

TEST_P(ArgumentForms, AreTakenOrRefusedAsUsage) {
    const Form& form = GetParam();
    test::TempDir dir;
    const std::string file = dir.write("b.pcb", kBoard);
    const std::string map = dir.write("map.txt", "nets\tA\tC\n");
    std::vector<std::string> args;
    for (const std::string& a : form.args) {
        std::string arg = a;
        for (auto [name, path] : {std::pair{"FILE", file}, {"MAP", map}}) {
            if (std::size_t at = arg.find(name); at != std::string::npos)
                arg.replace(at, std::string(name).size(), path);
        }
        args.push_back(arg);
    }
    auto r = test::runCli(args, {"LORVANE_CODEPAGE=1252"});
    EXPECT_EQ(r.exitCode, form.exit) << r.err;
    if (form.out.find('\n') + 1 == form.out.size() && form.out.starts_with("usage:")) {
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), form.out);
    } else {
        EXPECT_EQ(r.out, form.out);
    }
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), form.err);
    if (form.exit != 0) {
        EXPECT_EQ(test::readFile(file), kBoard);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ArgumentForms, ::testing::ValuesIn(kForms), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// A fault of the program is not a refusal of the input: it has an exit code
// of its own, says so, and leaves the file as it was.
TEST(CommandLine, ABugExitsWithItsOwnCode) {
    test::TempDir dir;
    const std::string file = dir.write("b.pcb", kBoard);
    const std::string map = dir.write("map.txt", "nets\tA\tC\n");
    auto r = test::runProgram(test::cliFaultsCommand(), {"rename", file, "--map", map},
                              {"LORVANE_TEST_BUG=1"});
    EXPECT_EQ(r.exitCode, 70);
    EXPECT_EQ(r.err,
              "Internal error: a test stands in for a bug\nThis is a bug in lorvane-cli, not a "
              "fault of the input; please report it.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::readFile(file), kBoard);
    EXPECT_EQ(test::filesIn(dir), 2u);
}

}  // namespace
}  // namespace lorvane
