/*
 * Exercises loading, renaming and saving several design files as one group, against real files in
 * a temporary directory. The usual path is loadDesigns, renameAcross, prepareDesignSave and then
 * previewSave or saveDesigns, with the same vector of LoadedDesign passed from step to step. The
 * failure tests stop a save part way and compare the bytes on disk, which pins down what a caller
 * may rely on after an IoError.
 */
#include "namelists/DesignSave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/FaultPlan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

const char* const kSchematic = "ACCEL_ASCII\r\n(net \"A\"\r\n(compInst \"U1\"\r\n";
const char* const kBoard = "ACCEL_ASCII\n(net \"A\"\n(net \"B\"\n(node \"U1\" \"1\")\n";

// The position of a file in the constructor's list is its index in both paths and designs. Members
// are destroyed in reverse order, so the loaded designs go before the directory that holds their
// files.
struct Design {
    test::TempDir dir;
    std::vector<std::string> paths;
    std::vector<LoadedDesign> designs;
    explicit Design(std::vector<std::pair<std::string, std::string>> files) {
        for (const auto& [name, text] : files)
            paths.push_back(dir.write(name, text));
        EXPECT_FALSE(loadDesigns(paths, designs));
    }
};

TEST(DesignSave, AnItemAppliesToEveryFileThatHoldsItsOldName) {
    Design d({{"s.sch", kSchematic}, {"b.pcb", kBoard}});
    RenamedAcross r = renameAcross(
        d.designs,
        {{ListKind::Nets, "A", "N1"}, {ListKind::Nets, "B", "N2"}, {ListKind::Comps, "U1", "IC1"}});
    ASSERT_FALSE(r.missing);
    // One row per file, giving the indices of the items it took. The schematic holds A and U1, so
    // items 0 and 2; the board holds A and B, so items 0 and 1.
    EXPECT_EQ(r.taken, (std::vector<std::vector<std::size_t>>{{0, 2}, {0, 1}}));
    ASSERT_FALSE(prepareDesignSave(d.designs));
    // The board declares no component: its node keeps U1, as a save of
    // the board alone would leave it.
    const std::string board = "ACCEL_ASCII\n(net \"N1\"\n(net \"N2\"\n(node \"U1\" \"1\")\n";
    EXPECT_EQ(previewSave(d.designs[1]).after, board);
    EXPECT_EQ(saveDesigns(d.designs, SaveMode::Replace).size(), 2u);
    EXPECT_EQ(test::readFile(d.paths[0]), "ACCEL_ASCII\r\n(net \"N1\"\r\n(compInst \"IC1\"\r\n");
    EXPECT_EQ(test::readFile(d.paths[1]), board);
}

TEST(DesignSave, AnItemNoFileHoldsChangesNothing) {
    Design d({{"s.sch", kSchematic}, {"b.pcb", kBoard}});
    RenamedAcross r =
        renameAcross(d.designs, {{ListKind::Nets, "A", "N1"}, {ListKind::Comps, "B", "X"}});
    // B exists, but as a net of the board and not as a component, so item 1 counts as missing.
    // Item 0 would have matched, yet it is not applied either.
    EXPECT_EQ(r.missing, 1u);
    EXPECT_EQ(d.designs[0].lists()[ListKind::Nets][0].newName, "A");
}

TEST(DesignSave, AFileGivenTwiceIsRefused) {
    test::TempDir dir;
    std::string s = dir.write("s.sch", kSchematic);
    // A hard link gives one file two unrelated paths, so comparing the path texts would not show
    // the repeat.
    std::filesystem::create_hard_link(s, dir.file("t.sch"));
    std::vector<LoadedDesign> designs;
    std::optional<DesignRefusal> refused = loadDesigns({s, dir.file("t.sch")}, designs);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->file, 1u);
}

TEST(DesignSave, AFailingReplaceSaysWhatWasDoneAndKeepsTheRest) {
    Design d({{"a.sch", kSchematic}, {"b.pcb", kBoard}, {"c.pcb", kBoard}});
    renameAcross(d.designs, {{ListKind::Nets, "A", "N1"}});
    ASSERT_FALSE(prepareDesignSave(d.designs));
    // The expected texts are taken before the save, while the designs still stand as they were
    // prepared.
    const std::string newA = previewSave(d.designs[0]).after;
    const std::string newC = previewSave(d.designs[2]).after;
    int replaces = 0;
    std::string text;
    {
        // The count goes up only for Replace operations, because && stops at any other one. The
        // first replace (a.sch) therefore succeeds and the second (b.pcb) fails.
        test::ScopedFaultHook second(
            [&](fs::Op op) { return op == fs::Op::Replace && ++replaces == 2; });
        try {
            saveDesigns(d.designs, SaveMode::Replace);
        } catch (const IoError& e) {
            text = e.what();
        }
    }
    const std::string a = d.paths[0], b = d.paths[1], c = d.paths[2];
    EXPECT_EQ(text,
              "File \"b.pcb\" could not be replaced: File access denied\r"
              "The rewritten text is kept in \"b.pcb.pcb\"\r"
              "File \"b.pcb\" is unchanged\r"
              "Already rewritten: \"" +
                  a +
                  "\"\r"
                  "Not rewritten: \"" +
                  c + "\"; its new text is kept in \"" + c + ".pcb\"");
    EXPECT_EQ(test::readFile(a), newA);
    EXPECT_EQ(test::readFile(b), kBoard);
    EXPECT_EQ(test::readFile(c), kBoard);
    EXPECT_EQ(test::readFile(c + ".pcb"), newC);
    EXPECT_TRUE(std::filesystem::exists(b + ".pcb"));
}

TEST(DesignSave, AFailureWhileStagingChangesNoFile) {
    Design d({{"a.sch", kSchematic}, {"b.pcb", kBoard}});
    renameAcross(d.designs, {{ListKind::Nets, "A", "N1"}});
    ASSERT_FALSE(prepareDesignSave(d.designs));
    // The second file is the read-only one, so a save that replaced files as it went would already
    // have changed a.sch.
    std::filesystem::permissions(d.paths[1], std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    try {
        saveDesigns(d.designs, SaveMode::Replace);
        ADD_FAILURE() << "saved";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("None of the 2 files was changed"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(test::readFile(d.paths[0]), kSchematic);
    // Two directory entries are the two designs themselves: no staged text is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.path()), {}), 2);
}

}  // namespace
}  // namespace lorvane
