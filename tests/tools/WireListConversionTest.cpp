/*
 * Pins down how a wire list text becomes netlist lines and which error text a malformed one
 * produces. The two case tables run in memory: convert() feeds a string to the parser, gathers the
 * emitted lines and keeps the exception text, and the parameterised tests compare these with the
 * table. The later tests go through real files in a temporary folder and cover what only shows
 * there: exact bytes, leftovers after a failure, and open, create and write errors. The string
 * constants are pieces of input that are joined together, so expected line numbers depend on how
 * many line ends each piece holds.
 */
#include "tools/WireListConversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "support/TestSupport.h"
#include "tools/TxtParser.h"

namespace lorvane {
namespace {

// Lines 1 to 3: the header, a preamble line and the component list marker.
const std::string kHead = "Wire List\r\n\r\n<<< Component List >>>\r\n";
// One component on line 4, the empty line 5, the marker and its empty line
// (6, 7), the heading and its empty line (8, 9); nets begin on line 10.
const std::string kComponent = "1k R1 res\r\n";
const std::string kToNets = "\r\n<<< Wire List >>>\r\n\r\n  NODE REFERENCE PIN #\r\n\r\n";
// Output block for kComponent. The input order is value, designator, package; the block puts the
// designator first, the package twice, then the value and two empty lines. "res" comes out as
// "RES", while the value "1k" keeps its case.
const std::vector<std::string> kR1Block = {"[", "R1", "RES", "RES", "1k", "", "", "]"};

// Lines gathered before a failure stay in here beside the error, which lets the refusal cases
// check partial output too.
struct Outcome {
    std::vector<std::string> lines;
    std::string error;  // empty on success
    bool ioError = false;
};

// Runs one conversion in memory and turns its exception into data. An exception that is neither
// IoError nor Error is not caught and fails the calling test.
Outcome convert(const std::string& input) {
    Outcome o;
    auto in = TTxtFileParser::fromMemory(input);
    try {
        // The sink gets a string_view, so emplace_back builds an owned string that stays valid
        // after the callback returns.
        convertWireList(in, [&](std::string_view line) { o.lines.emplace_back(line); });
    } catch (const IoError& e) {
        // Handlers are tried in order, so this one has to stay ahead of the one for Error; with
        // IoError derived from Error, the general handler would otherwise take it and ioError
        // would stay false.
        o.error = e.what();
        o.ioError = true;
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

// Takes the first list by value, so appending never changes a shared constant such as kR1Block.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct GoodCase {
    const char* name;
    std::string input;
    std::vector<std::string> output;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of dumping the whole struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class WireListConverts : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WireListConverts, Output) {
    Outcome o = convert(GetParam().input);
    // Comes before the line comparison so that an unexpected refusal shows its message and not
    // just a list mismatch.
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.lines, GetParam().output);
}

// The cases vary line ends (CRLF, LF, lone CR), blanks, quoting and where the input stops.
// Upper-casing applies to names, pins and packages: "u1 a1" gives "U1,A1", and in the net name the
// byte \xe4 passes unchanged while the x after it becomes X. Quotes are stripped from a component
// value but kept in a net name. The lambda makes the case names into test names, so they must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, WireListConverts,
    ::testing::Values(
        GoodCase{"NoNets", kHead + kComponent + kToNets, kR1Block},
        GoodCase{"HeadingLastWithoutEmptyLine",
                 kHead + kComponent + "\r\n<<< Wire List >>>\r\n\r\nheading\r\n", kR1Block},
        GoodCase{"NoComponents",
                 kHead + kToNets + "[1] n\r\n R1 1 A Passive 1k\r\n",
                 {"(", "N", "R1,1", ")"}},
        GoodCase{"HeaderWithoutNodes", kHead + kComponent + kToNets + "[1] n\r\n\r\n[2] m\r\n",
                 plus(kR1Block, {"(", "N", ")", "(", "M", ")"})},
        GoodCase{"EndsRightAfterLastNodeLine",
                 kHead + kComponent + kToNets + "[1] a\r\n u1 a1 A Passive 1k",
                 plus(kR1Block, {"(", "A", "U1,A1", ")"})},
        GoodCase{"EndsAfterLineEndOfLastNodeLine",
                 kHead + kComponent + kToNets + "[1] a\r\n R1 2 A Passive 1k\r\n",
                 plus(kR1Block, {"(", "A", "R1,2", ")"})},
        GoodCase{"QuotedValueWithBlankAndFourthField",
                 kHead + "\"10 uF\" c1 cap0805 extra\r\n" + kToNets,
                 {"[", "C1", "CAP0805", "CAP0805", "10 uF", "", "", "]"}},
        GoodCase{"NetNameKeepsBlanksQuotesAndHighBytes",
                 kHead + kToNets + "[00001]  \"my net\" \xe4x \r\n",
                 {"(", "\"MY NET\" \xe4X", ")"}},
        GoodCase{"HeaderWithBlanksAroundItAndLfLineEnds",
                 "  Wire List \t\ntitle\n<<< Component List >>>\n1k R1 res\n\n"
                 "<<< Wire List >>>\n\nheading\n\n[1] a\n R1 1 A B C\n",
                 plus(kR1Block, {"(", "A", "R1,1", ")"})},
        GoodCase{"CrLineEnds",
                 "Wire List\r\r<<< Component List >>>\r1k R1 res\r\r<<< Wire List >>>\r\rh\r\r"
                 "[1] a\r R1 1 A B C\r",
                 plus(kR1Block, {"(", "A", "R1,1", ")"})}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string input;
    std::string report;
    std::vector<std::string> written;  // the lines written before the failure
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class WireListRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(WireListRefuses, Report) {
    Outcome o = convert(GetParam().input);
    EXPECT_EQ(o.error, GetParam().report);
    // A format problem must not arrive as an IoError, even if its text matches.
    EXPECT_FALSE(o.ioError);
    EXPECT_EQ(o.lines, GetParam().written);
}

// Start of the expected message for each kind of refusal; the letter matches the first letter of
// the case names below. The number inside the parentheses is fixed text, and the input line number
// is appended after the final "line ". The parts are separated by a lone \r.
const char* const kA = "Assertion failure (Unit1, line 1061)\rError in line ";
const char* const kB = "Assertion failure (Unit1, line 1074)\rError in line ";
const char* const kC = "No WireList section (Unit1, line 1087)\rError in line ";
const char* const kD = "Assertion failure (Unit1, line 1089)\rError in line ";
const char* const kE = "Assertion failure (Unit1, line 1098)\rError in line ";
const char* const kF = "Assertion failure (Unit1, line 1110)\rError in line ";
const std::string kHeaderNote = "\rWrong file header";
const std::string kComponentNote = "\rError in Component section";
const std::string kWireNote = "\rError in WireList section";
const std::string kNets = kHead + kComponent + kToNets;

INSTANTIATE_TEST_SUITE_P(
    Table, WireListRefuses,
    ::testing::Values(
        BadCase{"AWrongCase", "Wire list\r\n" + kHead, kA + std::string("2") + kHeaderNote, {}},
        BadCase{"ACapitals", "WIRE LIST\r\n", kA + std::string("2") + kHeaderNote, {}},
        BadCase{"AEmptyInput", "", kA + std::string("1") + kHeaderNote, {}},
        BadCase{"AOneLineWithoutEnd", "Wire", kA + std::string("1") + kHeaderNote, {}},
        BadCase{"NoComponentList",
                "Wire List\r\ntitle\r\n",
                "Unexpected end of file\rError in line 3\rNo Component section",
                {}},
        BadCase{"NoComponentListNoLineEnd",
                "Wire List",
                "Unexpected end of file\rError in line 1\rNo Component section",
                {}},
        BadCase{"BTwoFields", kHead + kComponent + "2k R2\r\n" + kToNets,
                kB + std::string("6") + kComponentNote, kR1Block},
        BadCase{"BLastLineWithoutEnd", kHead + "2k R2", kB + std::string("4") + kComponentNote, {}},
        // Nothing after the component list: the missing marker line is
        // reported with the empty section note.
        BadCase{"CEndsAfterComponentList", kHead + kComponent + "\r\n",
                kC + std::string("6") + "\r", kR1Block},
        BadCase{"CWrongMarker", kHead + kComponent + "\r\n<<< Wirelist >>>\r\n\r\n",
                kC + std::string("7") + "\r", kR1Block},
        BadCase{"CMarkerNotFollowedByEmptyLine",
                kHead + kComponent + "\r\n<<< Wire List >>>\r\nheading\r\n",
                kC + std::string("8") + "\r", kR1Block},
        BadCase{"DEmptyHeading", kHead + kComponent + "\r\n<<< Wire List >>>\r\n\r\n\r\n",
                kD + std::string("9") + kWireNote, kR1Block},
        BadCase{"DHeadingNotFollowedByEmptyLine",
                kHead + kComponent + "\r\n<<< Wire List >>>\r\n\r\nheading\r\nmore\r\n",
                kD + std::string("10") + kWireNote, kR1Block},
        BadCase{"ETwoEmptyLinesBetweenNets", kNets + "[1] a\r\n R1 1 A B C\r\n\r\n\r\n[2] b\r\n",
                kE + std::string("14") + kWireNote, plus(kR1Block, {"(", "A", "R1,1", ")"})},
        BadCase{"ESecondEmptyLineAfterLastNet", kNets + "[1] a\r\n\r\n\r\n",
                kE + std::string("13") + kWireNote, plus(kR1Block, {"(", "A", ")"})},
        BadCase{"EBracketedNumberWithoutName", kNets + "[00001]\r\n",
                kE + std::string("11") + kWireNote, kR1Block},
        BadCase{"ENoClosingBracket", kNets + "[00001 a\r\n", kE + std::string("11") + kWireNote,
                kR1Block},
        BadCase{"EFieldNotBracketed", kNets + "00001 a\r\n", kE + std::string("11") + kWireNote,
                kR1Block},
        BadCase{"FThreeFields", kNets + "[1] a\r\n R1 1 A B C\r\n R2 1 A\r\n",
                kF + std::string("13") + kWireNote, plus(kR1Block, {"(", "A", "R1,1"})},
        BadCase{"FNoRestAfterFourFields", kNets + "[1] a\r\n R1 1 A Passive  \r\n",
                kF + std::string("12") + kWireNote, plus(kR1Block, {"(", "A"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Input file in its own temporary folder, plus the output path derived from it. Members are
// initialised in declaration order, so dir must stay before input and input before output.
struct Files {
    test::TempDir dir;
    std::string input;
    std::string output;
    explicit Files(const std::string& bytes, const std::string& name = "design.net")
        : input(dir.write(name, bytes)), output(netlistOutputPath(input)) {}
};

// Returns the message only when f throws an E; another exception type passes through and fails the
// test. Callers thereby check the type and the text together.
template <class E>
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}

TEST(WireListConversion, CompleteFileByteForByte) {
    std::string bytes = test::readFile(test::fixture("netlists/wirelist-complete.net"));
    Files f(bytes);
    convertWireListFile(f.input, f.output);
    EXPECT_EQ(test::readFile(f.output),
              test::readFile(test::fixture("netlists/wirelist-complete.expected.net")));
    // The source must come through the conversion unchanged.
    EXPECT_EQ(test::readFile(f.input), bytes);
}

TEST(WireListConversion, FailureLeavesWhatWasWrittenOnDisk) {
    Files f(kHead + kComponent + "2k R2\r\n");
    // The old content is far longer than the new output, so a file that was overwritten but not
    // truncated would show trailing z characters in the comparison below.
    test::writeFile(f.output, std::string(5000, 'z'));  // replaced without asking
    EXPECT_EQ(errorOf<FormatError>([&] { convertWireListFile(f.input, f.output); }),
              kB + std::string("6") + kComponentNote);
    // The block for the first component was complete before the bad line was met, and it remains
    // on disk after the exception.
    EXPECT_EQ(test::readFile(f.output), "[\r\nR1\r\nRES\r\nRES\r\n1k\r\n\r\n\r\n]\r\n");
}

TEST(WireListConversion, OpenAndCreateErrorsAreNotExtended) {
    test::TempDir dir;
    std::string missing = dir.file("missing.net");
    EXPECT_EQ(errorOf<IoError>([&] { convertWireListFile(missing, missing + ".net"); }),
              "Cannot open file " + missing);
    // A missing input must be noticed before the output is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(fs::exists(missing + ".net"));

    Files f(kNets);
    // A folder at the output path makes creation fail although the input is valid. The expected
    // message has no "Error in line" part, since no reading position is involved.
    std::filesystem::create_directory(f.output);
    EXPECT_EQ(errorOf<IoError>([&] { convertWireListFile(f.input, f.output); }),
              "\"" + f.output + "\" is a folder, not a regular file");
}

TEST(WireListConversion, WriteErrorsAreExtendedAndStayIoErrors) {
    // Small output reaches the disk when the pass closes it, after the last
    // line; a large one while the components are still being read.
    Files small(kNets + "[1] a\r\n R1 1 A B C\r\n");
    // The hook is shared state that outlives the conversion calls, so it is cleared again before
    // the results are checked.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Write; });
    std::string smallError =
        errorOf<IoError>([&] { convertWireListFile(small.input, small.output); });

    // Each component yields eight output lines, so 40000 of them make well over a megabyte, enough
    // to force a write before the component section ends.
    std::string components;
    for (int i = 0; i < 40000; ++i)
        components += "10k R" + std::to_string(i) + " res0805\r\n";
    Files large(kHead + components + kToNets);
    std::string largeError =
        errorOf<IoError>([&] { convertWireListFile(large.input, large.output); });
    fs::setFaultHook({});

    EXPECT_EQ(smallError,
              "Can't write file \"" + small.output + "\": Disk full\rError in line 12" + kWireNote);
    EXPECT_TRUE(fs::exists(small.output));
    // rfind with position 0 is a prefix test. The line number itself is left open because it
    // depends on how much output is buffered before the first write.
    EXPECT_EQ(
        largeError.rfind("Can't write file \"" + large.output + "\": Disk full\rError in line ", 0),
        0u)
        << largeError;
    // The component note shows that the failure struck while components were being read, not at
    // closing time.
    EXPECT_TRUE(largeError.ends_with(kComponentNote)) << largeError;
}

TEST(WireListConversion, BadInputIsReported) {
    // The multiplier is odd, so the low byte runs through all 256 values, including NUL, CR and
    // LF. Only the start of the message is compared, as the line reached depends on where line
    // ends fall.
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) & 0xff);
    Files bin(binary);
    std::string error = errorOf<FormatError>([&] { convertWireListFile(bin.input, bin.output); });
    EXPECT_EQ(error.rfind(kA, 0), 0u) << error;
    EXPECT_EQ(test::readFile(bin.input), binary);

    Files huge(std::string(50 * 1024 * 1024, 'w'));
    EXPECT_EQ(errorOf<FormatError>([&] { convertWireListFile(huge.input, huge.output); }),
              kA + std::string("1") + kHeaderNote);

    // NUL bytes are text: they travel into the output like any other byte.
    Files nul(kHead + std::string("1\0k R\0 res\r\n", 12) + kToNets);
    // The explicit lengths 12 and 29 are needed because a string built from a plain literal would
    // stop at the first NUL. They must be adjusted when either literal changes.
    convertWireListFile(nul.input, nul.output);
    EXPECT_EQ(test::readFile(nul.output),
              std::string("[\r\nR\0\r\nRES\r\nRES\r\n1\0k\r\n\r\n\r\n]\r\n", 29));
}

}  // namespace
}  // namespace lorvane
