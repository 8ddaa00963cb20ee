// Both netlist conversions over the real netlists of the shared corpus: the
// output must be a well-formed P-CAD Tango netlist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Text.h"
#include "support/TestSupport.h"
#include "tools/TangoConversion.h"
#include "tools/WireListConversion.h"

namespace lorvane {
namespace {

// The output's lines; every line must end in CR LF and hold no other CR.
std::vector<std::string> crLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "last line without CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(lines.back().find('\r'), std::string::npos) << lines.back();
        start = end + 2;
    }
    return lines;
}

long count(const std::vector<std::string>& lines, const char* text) {
    return std::count(lines.begin(), lines.end(), std::string(text));
}

// A copy of a corpus file in a folder of its own: the output is written next
// to the input, and the corpus is not ours to write into.
std::string copyOf(const test::TempDir& dir, const std::string& path) {
    return dir.write(std::filesystem::path(path).filename().string(), test::readFile(path));
}

TEST(NetlistCorpus, TangoFiles) {
    auto files = test::corpusFiles("tango");
    if (files.empty())
        GTEST_SKIP() << "corpus not present";
    const Codepage& cp = activeCodepage();
    long blocks = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        test::TempDir dir;
        std::string input = copyOf(dir, path);
        convertTangoFile(input, netlistOutputPath(input));

        std::vector<std::string> in;
        LineReader reader(input);
        for (std::string line; reader.next(line);)
            in.push_back(line);
        in.erase(in.begin(), std::find(in.begin(), in.end(), std::string("[")));
        std::vector<std::string> out = crLfLines(test::readFile(netlistOutputPath(input)));

        // Same lines, same blocks: only the footprint and value lines move.
        ASSERT_EQ(out.size(), in.size());
        for (const char* mark : {"[", "]", "(", ")"})
            EXPECT_EQ(count(out, mark), count(in, mark)) << mark;
        EXPECT_EQ(count(out, "["), count(out, "]"));
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] != "[")
                continue;
            ++blocks;
            std::size_t end = std::find(out.begin() + i, out.end(), std::string("]")) - out.begin();
            ASSERT_LT(end, out.size());
            if (end - i == 7 && in[i + 4].empty()) {  // an 8-line block as OrCAD writes it
                EXPECT_EQ(out[i + 1], in[i + 1]);
                EXPECT_EQ(out[i + 2], cp.upper(in[i + 2]));
                EXPECT_EQ(out[i + 3], out[i + 2]);
                EXPECT_EQ(out[i + 4], in[i + 3]);
            }
        }
    }
    EXPECT_GT(blocks, 0);
}

// Checks the whole form the Wire List conversion writes: all components as
// eight-line blocks, then the nets with REF,PIN connection lines.
void expectPcadTango(const std::vector<std::string>& out, long& components, long& nets) {
    std::size_t i = 0;
    while (i < out.size() && out[i] == "[") {
        ASSERT_LE(i + 8, out.size());
        EXPECT_FALSE(out[i + 1].empty());
        EXPECT_EQ(out[i + 1], asciiUpper(out[i + 1]));
        EXPECT_EQ(out[i + 2], asciiUpper(out[i + 2]));
        EXPECT_EQ(out[i + 3], out[i + 2]);
        EXPECT_FALSE(out[i + 4].empty());
        EXPECT_EQ(out[i + 5], "");
        EXPECT_EQ(out[i + 6], "");
        ASSERT_EQ(out[i + 7], "]");
        ++components;
        i += 8;
    }
    while (i < out.size()) {
        ASSERT_EQ(out[i], "(");
        ASSERT_LT(i + 1, out.size());
        EXPECT_FALSE(out[i + 1].empty());
        EXPECT_EQ(out[i + 1], asciiUpper(out[i + 1]));
        i += 2;
        for (; i < out.size() && out[i] != ")"; ++i) {
            const std::string& c = out[i];
            auto comma = c.find(',');
            EXPECT_TRUE(comma != std::string::npos && comma > 0 && comma + 1 < c.size() &&
                        c.find_first_of(" \t", 0) == std::string::npos)
                << c;
            EXPECT_EQ(c, asciiUpper(c));
        }
        ASSERT_LT(i, out.size()) << "net not closed";
        ++nets;
        ++i;
    }
}

TEST(NetlistCorpus, WireListFiles) {
    auto files = test::corpusFiles("wirelist");
    if (files.empty())
        GTEST_SKIP() << "corpus not present";
    int converted = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        test::TempDir dir;
        std::string input = copyOf(dir, path);
        try {
            convertWireListFile(input, netlistOutputPath(input));
        } catch (const FormatError& e) {
            // Not this form: a report of three lines, the output left behind.
            std::string report = e.what();
            EXPECT_EQ(std::count(report.begin(), report.end(), '\r'), 2) << report;
            EXPECT_TRUE(std::filesystem::exists(netlistOutputPath(input)));
            continue;
        }
        ++converted;
        long components = 0, nets = 0;
        expectPcadTango(crLfLines(test::readFile(netlistOutputPath(input))), components, nets);

        // As many blocks as the input has component lines and net headers.
        long componentLines = 0, netHeaders = 0;
        int section = 0;  // 1 components, 2 done with them, 3 nets
        LineReader reader(input);
        for (std::string line; reader.next(line);) {
            std::size_t first = line.find_first_not_of(" \t");
            bool empty = first == std::string::npos;
            if (section == 0 && line.find("<<< Component List >>>") != std::string::npos)
                section = 1;
            else if (section == 1 && empty)
                section = 2;
            else if (section == 1)
                ++componentLines;
            else if (section == 2 && line.find("<<< Wire List >>>") != std::string::npos)
                section = 3;
            else if (section == 3 && !empty && line[first] == '[')
                ++netHeaders;
        }
        EXPECT_GT(components, 0);
        EXPECT_EQ(components, componentLines);
        EXPECT_EQ(nets, netHeaders);
    }
    EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace lorvane
