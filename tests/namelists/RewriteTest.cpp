#include "namelists/Rewrite.h"

#include <gtest/gtest.h>

#include "core/Codepage.h"

#include <filesystem>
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

int groupOf(ListKind kind) {
    for (int g = 0; g < kRewriteGroups; ++g) {
        if (kRewriteLists[g] == kind)
            return g;
    }
    ADD_FAILURE() << "no rewrite group for that list";
    return 0;
}

Renamings renamingsOf(const std::vector<Rename>& renames) {
    Renamings r;
    for (const Rename& x : renames)
        r.add(groupOf(x.list), x.oldName, x.newName);
    return r;
}

// Makes a fault hook fail one operation for the life of the object.
class FailOp {
  public:
    explicit FailOp(fs::Op op) {
        fs::setFaultHook([op](fs::Op o) { return o == op; });
    }
    ~FailOp() { fs::setFaultHook({}); }
};

const std::vector<Rename> kNetAB = {{ListKind::Nets, "A", "B"}};
const std::vector<Rename> kNetAndComp = {{ListKind::Nets, "A", "LONGER_NAME"},
                                         {ListKind::Comps, "U1", "IC1"}};

struct LineCase {
    const char* what;
    std::vector<Rename> renames;
    std::string input;
    std::string expected;
};

TEST(Rewrite, LinesByteForByte) {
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
                            "(attr \"RefDes\" \"U1\""};
    std::string text = "ACCEL_ASCII\r\n";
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
    try {
        rewriteFile(in, writer.lines(), r, parts);
    } catch (const FormatError& e) {
        return e.what();
    }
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
        if (round % 4 == 3)
            text[rng() % (text.size() - 13) + 13] = '\x1a';
        std::string in = dir.write("in.pcb", text);
        const std::string expected = rewrittenInParts(dir, in, r, 1);
        if (round % 4 == 3 && expected.starts_with("File \"in.pcb\" has text after"))
            ++refused;
        else
            ASSERT_EQ(expected, rewriteText(text, r)) << round;
        for (std::size_t parts : {2u, 3u, 7u, 64u, 500u})
            ASSERT_EQ(rewrittenInParts(dir, in, r, parts), expected) << round << "/" << parts;
    }
    EXPECT_GE(refused, 3);
}

TEST(Rewrite, AWriteThatFailsMidwayStopsEveryPiece) {
    std::mt19937 rng(4);
    test::TempDir dir;
    std::string in = dir.write("in.pcb", randomBoard(rng, 3 << 20));
    const Renamings r = renamingsOf(kNetAB);
    for (int failAt : {1, 5}) {
        int writes = 0;
        fs::setFaultHook([&](fs::Op op) { return op == fs::Op::Write && ++writes == failAt; });
        {
            TextFileWriter writer(dir.file("out.pcb"));
            EXPECT_THROW(rewriteFile(in, writer.lines(), r, 40), IoError) << failAt;
        }
        fs::setFaultHook({});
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
    while (shortLines.size() < (2 << 20))
        shortLines += "(node \"U1\" \"1\")\r\n";
    test::TempDir dir;
    for (const std::string& text : {input, "ACCEL_ASCII\n" + input, shortLines + input}) {
        std::string in = dir.write("in.pcb", text);
        for (std::size_t parts : {1u, 4u, 40u})
            EXPECT_EQ(rewrittenInParts(dir, in, r, parts), rewriteText(text, r)) << parts;
    }
}

TEST(Rewrite, RenamingsComeFromChangedEntriesFirstInListOrder) {
    NameLists lists;
    NameList& nets = lists[ListKind::Nets];
    nets.append("gnd", 1);
    nets.append("GND", 2);
    nets.append("Vcc", 3);
    nets.append("VCC", 4);
    nets[1].newName = "0V";       // "gnd" is unchanged and does not stand in its way
    nets[2].newName = "VDD";      // first of "Vcc" and "VCC" in list order
    nets[3].newName = "VSUPPLY";  // shadowed: same name but for letter case
    lists[ListKind::CompDef].append("7400", 5);
    lists[ListKind::CompDef][0].newName = "7401";
    Renamings r(lists);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(rewriteText("(net \"gnd\"\r\n(net \"GND\"\r\n(net \"vcc\"\r\n(net \"VCC\"\r\n"
                          "(compDef \"7400\"\r\n",
                          r),
              "(net \"0V\"\r\n(net \"0V\"\r\n(net \"VDD\"\r\n(net \"VDD\"\r\n"
              "(compDef \"7400\"\r\n");
}

// A reference may spell a Cyrillic name in other letter case: it is found by
// the code page's capitals (here 1251: 0xE0 is the small letter of 0xC0).
TEST(Rewrite, LetterCaseBeyondAsciiFollowsTheCodePage) {
    int saved = activeCodepage().id();
    setActiveCodepage(1251);
    NameLists lists;
    lists[ListKind::Nets].append("\xC0\xC1", 1);
    lists[ListKind::Nets][0].newName = "N1";
    Renamings r(lists);
    std::string out = rewriteText("(net \"\xC0\xC1\"\r\n(netNameRef \"\xE0\xE1\")\r\n", r);
    setActiveCodepage(saved);
    EXPECT_EQ(out, "(net \"N1\"\r\n(netNameRef \"N1\")\r\n");
}

TEST(Rewrite, ManyRenamingsStayFindable) {
    Renamings r;
    const int n = 5000;  // grows the table many times
    for (int i = 0; i < n; ++i)
        r.add(0, "net" + std::to_string(i), "N" + std::to_string(i));
    for (int i = 0; i < n; i += 7)
        r.add(0, "NET" + std::to_string(i), "SHADOWED");
    EXPECT_EQ(r.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string* found = r.find(0, "NET" + std::to_string(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, "N" + std::to_string(i));
    }
    EXPECT_EQ(r.find(0, "NET" + std::to_string(n)), nullptr);
    EXPECT_EQ(r.find(0, "NET1 "), nullptr);
    EXPECT_EQ(r.find(1, "NET1"), nullptr);  // another kind of name
}

TEST(Rewrite, EmptyNameCheckAndReduction) {
    NameLists lists;
    lists[ListKind::Nets].append("A", 1);
    lists[ListKind::Nets].append("B", 2);
    for (int i = 0; i < 4; ++i)
        lists[ListKind::Pads].append("P" + std::to_string(i), 10 + i);
    lists[ListKind::Text].append("T", 20);
    EXPECT_FALSE(findEmptyName(lists));

    lists[ListKind::Pads][2].newName = "";
    lists[ListKind::Text][0].newName = "";
    auto empty = findEmptyName(lists);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->list, ListKind::Pads);
    EXPECT_EQ(empty->row, 2u);
    EXPECT_EQ(emptyNameMessage(empty->row), "Error in line 3\rEmpty names are not allowed");
    lists[ListKind::Nets][1].newName = "";
    EXPECT_EQ(findEmptyName(lists)->list, ListKind::Nets);  // Nets before Text and Pads

    lists[ListKind::Nets][1].newName = "b";  // letter case counts as a change
    reduceToRenamings(lists);
    ASSERT_EQ(lists[ListKind::Nets].size(), 1u);
    EXPECT_EQ(lists[ListKind::Nets][0].oldName, "B");
    EXPECT_EQ(lists[ListKind::Pads].size(), 1u);
    EXPECT_EQ(lists[ListKind::Text].size(), 1u);
}

// A board loaded from a file, as the window holds it after a load.
struct Loaded {
    test::TempDir dir;
    std::string path;
    std::string original;
    NameLists lists;
    std::optional<ContentStamp> stamp;

    explicit Loaded(const std::string& content, const std::string& name = "board.pcb") {
        path = dir.write(name, content);
        original = content;
        stamp = scanFile(path, lists).content;
    }
    void rename(ListKind kind, const std::string& oldName, const std::string& newName) {
        bool found = false;
        for (Entry& e : lists[kind].entries()) {
            if (e.oldName == oldName) {
                e.newName = newName;
                found = true;
            }
        }
        ASSERT_TRUE(found) << oldName;
    }
    std::string output() const { return path + ".pcb"; }
};

void renameFixtureBoard(Loaded& b) {
    b.rename(ListKind::Nets, "NET00012", "CLK");
    b.rename(ListKind::Nets, "gnd", "0V");
    b.rename(ListKind::Comps, "U1", "IC1");
    b.rename(ListKind::Pads, "P:EX60Y60D35", "P:RND60");
    b.rename(ListKind::Vias, "V:28", "V:30");
    b.rename(ListKind::Text, "H80W8", "T:H80W8 [1]");
    b.rename(ListKind::CompDef, "LM358_1", "NOT_REWRITTEN");
    b.rename(ListKind::PatternDef, "DIP8_1", "NOT_REWRITTEN");
}

TEST(Save, ReplaceRewritesTheLoadedFileByteForByte) {
    Loaded b(test::readFile(test::fixture("rewrite/board.pcb")));
    renameFixtureBoard(b);
    SaveOutcome out = save(b.lists, b.path, SaveMode::Replace, b.stamp);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.message, Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(b.path), test::readFile(test::fixture("rewrite/board.expected.pcb")));
    EXPECT_FALSE(fs::exists(b.output()));
    // Only the renamings are left; the definitions are gone.
    EXPECT_EQ(b.lists[ListKind::Nets].size(), 2u);
    EXPECT_TRUE(b.lists[ListKind::CompDef].empty());
    EXPECT_TRUE(b.lists[ListKind::PatternDef].empty());
}

TEST(Save, CopyLeavesTheLoadedFileAlone) {
    Loaded b(test::readFile(test::fixture("rewrite/board.pcb")), "lib.lia");
    renameFixtureBoard(b);
    SaveOutcome out = save(b.lists, b.path, SaveMode::Copy, b.stamp);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.message, Message::info("File \"lib.lia.pcb\"\rwas created."));
    EXPECT_EQ(test::readFile(b.path), b.original);
    EXPECT_EQ(test::readFile(b.output()),
              test::readFile(test::fixture("rewrite/board.expected.pcb")));
}

TEST(Save, EmptyNameRefusesBeforeAnythingIsWritten) {
    Loaded b(
        "ACCEL_ASCII\r\n(net \"A\"\r\n(compDef \"C\"\r\n(padStyleDef \"P1\"\r\n"
        "(padStyleDef \"P2\"\r\n(padStyleDef \"P3\"\r\n");
    b.rename(ListKind::Pads, "P3", "");
    SaveOutcome out = save(b.lists, b.path, SaveMode::Replace, b.stamp);
    ASSERT_FALSE(out.saved());
    EXPECT_EQ(out.emptyName->list, ListKind::Pads);
    EXPECT_EQ(out.message, Message::error("Error in line 3\rEmpty names are not allowed"));
    EXPECT_EQ(test::readFile(b.path), b.original);
    EXPECT_FALSE(fs::exists(b.output()));
    EXPECT_TRUE(b.lists[ListKind::CompDef].empty());
    EXPECT_EQ(b.lists[ListKind::Nets].size(), 1u);  // not reduced
    EXPECT_EQ(b.lists[ListKind::Pads].size(), 3u);
}

const char* const kSmall = "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"Z\"\r\n(netNameRef \"A\")\r\n";

struct FaultCase {
    fs::Op op;
    SaveMode mode;
    std::string error;
    bool outputKept;
};

TEST(Save, AFailingStepLeavesTheLoadedFileIntact) {
    const FaultCase cases[] = {
        {fs::Op::Open, SaveMode::Replace,
         "Cannot create a new file beside \"board.pcb\": File access denied\rFile \"board.pcb\" "
         "is unchanged",
         false},
        {fs::Op::Open, SaveMode::Copy,
         "Cannot create a new file beside \"board.pcb.pcb\": File access denied\rFile "
         "\"board.pcb\" is unchanged",
         false},
        {fs::Op::Write, SaveMode::Replace,
         "The new text of \"board.pcb\" could not be written: Disk full\rFile \"board.pcb\" is "
         "unchanged",
         false},
        {fs::Op::Sync, SaveMode::Copy,
         "The new text of \"board.pcb.pcb\" could not be written: Disk full\rFile \"board.pcb\" "
         "is unchanged",
         false},
        {fs::Op::Close, SaveMode::Replace,
         "The new text of \"board.pcb\" could not be written: Disk full\rFile \"board.pcb\" is "
         "unchanged",
         false},
        {fs::Op::Metadata, SaveMode::Replace,
         "The new text of \"board.pcb\" could not take over its permissions and attributes: File "
         "access denied\rFile \"board.pcb\" is unchanged",
         false},
        {fs::Op::Replace, SaveMode::Replace,
         "File \"board.pcb\" could not be replaced: File access denied\rThe rewritten text is "
         "kept in \"board.pcb.pcb\"\rFile \"board.pcb\" is unchanged",
         true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.error);
        Loaded b(kSmall);
        b.rename(ListKind::Nets, "A", "B");
        {
            FailOp fail(c.op);
            try {
                save(b.lists, b.path, c.mode, b.stamp);
                ADD_FAILURE() << "the save did not fail";
            } catch (const IoError& e) {
                EXPECT_EQ(e.what(), c.error);
            }
        }
        EXPECT_EQ(test::readFile(b.path), b.original);
        EXPECT_EQ(fs::exists(b.output()), c.outputKept);
        EXPECT_EQ(test::filesIn(b.dir), c.outputKept ? 2u : 1u) << "a temporary file was left";
        if (c.outputKept) {
            EXPECT_EQ(test::readFile(b.output()),
                      "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n(netNameRef \"B\")\r\n");
        }
        // The lists keep the reduced state, and saving again works.
        ASSERT_EQ(b.lists[ListKind::Nets].size(), 1u);
        ASSERT_TRUE(save(b.lists, b.path, c.mode, b.stamp).saved());
        std::string rewritten = test::readFile(c.mode == SaveMode::Copy ? b.output() : b.path);
        EXPECT_EQ(rewritten, "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n(netNameRef \"B\")\r\n");
    }
}

// The copy's name is replaced only by a new regular file; anything else
// standing there is refused, a link too (never followed). A save in place
// does not touch that name at all.
TEST(Save, CopyNameTakenByAnythingButARegularFile) {
    Loaded b(kSmall);
    b.rename(ListKind::Nets, "A", "B");
    std::filesystem::create_directory(b.output());
    try {
        save(b.lists, b.path, SaveMode::Copy, b.stamp);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + b.output() + "\" is a folder, not a regular file");
    }
    EXPECT_TRUE(fs::isDirectory(b.output()));
    ASSERT_TRUE(save(b.lists, b.path, SaveMode::Replace, b.stamp).saved());
    EXPECT_TRUE(fs::isDirectory(b.output()));
    EXPECT_EQ(test::readFile(b.path),
              "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n(netNameRef \"B\")\r\n");

    Loaded c(kSmall);
    c.rename(ListKind::Nets, "A", "B");
    std::string victim = c.dir.write("victim.pcb", "not ours");
    if (test::makeSymlink(victim, c.output())) {
        EXPECT_THROW(save(c.lists, c.path, SaveMode::Copy, c.stamp), fs::NotAFileError);
        EXPECT_EQ(test::readFile(victim), "not ours");
        EXPECT_TRUE(std::filesystem::is_symlink(c.output()));
    }
}

TEST(Save, ReadOnlyFolder) {
    Loaded b(kSmall);
    b.rename(ListKind::Nets, "A", "B");
    namespace sfs = std::filesystem;
    sfs::permissions(b.dir.path(), sfs::perms::owner_read | sfs::perms::owner_exec);
    std::string probe = b.dir.file("probe");
    if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        std::remove(probe.c_str());
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    try {
        save(b.lists, b.path, SaveMode::Copy, b.stamp);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create a new file beside \"board.pcb.pcb\": File access denied\rFile "
                  "\"board.pcb\" is unchanged");
    }
    EXPECT_EQ(test::readFile(b.path), b.original);
}

TEST(Save, ReadOnlyFileIsNotReplaced) {
    Loaded b(kSmall);
    b.rename(ListKind::Nets, "A", "B");
    namespace sfs = std::filesystem;
    sfs::permissions(b.path, sfs::perms::owner_read | sfs::perms::group_read);
    try {
        save(b.lists, b.path, SaveMode::Replace, b.stamp);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File \"board.pcb\" is read-only\rIt is unchanged; \"Save a copy\" writes the "
                  "new text beside it");
    }
    EXPECT_EQ(test::readFile(b.path), b.original);
    EXPECT_FALSE(fs::exists(b.output()));
    EXPECT_TRUE(save(b.lists, b.path, SaveMode::Copy, b.stamp).saved());
}

TEST(Save, AFileThatChangedOrVanishedSinceTheLoad) {
    const std::string changed = std::string(kSmall) + "(net \"NEW\"\r\n";
    for (bool vanish : {false, true}) {
        SCOPED_TRACE(vanish ? "vanished" : "changed");
        Loaded b(kSmall);
        b.rename(ListKind::Nets, "A", "B");
        if (vanish)
            std::filesystem::remove(b.path);
        else
            test::writeFile(b.path, changed);
        try {
            save(b.lists, b.path, SaveMode::Replace, b.stamp);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      vanish ? "File \"board.pcb\" is no longer there\rIt was moved or deleted "
                               "after it was loaded; nothing was written"
                             : "File \"board.pcb\" has changed since it was loaded\rNothing was "
                               "written; load it again before saving");
        }
        EXPECT_FALSE(fs::exists(b.output()));
        if (vanish) {
            EXPECT_FALSE(fs::exists(b.path));
        } else {
            EXPECT_EQ(test::readFile(b.path), changed);
        }
    }
}

}  // namespace
}  // namespace lorvane
