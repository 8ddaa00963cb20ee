// Every pass that writes the user's file again or a copy of it (the save in
// both forms, pin swap, unique): the line ends it writes, and its refusal of
// text after a Ctrl+Z.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"
#include "tools/PinSwap.h"
#include "tools/UniqueNames.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

// A small library that each writer changes in one line of its own.
const std::vector<std::string> kLines = {
    "ACCEL_ASCII \"lib.lia\"",         "(compDef \"C1\"",
    "  (originalName \"C1\")",         "  (compPin \"1\" (pinEq 0) )",
    "(net \"A\" (node \"U1\" \"1\"))", ")",
};

struct Writer {
    const char* name;
    // Runs the pass on `path`; returns the file it wrote.
    std::function<std::string(const std::string& path)> run;
    int changedLine;  // 0-based, in kLines
    std::string changedTo;
};

std::string saveRenamingNetA(const std::string& path, SaveMode mode) {
    NameLists lists;
    std::optional<ContentStamp> stamp = scanFile(path, lists).content;
    for (Entry& e : lists[ListKind::Nets].entries()) {
        if (e.oldName == "A")
            e.newName = "B";
    }
    save(lists, path, mode, stamp);
    return mode == SaveMode::Copy ? rewrittenPath(path) : path;
}

const Writer kWriters[] = {
    {"save", [](const std::string& path) { return saveRenamingNetA(path, SaveMode::Replace); }, 4,
     "(net \"B\" (node \"U1\" \"1\"))"},
    {"save a copy", [](const std::string& path) { return saveRenamingNetA(path, SaveMode::Copy); },
     4, "(net \"B\" (node \"U1\" \"1\"))"},
    {"pin swap",
     [](const std::string& path) {
         makeSwapableFile(path);
         return path;
     },
     3, "    (compPin \"1\" (pinName \"1\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 1) )"},
    {"unique",
     [](const std::string& path) {
         makeUniqueFile(path, "AA", nullptr);
         return path;
     },
     2, "  (originalName \"C1AA\")"},
};

// The lines of kLines with the given line ends after them, in order; the
// last of `ends` follows the last line.
std::string joined(const std::vector<std::string>& lines, const std::vector<const char*>& ends) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + ends[i];
    return text;
}

std::vector<std::string> namesIn(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : sfs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RewrittenFiles, KeepLfWhereTheFirstLineEndIsALoneLf) {
    struct Layout {
        std::vector<const char*> ends;
        const char* written;
    } layouts[] = {
        {{"\n", "\n", "\n", "\n", "\n", "\n"}, "\n"},
        {{"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n"}, "\r\n"},
        {{"\n", "\r\n", "\r", "\r\n", "\n", ""}, "\n"},
        {{"\r", "\n", "\n", "\n", "\n", "\n"}, "\r\n"},
        {{"\r\n", "\n", "\r", "\n", "\r\n", "\n"}, "\r\n"},
    };
    for (const Writer& w : kWriters) {
        for (const Layout& l : layouts) {
            const std::string input = joined(kLines, l.ends);
            SCOPED_TRACE(std::string(w.name) + ": " + input);
            test::TempDir dir;
            std::string out = w.run(dir.write("lib.lia", input));
            std::vector<std::string> expected = kLines;
            expected[w.changedLine] = w.changedTo;
            EXPECT_EQ(test::readFile(out),
                      joined(expected, std::vector<const char*>(6, l.written)));
        }
    }
}

TEST(RewrittenFiles, RefuseTextAfterCtrlZAndWriteNothing) {
    const std::string crlf = joined(kLines, std::vector<const char*>(6, "\r\n"));
    // A board too large for one piece of the rewrite, with the mark far in.
    std::string large = "ACCEL_ASCII\r\n";
    int largeLines = 1;
    while (large.size() < (3 << 20)) {
        large += "    (pad (padNum 1) (padStyleRef \"P\") (netNameRef \"A\"))\n";
        ++largeLines;
    }
    struct Case {
        std::string input;
        int line;  // of the mark
    } cases[] = {
        {crlf + "\x1a trailing text", 7},
        {crlf.substr(0, crlf.find("(net")) + "(net \"A\"\x1a (node \"U1\" \"1\"))\r\n)\r\n", 5},
        {crlf + "\x1a\r\n\x1a\n\r)", 7},
        {large + "(net \"A\"\x1a\n)\n", largeLines + 1},
    };
    for (const Writer& w : kWriters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": line " + std::to_string(c.line));
            test::TempDir dir;
            std::string path = dir.write("lib.lia", c.input);
            try {
                w.run(path);
                ADD_FAILURE() << "not refused";
            } catch (const FormatError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "File \"lib.lia\" has text after the end-of-file mark (Ctrl+Z) in line " +
                              std::to_string(c.line) + "\rIt would be lost; nothing was written");
            }
            EXPECT_EQ(test::readFile(path), c.input);
            EXPECT_EQ(namesIn(dir), std::vector<std::string>{"lib.lia"});
        }
    }
}

TEST(RewrittenFiles, AcceptOnlyLineEndsAndCtrlZAfterTheMark) {
    for (const char* tail : {"\x1a", "\x1a\r\n\x1a\x1a\n\r", "\x1a\x1a"}) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(w.name);
            test::TempDir dir;
            std::string out = w.run(
                dir.write("lib.lia", joined(kLines, std::vector<const char*>(6, "\n")) + tail));
            std::vector<std::string> expected = kLines;
            expected[w.changedLine] = w.changedTo;
            EXPECT_EQ(test::readFile(out), joined(expected, std::vector<const char*>(6, "\n")));
        }
    }
}

// A read that fails halfway through a library is told as a failure to read
// it, not as one to write the new text, which would send the user looking
// for a full or write-protected disk; the file and its folder stay as they
// were.
TEST(RewrittenFiles, ReportAFailedReadAsOne) {
    std::string input = "ACCEL_ASCII\r\n";
    while (input.size() < (1 << 20))
        input += "  (compPin \"1\" (pinEq 0) )\r\n";
    for (const Writer& w : kWriters) {
        if (std::string_view(w.name).starts_with("save"))
            continue;  // its run scans the file first, where the fault would strike
        SCOPED_TRACE(w.name);
        test::TempDir dir;
        const std::string path = dir.write("lib.lia", input);
        const long long failFrom = static_cast<long long>(input.size()) / 2;
        fs::setReadFaultHook([&](const std::string& p, long long offset) {
            return p == path && offset >= failFrom;
        });
        try {
            w.run(path);
            ADD_FAILURE() << "the failed read went unnoticed";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Can't read file \"" + path +
                                                 "\": Input/output error\rFile \"" + path +
                                                 "\" is unchanged");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        fs::setReadFaultHook({});
        EXPECT_EQ(test::readFile(path), input);
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"lib.lia"});
    }
}

}  // namespace
}  // namespace lorvane
