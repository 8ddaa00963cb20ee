/*
 * Checks how renamed names are written back to a board file, either over the loaded file or as a
 * copy whose path is the loaded path plus ".pcb". Most tests write a board into a temporary
 * folder, scan it into lists with a content stamp, rename entries, call save and then compare
 * message, bytes and leftover files. Failures are brought about through hooks in fs, which are
 * shared by the whole process, so a hook has to be taken out again before later file work. A
 * refused or failed save must leave the loaded file and the lists as they were.
 */
#include "namelists/Save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// Makes a fault hook fail one operation for the life of the object.
class FailOp {
  public:
    // The hook is asked about an operation and answers true to make it fail. It holds op by value,
    // since it goes on running after the constructor has returned.
    explicit FailOp(fs::Op op) {
        fs::setFaultHook([op](fs::Op o) { return o == op; });
    }
    // An empty hook ends the faults. Without this a second save in the same test, or the next
    // test, would fail too.
    ~FailOp() { fs::setFaultHook({}); }
};

TEST(Save, EmptyNameCheck) {
    NameLists lists;
    lists[ListKind::Nets].append("A", 1);
    lists[ListKind::Nets].append("B", 2);
    for (int i = 0; i < 4; ++i)
        lists[ListKind::Pads].append("P" + std::to_string(i), 10 + i);
    lists[ListKind::Text].append("T", 20);
    EXPECT_FALSE(findEmptyName(lists));

    lists[ListKind::Pads][2].newName = "";
    lists[ListKind::Text][0].newName = "";
    // Both Pads row 2 and Text row 0 are empty now. The result is the pad, so the order of the
    // lists decides and not the lower row.
    auto empty = findEmptyName(lists);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->list, ListKind::Pads);
    EXPECT_EQ(empty->row, 2u);
    EXPECT_EQ(emptyNameMessage(empty->row), "Error in line 3\rEmpty names are not allowed");
    lists[ListKind::Nets][1].newName = "";
    EXPECT_EQ(findEmptyName(lists)->list, ListKind::Nets);  // Nets before Text and Pads

    // The definitions are never written, so their names are not checked.
    NameLists definitions;
    definitions[ListKind::CompDef].append("", 1);
    definitions[ListKind::PatternDef].append("", 2);
    EXPECT_FALSE(findEmptyName(definitions));
}

// A board loaded from a file, as the window holds it after a load.
struct Loaded {
    test::TempDir dir;
    std::string path;
    std::string original;
    NameLists lists;
    // Taken by the scan of the file as loaded. A save in place is refused when the file no longer
    // agrees with it.
    std::optional<ContentStamp> stamp;

    // The file has to be on disk before the scan, so that lists and stamp both describe exactly
    // these bytes.
    explicit Loaded(const std::string& content, const std::string& name = "board.pcb") {
        path = dir.write(name, content);
        original = content;
        stamp = scanFile(path, lists).content;
    }
    // Sets the new name on each entry with exactly this old name, duplicates included. The old
    // name stays, because the save needs it to find the places to rewrite.
    void rename(ListKind kind, const std::string& oldName, const std::string& newName) {
        bool found = false;
        for (Entry& e : lists[kind].entries()) {
            if (e.oldName == oldName) {
                e.newName = newName;
                found = true;
            }
        }
        // A fatal assertion leaves only this function. The calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(found) << oldName;
    }
    // The suffix is added and does not replace an extension: "board.pcb" gives "board.pcb.pcb" and
    // "lib.lia" gives "lib.lia.pcb".
    std::string output() const { return path + ".pcb"; }
};

// Used for a save in place and for a copy, so both can be held against the same expected fixture.
void renameFixtureBoard(Loaded& b) {
    b.rename(ListKind::Nets, "NET00012", "CLK");
    b.rename(ListKind::Nets, "gnd", "0V");
    b.rename(ListKind::Comps, "U1", "IC1");
    b.rename(ListKind::Pads, "P:EX60Y60D35", "P:RND60");
    b.rename(ListKind::Vias, "V:28", "V:30");
    b.rename(ListKind::Text, "H80W8", "T:H80W8 [1]");
    // The two definition lists are renamed as well. If a save took them into account, the new name
    // would turn up in the output and spoil the comparison with the fixture.
    b.rename(ListKind::CompDef, "LM358_1", "NOT_REWRITTEN");
    b.rename(ListKind::PatternDef, "DIP8_1", "NOT_REWRITTEN");
}

TEST(Save, ReplaceRewritesTheLoadedFileByteForByte) {
    Loaded b(test::readFile(test::fixture("rewrite/board.pcb")));
    renameFixtureBoard(b);
    const std::size_t nets = b.lists[ListKind::Nets].size();
    SaveOutcome out = save(b.lists, b.path, SaveMode::Replace, b.stamp);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.message, Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(b.path), test::readFile(test::fixture("rewrite/board.expected.pcb")));
    // A save in place that succeeds leaves no file under the copy's name.
    EXPECT_FALSE(fs::exists(b.output()));
    // The save changes no list: the unchanged entries and the definitions stay.
    EXPECT_EQ(b.lists[ListKind::Nets].size(), nets);
    EXPECT_FALSE(b.lists[ListKind::CompDef].empty());
    EXPECT_FALSE(b.lists[ListKind::PatternDef].empty());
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
    // The refusal drops no entry and keeps the empty name, so the user can correct it and save
    // again.
    EXPECT_EQ(b.lists[ListKind::CompDef].size(), 1u);
    EXPECT_EQ(b.lists[ListKind::Nets].size(), 1u);
    EXPECT_EQ(b.lists[ListKind::Pads].size(), 3u);
    EXPECT_EQ(b.lists[ListKind::Pads][2].newName, "");
}

const char* const kSmall = "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"Z\"\r\n(netNameRef \"A\")\r\n";

// Several files are saved as one: every text is written and synced before
// any takes its file's place, and a text that is never put in place leaves
// nothing behind.
TEST(Save, StagedTextsAreAllSyncedBeforeAnyReplace) {
    Loaded a(kSmall, "a.pcb");
    Loaded b(kSmall, "b.pcb");
    struct Trace {
        Trace() {
            // The hook writes into this object through its pointer, so the destructor has to
            // remove it before the vector goes away.
            fs::setTraceHook(
                [this](fs::Op op, const std::string&, const std::string&) { ops.push_back(op); });
        }
        ~Trace() { fs::setTraceHook({}); }
        std::vector<fs::Op> ops;
    } trace;
    // A reference and not a copy, so that the counts below see the operations recorded after this
    // line.
    const std::vector<fs::Op>& ops = trace.ops;
    {
        // The inner block ends the life of the staged saves before the last checks. The second one
        // is never committed, and its destruction must remove the text it had written.
        std::vector<std::unique_ptr<StagedSave>> staged;
        for (Loaded* board : {&a, &b}) {
            board->rename(ListKind::Nets, "A", "B");
            ASSERT_FALSE(prepareSave(board->lists));
            staged.push_back(std::make_unique<StagedSave>(board->lists, board->path,
                                                          SaveMode::Replace, board->stamp));
        }
        // Constructing a staged save writes and syncs its text: two boards give two syncs and no
        // replace, and both files still hold the old text.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), fs::Op::Sync), 2);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), fs::Op::Replace), 0);
        EXPECT_EQ(test::readFile(a.path), kSmall);
        EXPECT_EQ(test::readFile(b.path), kSmall);

        // Committing the first save puts only that board's text in place; the second board remains
        // unchanged although its text is ready.
        EXPECT_EQ(staged[0]->commit(), Message::info("File \"a.pcb\"\rwas rewritten."));
        EXPECT_EQ(test::readFile(a.path), rewriteText(kSmall, Renamings(a.lists)));
        EXPECT_EQ(test::readFile(b.path), kSmall);
    }
    EXPECT_EQ(test::readFile(b.path), kSmall);
    // The one file left is the loaded board itself, so the text that was not committed is gone.
    EXPECT_EQ(test::filesIn(b.dir), 1u);
}

struct FaultCase {
    fs::Op op;
    SaveMode mode;
    std::string error;
    // True where the finished text must survive under the copy's name after the failure. That is
    // so when only the last step, the replacing, fails.
    bool outputKept;
};

TEST(Save, AFailingStepLeavesTheLoadedFileIntact) {
    // Each row fails one step. The first line of the message names the file the text was meant
    // for, "board.pcb" in place or "board.pcb.pcb" for a copy, and the last line tells the user
    // that the loaded file is unchanged.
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
        // A new folder for each case, so that the files left behind can be counted.
        Loaded b(kSmall);
        b.rename(ListKind::Nets, "A", "B");
        {
            // The fault lasts only for this block. The checks and the second save after it run
            // with working file operations.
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
        // One file is the loaded board, and a kept text makes two. Anything beyond that is a
        // temporary file which the failed save did not remove.
        EXPECT_EQ(test::filesIn(b.dir), c.outputKept ? 2u : 1u) << "a temporary file was left";
        if (c.outputKept) {
            EXPECT_EQ(test::readFile(b.output()),
                      "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n(netNameRef \"B\")\r\n");
        }
        // The lists are as they were, and saving again works.
        ASSERT_EQ(b.lists[ListKind::Nets].size(), 2u);
        // The stamp from the load is used again. It still fits only because the failed attempt did
        // not alter the loaded file.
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
    // A folder now has the name the copy would get.
    std::filesystem::create_directory(b.output());
    try {
        save(b.lists, b.path, SaveMode::Copy, b.stamp);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + b.output() + "\" is a folder, not a regular file");
    }
    EXPECT_TRUE(fs::isDirectory(b.output()));
    // The same lists and stamp work in place, as the refused copy changed nothing and this mode
    // does not need the taken name.
    ASSERT_TRUE(save(b.lists, b.path, SaveMode::Replace, b.stamp).saved());
    EXPECT_TRUE(fs::isDirectory(b.output()));
    EXPECT_EQ(test::readFile(b.path),
              "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n(netNameRef \"B\")\r\n");

    Loaded c(kSmall);
    c.rename(ListKind::Nets, "A", "B");
    std::string victim = c.dir.write("victim.pcb", "not ours");
    // Where no link can be made, this last part is left out and the test still counts.
    if (test::makeSymlink(victim, c.output())) {
        EXPECT_THROW(save(c.lists, c.path, SaveMode::Copy, c.stamp), fs::NotAFileError);
        // The target keeps its text and the link is still a link, so the save neither wrote
        // through it nor put a file in its place.
        EXPECT_EQ(test::readFile(victim), "not ours");
        EXPECT_TRUE(std::filesystem::is_symlink(c.output()));
    }
}

TEST(Save, ReadOnlyFolder) {
    Loaded b(kSmall);
    b.rename(ListKind::Nets, "A", "B");
    namespace sfs = std::filesystem;
    // Reading and entering the folder remain allowed, so the board can still be opened, but no new
    // file can be created beside it.
    sfs::permissions(b.dir.path(), sfs::perms::owner_read | sfs::perms::owner_exec);
    std::string probe = b.dir.file("probe");
    // Permission bits do not hold back every user; root, for one, may write anyway. Only a real
    // attempt shows whether the failure can occur here.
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
    // On POSIX systems replacing a file needs write permission for the folder, not for the file.
    // The rename alone would therefore succeed, and the save has to look at the file's own
    // permission.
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
    // The copy is a new file, so the read-only board does not stand in its way.
    EXPECT_TRUE(save(b.lists, b.path, SaveMode::Copy, b.stamp).saved());
}

TEST(Save, AFileThatChangedOrVanishedSinceTheLoad) {
    const std::string changed = std::string(kSmall) + "(net \"NEW\"\r\n";
    // Both cases are refused in place with nothing written, but each has its own message.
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
            // A file that was deleted must not come back through the save.
            EXPECT_FALSE(fs::exists(b.path));
        } else {
            EXPECT_EQ(test::readFile(b.path), changed);
        }
        // The refusal keeps the renaming, so the user's work is not lost with it.
        ASSERT_EQ(b.lists[ListKind::Nets].size(), 2u);
        EXPECT_EQ(b.lists[ListKind::Nets][0].newName, "B");
    }
}

// A copy is made from the file as it is now, renamed by names: a file that
// changed since the load is no reason to refuse it.
TEST(Save, ACopyOfAFileThatChangedGoesByNames) {
    Loaded b(kSmall);
    b.rename(ListKind::Nets, "A", "B");
    // NEW is in no list and stays as it is. The net is now spelled "a" but was loaded as "A" and
    // still becomes "B", so names are matched without regard to letter case.
    test::writeFile(b.path, "ACCEL_ASCII\r\n(net \"NEW\"\r\n(net \"a\"\r\n(netNameRef \"A\")\r\n");
    SaveOutcome out = save(b.lists, b.path, SaveMode::Copy, b.stamp);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(test::readFile(b.output()),
              "ACCEL_ASCII\r\n(net \"NEW\"\r\n(net \"B\"\r\n(netNameRef \"B\")\r\n");
}

// Another program that puts a new file in the place of the loaded one while
// its copy is written (as an editor saves) makes the copy neither file's:
// it is refused, and nothing is written.
TEST(Save, ACopyOfAFileReplacedDuringTheSaveIsRefused) {
    // Builds a board of at least 4u << 20 = 4194304 bytes. The prefix makes the names of the two
    // boards differ, so their texts can be told apart.
    auto board = [](const char* prefix) {
        std::string text = "ACCEL_ASCII\r\n";
        for (int n = 0; text.size() < (4u << 20); ++n)
            text += "(net \"" + std::string(prefix) + std::to_string(n) + "\")\r\n";
        return text;
    };
    Loaded b(board("N"));
    b.rename(ListKind::Nets, "N1", "CLK");
    const std::string other = board("M");
    const std::string otherPath = b.dir.write("other.pcb", other);
    bool replaced = true;
    fs::setFaultHook([&](fs::Op op) {
        // The swap takes place at one write only: after a rename that worked otherPath is gone,
        // and after one that failed replaced is false.
        if (op == fs::Op::Write && replaced && fs::exists(otherPath)) {
            // Windows does not let a file that is open be replaced.
            std::error_code error;
            std::filesystem::rename(otherPath, b.path, error);
            replaced = !error;
        }
        // The operation itself goes on normally; the hook serves only to act in the middle of the
        // save.
        return false;
    });
    try {
        save(b.lists, b.path, SaveMode::Copy, b.stamp);
        // If the system refused the swap, the loaded file was not disturbed and a save that
        // succeeds is correct.
        if (replaced)
            ADD_FAILURE() << "the save did not fail";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File \"board.pcb\" was replaced by another program during the save\rNothing "
                  "was written");
    }
    // The hook refers to local variables of this test, so it has to go before either way out
    // below.
    fs::setFaultHook({});
    if (!replaced)
        GTEST_SKIP() << "this system does not replace a file that is open";
    EXPECT_FALSE(fs::exists(otherPath)) << "not replaced";
    EXPECT_FALSE(fs::exists(b.output()));
    // The path now holds the other program's board, and the refused save has left it alone.
    EXPECT_EQ(test::readFile(b.path), other);
}

}  // namespace
}  // namespace lorvane
