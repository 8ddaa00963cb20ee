/*
 * Checks the rewriting of names in a board's text, first against expected bytes and then by
 * comparing ways of doing the same work. A table of renamings goes in with a text or a file, and
 * rewriteText, rewriteFile in any number of pieces and a plain loop over rewriteLine must agree to
 * the byte. Random boards supply the awkward joins, while failing writes and lines of several
 * megabytes cover the rest. The random generators have fixed seeds, so a failing round can be run
 * again.
 */
#include "namelists/Rewrite.h"

#include <gtest/gtest.h>

#include <random>

#include "core/Error.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

struct Rename {
    ListKind list;
    std::string oldName, newName;
};

// The table is keyed by the position of a list in kRewriteLists, not by the list kind itself. A
// kind without a group fails the test but still returns 0, so the run goes on.
int groupOf(ListKind kind) {
    for (int g = 0; g < kRewriteGroups; ++g) {
        if (kRewriteLists[g] == kind)
            return g;
    }
    ADD_FAILURE() << "no rewrite group for that list";
    return 0;
}

// Order matters where two old names are equal but for letter case: the first one added wins.
Renamings renamingsOf(const std::vector<Rename>& renames) {
    Renamings r;
    for (const Rename& x : renames)
        r.add(groupOf(x.list), x.oldName, x.newName);
    return r;
}

const std::vector<Rename> kNetAB = {{ListKind::Nets, "A", "B"}};
// The new net name is ten bytes longer than the old one, so a component further along the same
// line moves before its own turn comes.
const std::vector<Rename> kNetAndComp = {{ListKind::Nets, "A", "LONGER_NAME"},
                                         {ListKind::Comps, "U1", "IC1"}};

struct LineCase {
    const char* what;
    std::vector<Rename> renames;
    std::string input;
    std::string expected;
};

TEST(Rewrite, LinesByteForByte) {
    // Within a line, each group changes at most one name, the one after its keyword of lowest
    // order. In "(netNameRef "A") (net "X")" that keyword is "(net", whose name X has no renaming,
    // so A stays too. Groups take turns on the changed line: N becomes "(node "U1", which gives
    // "(net "(node "U1")", and the component group then finds U1 there and makes it IC1. The first
    // line end sets all the others: a lone LF gives LF, CR LF or a lone CR gives CR LF, and a last
    // line without an end gets one.
    const LineCase cases[] = {
        {"no renaming: every line end becomes CR LF",
         {},
         "ACCEL_ASCII\r\n(net \"A\")\nline 3\rline 4\r\n\r\nlast",
         "ACCEL_ASCII\r\n(net \"A\")\r\nline 3\r\nline 4\r\n\r\nlast\r\n"},
        {"a first line end that is a lone LF makes every line end an LF", kNetAB,
         "ACCEL_ASCII\n(net \"A\")\r\nline 3\rline 4\n\rlast",
         "ACCEL_ASCII\n(net \"B\")\nline 3\nline 4\n\nlast\n"},
        {"a first line end that is a lone CR gives CR LF", {}, "a\rb\nc", "a\r\nb\r\nc\r\n"},
        {"a name on the line after a lone LF is found", kNetAB, "x\r\n(line)\n(net \"A\")\r\n",
         "x\r\n(line)\r\n(net \"B\")\r\n"},
        {"text after Ctrl+Z is dropped", {}, "one\r\ntwo\x1Athree\r\n", "one\r\ntwo\r\n"},
        {"net A to B after both keywords, whole names only, any letter case", kNetAB,
         "(net \"A\"\r\n(netNameRef \"A\")\r\n(net \"AB\"\r\n(netNameRef \"a\")\r\n"
         "(pinRef \"A\") \"A\"\r\n(attr \"A\" \"A\")\r\n",
         "(net \"B\"\r\n(netNameRef \"B\")\r\n(net \"AB\"\r\n(netNameRef \"B\")\r\n"
         "(pinRef \"A\") \"A\"\r\n(attr \"A\" \"A\")\r\n"},
        {"a component after all four of its keywords",
         {{ListKind::Comps, "U1", "IC1"}},
         "(compInst \"U1\"\r\n(node \"U1\" \"3\")\r\n(refDesRef \"U1\")\r\n"
         "(attr \"RefDes\" \"U1\" (pt 0 0))\r\n(compRef \"U1\")\r\n",
         "(compInst \"IC1\"\r\n(node \"IC1\" \"3\")\r\n(refDesRef \"IC1\")\r\n"
         "(attr \"RefDes\" \"IC1\" (pt 0 0))\r\n(compRef \"U1\")\r\n"},
        {"a net and a node on one line change independently", kNetAndComp,
         "(net \"A\" (node \"U1\" \"1\"))\r\n", "(net \"LONGER_NAME\" (node \"IC1\" \"1\"))\r\n"},
        {"a second keyword of the same group is left alone", kNetAndComp,
         "(netNameRef \"A\") (netNameRef \"A\") (node \"U1\" \"1\") (node \"U1\" \"2\")\r\n",
         "(netNameRef \"LONGER_NAME\") (netNameRef \"A\") (node \"IC1\" \"1\") (node \"U1\" "
         "\"2\")\r\n"},
        {"the keyword of lowest order counts, wherever it stands", kNetAndComp,
         "(netNameRef \"A\") (net \"X\")\r\n(attr \"RefDes\" \"U1\") (compInst \"U1\")\r\n",
         "(netNameRef \"A\") (net \"X\")\r\n(attr \"RefDes\" \"U1\") (compInst \"IC1\")\r\n"},
        {"a name without its closing quote changes nothing; later groups go on", kNetAndComp,
         "(node \"U1\" \"1\") (net \"A\r\n", "(node \"IC1\" \"1\") (net \"A\r\n"},
        {"each group sees the line as the earlier ones left it",
         {{ListKind::Nets, "N", "(node \"U1"}, {ListKind::Comps, "U1", "IC1"}},
         "(net \"N\")\r\n",
         "(net \"(node \"IC1\")\r\n"},
        {"style definitions and references",
         {{ListKind::Pads, "P1", "P2"}, {ListKind::Vias, "V1", "V2"}, {ListKind::Text, "T1", "T2"}},
         "(padStyleDef \"P1\"\r\n(padStyleRef \"P1\") (viaStyleRef \"V1\") (textStyleRef "
         "\"T1\")\r\n(viaStyleDef \"V1\"\r\n(textStyleDef \"T1\"\r\n",
         "(padStyleDef \"P2\"\r\n(padStyleRef \"P2\") (viaStyleRef \"V2\") (textStyleRef "
         "\"T2\")\r\n(viaStyleDef \"V2\"\r\n(textStyleDef \"T2\"\r\n"},
        {"an empty declared name can be given one",
         {{ListKind::Nets, "", "N1"}},
         "(net \"\")\r\n(net \"X\")\r\n",
         "(net \"N1\")\r\n(net \"X\")\r\n"},
        {"bytes above 127 are names like any other",
         {{ListKind::Nets, "\xC0\xE1", "\xC2"}},
         "(net \"\xC0\xE1\")\r\n",
         "(net \"\xC2\")\r\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rewriteText(c.input, renamingsOf(c.renames)), c.expected);
    }
}

// Many pieces are left open on purpose, so that their neighbours decide what they mean: "(net "A"
// followed by a quote is the net A, followed by "x" it is the start of another name, and a CR
// followed by an LF becomes one line end. The text may pass the given size by part of a piece.
std::string randomBoard(std::mt19937& rng, std::size_t size) {
    const char* pieces[] = {"(net \"A",
                            "(net \"",
                            "netNameRef \"A\"",
                            "(compInst \"U1\"",
                            "(node \"U1\" \"1\")",
                            "padStyleRef \"P",
                            "\"",
                            "x",
                            "\r\n",
                            "\r",
                            "\n",
                            "\r\n\r\n",
                            "(attr \"RefDes\" \"U1\"",
                            "(viaStyleRef \"V\") (textStyleRef \"T\")"};
    std::string text = "ACCEL_ASCII\r\n";
    // Taking the generator's numbers with % rather than through a standard distribution gives the
    // same board with every standard library.
    while (text.size() < size)
        text += pieces[rng() % std::size(pieces)];
    return text;
}

// Rewrites the file in `parts` pieces into out.pcb beside it; the text, or
// the message of the refusal.
std::string rewrittenInParts(const test::TempDir& dir, const std::string& in, const Renamings& r,
                             std::size_t parts) {
    std::string out = dir.file("out.pcb");
    TextFileWriter writer(out);
    // Only a FormatError becomes text, so that refusals can be compared like results; other errors
    // fail the test.
    try {
        rewriteFile(in, writer.lines(), r, parts);
    } catch (const FormatError& e) {
        return e.what();
    }
    // The text is read back only once the writer has finished the file.
    writer.finish();
    return test::readFile(out);
}

TEST(Rewrite, PiecesGiveTheTextOfOnePass) {
    // Piece boundaries fall inside names, between CR and LF, on lone LFs,
    // after a replacement that made a line longer; some boards have LF line
    // ends, some end in a Ctrl+Z with only line ends after it, and some hold
    // a stray one, which every piece count refuses alike.
    const Renamings r = renamingsOf({{ListKind::Nets, "A", "LONGER_A"},
                                     {ListKind::Nets, "", "E"},
                                     {ListKind::Comps, "U1", "IC"},
                                     {ListKind::Pads, "P", "PAD"}});
    std::mt19937 rng(3);
    test::TempDir dir;
    int refused = 0;
    for (int round = 0; round < 16; ++round) {
        std::string text = randomBoard(rng, 20000);
        if (round % 2 == 1)
            text[11] = '\n';  // "ACCEL_ASCII\n\n": LF line ends
        if (round % 4 == 2)
            text += "\x1a\r\n\n\x1a\x1a\r";
        // The first 13 bytes are the marker line with its end, which the stray mark must leave
        // whole.
        if (round % 4 == 3)
            text[rng() % (text.size() - 13) + 13] = '\x1a';
        std::string in = dir.write("in.pcb", text);
        const std::string expected = rewrittenInParts(dir, in, r, 1);
        // A mark that lands where only line ends follow is no reason to refuse. The result must
        // then equal rewriteText, which drops what comes after the mark.
        if (round % 4 == 3 && expected.starts_with("File \"in.pcb\" has text after"))
            ++refused;
        else
            ASSERT_EQ(expected, rewriteText(text, r)) << round;
        // A board of 20000 bytes in 500 pieces averages 40 bytes a piece, about the length of a
        // line or two.
        for (std::size_t parts : {2u, 3u, 7u, 64u, 500u})
            ASSERT_EQ(rewrittenInParts(dir, in, r, parts), expected) << round << "/" << parts;
    }
    // Four of the 16 rounds get a stray mark; one of them may land harmlessly at the end.
    EXPECT_GE(refused, 3);
}

// Each line read on its own and rewritten: the reference for the rewrite
// that takes a block's lines at once.
std::string rewrittenLineByLine(std::string_view text, const Renamings& r) {
    LineReader in = LineReader::fromMemory(text);
    std::string out;
    std::string_view line;
    LongText scratch;
    while (in.next(line)) {
        // The result is appended at once, before the next line is given the same scratch.
        out += rewriteLine(line, in.quotes(), r, scratch);
        out += lineEndBytes(in.lineEnd());
    }
    return out;
}

TEST(Rewrite, BlocksGiveTheTextOfLineByLine) {
    // Renamings of one group, of several, of none, and new names that
    // make a keyword of a later group out of the quote after them; boards
    // with each kind of line end and with lines longer than a block.
    const std::vector<std::vector<Rename>> tables = {
        {},
        {{ListKind::Nets, "A", "LONGER_A"}},
        {{ListKind::Comps, "U1", "IC"}, {ListKind::Pads, "P", "Q"}},
        {{ListKind::Nets, "A", "x (node "}, {ListKind::Comps, "", "C"}},
        {{ListKind::Nets, "", "E"},
         {ListKind::Comps, "U1", ""},
         {ListKind::Pads, "P", "PAD"},
         {ListKind::Vias, "V", "W"},
         {ListKind::Text, "T", "(viaStyleRef "}}};
    std::mt19937 rng(8);
    // Twelve rounds pair each remainder by 4 with each by 3, so the large boards (round 4) and the
    // one with an overlong line (round 10) are tried with LF ends too.
    for (int round = 0; round < 12; ++round) {
        std::string text = randomBoard(rng, round % 4 == 0 ? 700 * 1024 : 30000);
        if (round % 3 == 1)
            text[11] = '\n';
        // The net after the 300 KB of filler shows whether a name far along an overlong line is
        // still found.
        if (round % 4 == 2)
            text.insert(text.size() / 2, std::string(300 * 1024, 'y') + "(net \"A\" ");
        for (const auto& table : tables) {
            const Renamings r = renamingsOf(table);
            ASSERT_EQ(rewriteText(text, r), rewrittenLineByLine(text, r)) << round;
        }
    }
}

TEST(Rewrite, AWriteThatFailsMidwayStopsEveryPiece) {
    std::mt19937 rng(4);
    test::TempDir dir;
    std::string in = dir.write("in.pcb", randomBoard(rng, 3 << 20));
    const Renamings r = renamingsOf(kNetAB);
    for (int failAt : {1, 5}) {
        int writes = 0;
        // Only writes are counted, as && skips the increment for other operations. The counter is
        // a local captured by reference, so the hook has to be cleared before the round ends.
        fs::setFaultHook([&](fs::Op op) { return op == fs::Op::Write && ++writes == failAt; });
        {
            // The writer goes out of scope while the hook is still set, so a write made during its
            // clean-up would be counted too.
            TextFileWriter writer(dir.file("out.pcb"));
            EXPECT_THROW(rewriteFile(in, writer.lines(), r, 40), IoError) << failAt;
        }
        fs::setFaultHook({});
        // A count above failAt would mean that some piece wrote after the failed write.
        EXPECT_EQ(writes, failAt) << "writes went on after the failure";
    }
}

TEST(Rewrite, AVeryLongLineKeepsItsTail) {
    std::string filler(3 << 20, 'x');
    std::string input = "(net \"A\") " + filler + " \"tail\"\r\nnext";
    const Renamings r = renamingsOf(kNetAndComp);
    EXPECT_EQ(rewriteText(input, r), "(net \"LONGER_NAME\") " + filler + " \"tail\"\r\nnext\r\n");
    // From a file, in one pass and in pieces: the line first, after a short
    // LF line, and after more short lines than the first piece holds.
    std::string shortLines;
    // These 2 MB come before a line of 3 MB. Cut evenly, 40 pieces would be about 128 KB each, so
    // some two dozen of them would start inside that one line and have no line start of their own.
    while (shortLines.size() < (2 << 20))
        shortLines += "(node \"U1\" \"1\")\r\n";
    test::TempDir dir;
    for (const std::string& text : {input, "ACCEL_ASCII\n" + input, shortLines + input}) {
        std::string in = dir.write("in.pcb", text);
        for (std::size_t parts : {1u, 4u, 40u})
            EXPECT_EQ(rewrittenInParts(dir, in, r, parts), rewriteText(text, r)) << parts;
    }
}

}  // namespace
}  // namespace lorvane
