#include "tools/TangoConversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "core/LineReader.h"
#include "support/TestSupport.h"
#include "tools/WireListConversion.h"

namespace lorvane {
namespace {

std::vector<std::string> convert(const std::string& input) {
    std::vector<std::string> out;
    auto in = LineReader::fromMemory(input);
    convertTango(in, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

// Switches the code page for one test and puts the previous one back.
class CodepageScope {
  public:
    explicit CodepageScope(int id) : m_saved(activeCodepage().id()) { setActiveCodepage(id); }
    ~CodepageScope() { setActiveCodepage(m_saved); }

  private:
    int m_saved;
};

struct TangoCase {
    const char* name;
    std::string input;
    std::vector<std::string> output;
};

void PrintTo(const TangoCase& c, std::ostream* os) {
    *os << c.name;
}

class TangoCases : public ::testing::TestWithParam<TangoCase> {};

TEST_P(TangoCases, Converts) {
    EXPECT_EQ(convert(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TangoCases,
    ::testing::Values(
        TangoCase{"NoBracketLineGivesNothing", "header\r\n(\r\nNET\r\nU1,1\r\n)\r\n", {}},
        TangoCase{"EmptyInput", "", {}},
        // "[ " and " [" are ordinary lines: the block keeps counting from the
        // last exact "[", so X and foo are not touched.
        TangoCase{"BracketWithBlankOpensNoBlock",
                  " [\r\nh\r\n[\r\nR1\r\npat\r\nval\r\n\r\n\r\n\r\n]\r\n[ \r\nX\r\nfoo\r\n",
                  {"[", "R1", "PAT", "PAT", "val", "", "", "]", "[ ", "X", "foo"}},
        TangoCase{"NonEmptyDistanceFourIsKept",
                  "[\r\nR1\r\npat\r\nval\r\n \r\n\r\n\r\n]\r\n",
                  {"[", "R1", "PAT", "PAT", " ", "", "", "]"}},
        // Only "[" escapes the rules: "]" and "(" of a short block are
        // capitalised, replaced and filled in like any other line.
        TangoCase{"ShortBlock",
                  "[\r\nu1\r\n]\r\n(\r\n\r\nn1\r\n)\r\n",
                  {"[", "u1", "]", "]", "(", "n1", ")"}},
        TangoCase{"LoneLfEndsLines",
                  "[\nR1\npat\nval\n\n\n\n]\n",
                  {"[", "R1", "PAT", "PAT", "val", "", "", "]"}},
        TangoCase{"LfCrIsTwoLineEnds", "[\n\rr\n", {"[", "", "R"}},
        TangoCase{
            "LoneCrEndsLines", "[\rr\rp\rv\r\r\r\r]\r", {"[", "r", "P", "P", "v", "", "", "]"}},
        TangoCase{"CtrlZEndsInput", "[\r\nr\r\np\x1a\r\nv\r\n", {"[", "r", "P"}},
        TangoCase{"SecondBlockRestartsCounting",
                  "[\r\na\r\nb\r\nc\r\n\r\n[\r\nd\r\ne\r\nf\r\n\r\n",
                  {"[", "a", "B", "B", "c", "[", "d", "E", "E", "f"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TangoConversion, CapitalisesByTheCodePage) {
    {
        CodepageScope cp(1251);  // а б to А Б; the reference stays as read
        EXPECT_EQ(convert("[\r\n\xe0\r\n\xe0\xe1-dip\r\nv\r\n\r\n"),
                  (std::vector<std::string>{"[", "\xe0", "\xc0\xc1-DIP", "\xc0\xc1-DIP", "v"}));
    }
    {
        CodepageScope cp(1252);  // ä ÿ to Ä Ÿ
        EXPECT_EQ(convert("[\r\nr\r\n\xe4\xff\r\n"),
                  (std::vector<std::string>{"[", "r", "\xc4\x9f"}));
    }
}

TEST(TangoConversion, FileByteForByte) {
    test::TempDir dir;
    std::string input =
        dir.write("board.net", test::readFile(test::fixture("netlists/orcad-tango.net")));
    // An older output of the same name is replaced without asking.
    test::writeFile(input + ".net", std::string(1000, 'z'));
    convertTangoFile(input, netlistOutputPath(input));
    EXPECT_EQ(test::readFile(dir.file("board.net.net")),
              test::readFile(test::fixture("netlists/orcad-tango.expected.net")));
    EXPECT_EQ(test::readFile(input), test::readFile(test::fixture("netlists/orcad-tango.net")));
}

TEST(TangoConversion, OutputNameAndMessage) {
    EXPECT_EQ(netlistOutputPath("dir/board.net"), "dir/board.net.net");
    EXPECT_EQ(netlistOutputPath("board"), "board.net");
    EXPECT_EQ(netlistCreatedText("board.net"), "File \"board.net.net\"\rwas created.");
}

TEST(TangoConversion, ReadOnlyInputIsOnlyRead) {
    test::TempDir dir;
    const std::string bytes = "[\r\nu1\r\ndip14\r\n";
    std::string input = dir.write("ro.net", bytes);
    std::filesystem::permissions(input, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    convertTangoFile(input, netlistOutputPath(input));
    EXPECT_EQ(test::readFile(input), bytes);
    EXPECT_EQ(test::readFile(input + ".net"), "[\r\nu1\r\nDIP14\r\n");
}

std::string ioErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IoError& e) {
        return e.what();
    }
    return "no error";
}

TEST(TangoConversion, IoErrors) {
    test::TempDir dir;
    std::string missing = dir.file("missing.net");
    EXPECT_EQ(ioErrorOf([&] { convertTangoFile(missing, missing + ".net"); }),
              "Can't open file \"" + missing + "\": File not found");
    EXPECT_FALSE(fs::exists(missing + ".net"));

    // The output's name is taken by a folder, or by a link (never followed).
    std::string input = dir.write("a.net", "[\r\nr\r\n");
    std::filesystem::create_directory(input + ".net");
    EXPECT_EQ(ioErrorOf([&] { convertTangoFile(input, input + ".net"); }),
              "\"" + input + ".net\" is a folder, not a regular file");
    std::string victim = dir.write("victim", "kept");
    if (test::makeSymlink(victim, dir.file("c.net.net"))) {
        std::string linked = dir.write("c.net", "[\r\nr\r\n");
        EXPECT_EQ(ioErrorOf([&] { convertTangoFile(linked, linked + ".net"); }),
                  "\"" + linked + ".net\" is a link, not a regular file");
        EXPECT_EQ(test::readFile(victim), "kept");
    }

    // A failed write ends the pass; the output stays on disk.
    std::string other = dir.write("b.net", "[\r\nr\r\n");
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Write; });
    std::string error = ioErrorOf([&] { convertTangoFile(other, other + ".net"); });
    fs::setFaultHook({});
    EXPECT_EQ(error, "Can't write file \"" + other + ".net\": Disk full");
    EXPECT_TRUE(fs::exists(other + ".net"));
    EXPECT_EQ(test::readFile(other), "[\r\nr\r\n");
}

// The output's name can be a second name of the input itself (a hard link,
// or an input that is a link to it). Emptying that file for the output
// would lose the netlist, so both conversions refuse before writing.
TEST(NetlistOutput, RefusesTheInputUnderAnotherName) {
    const struct {
        const char* name;
        void (*convert)(const std::string&, const std::string&);
        std::string text;
    } conversions[] = {
        {"tango", convertTangoFile, "[\r\nu1\r\ndip14\r\n1k\r\n\r\n\r\n\r\n]\r\n"},
        {"wirelist", convertWireListFile,
         "Wire List\r\n<<< Component List >>>\r\n1k R1 res\r\n\r\n<<< Wire List >>>\r\n\r\n"
         "heading\r\n\r\n[1] a\r\n R1 1 A B C\r\n"},
    };
    for (const auto& c : conversions) {
        for (bool hardLink : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (hardLink ? ", hard link" : ", symlink"));
            test::TempDir dir;
            const std::string output = dir.write("board.net.net", c.text);
            const std::string input = dir.file("board.net");
            if (hardLink)
                std::filesystem::create_hard_link(output, input);
            else if (!test::makeSymlink(output, input))
                continue;
            EXPECT_EQ(ioErrorOf([&] { c.convert(input, netlistOutputPath(input)); }),
                      "Can't create file \"" + output + "\": it is the input file \"" + input +
                          "\" under another name");
            EXPECT_EQ(test::readFile(output), c.text);
        }
    }
}

TEST(TangoConversion, BadInputNeverFails) {
    test::TempDir dir;
    // Binary bytes, NUL bytes and a 50 MB line without line end: converted
    // by the same rules, nothing refused.
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) & 0xff);
    std::string bin = dir.write("bin.net", binary);
    convertTangoFile(bin, bin + ".net");
    EXPECT_EQ(test::readFile(bin), binary);

    // Not "nul.net": NUL is a device name on Windows, whatever the extension.
    std::string nul = dir.write("zeros.net", std::string("[\r\nr\0\r\nd\0p\r\n", 12));
    convertTangoFile(nul, nul + ".net");
    EXPECT_EQ(test::readFile(nul + ".net"), std::string("[\r\nr\0\r\nD\0P\r\n", 12));

    std::string huge = dir.write("huge.net", std::string(50 * 1024 * 1024, 'q'));
    convertTangoFile(huge, huge + ".net");
    EXPECT_EQ(test::readFile(huge + ".net"), "");
}

}  // namespace
}  // namespace lorvane
