/*
 * Follows one design file through LoadedDesign: load, an optional read-ahead before it, renaming
 * in its lists, and save into the same file. The sort key in each list's tag has to be set before
 * the load, which orders the entries by it and leaves it unchanged. A load can also note the
 * file's content, and a replacing save compares the file with that note before it writes. Failed
 * loads must leave the new path set, but no entries and no noted content from an earlier file.
 */
#include "namelists/LoadedDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// The nets are declared in descending order and the components in ascending order, so the keys
// used below turn both round and a load that kept file order would be noticed. The last line
// refers to net A without declaring it.
const char* const kBoard =
    "ACCEL_ASCII \"b.pcb\"\r\n"
    "(net \"B\"\r\n"
    "(net \"A\"\r\n"
    "(compInst \"U1\"\r\n"
    "(compInst \"U2\"\r\n"
    "(pad (netNameRef \"A\"))\r\n";

std::vector<std::string> oldNames(const NameList& list) {
    std::vector<std::string> names;
    for (const Entry& e : list.entries())
        names.push_back(e.oldName);
    return names;
}

TEST(LoadedDesign, LoadsInEachListsOrderAndSavesIntoTheLoadedFile) {
    test::TempDir dir;
    const std::string path = dir.write("b.pcb", kBoard);
    LoadedDesign design;
    design.lists()[ListKind::Nets].tag = 2;    // old name ascending
    design.lists()[ListKind::Comps].tag = -2;  // old name descending
    ScanOutcome outcome = design.load(path);
    EXPECT_TRUE(outcome.markerFound);
    EXPECT_EQ(design.path(), path);
    ASSERT_TRUE(design.content());
    EXPECT_EQ(design.content()->size, static_cast<long long>(std::string(kBoard).size()));
    EXPECT_EQ(oldNames(design.lists()[ListKind::Nets]), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(oldNames(design.lists()[ListKind::Comps]), (std::vector<std::string>{"U2", "U1"}));

    // Row 0 is net A because of the ascending sort, although the file declares B first.
    design.lists()[ListKind::Nets][0].newName = "GND";
    SaveOutcome saved = design.save(SaveMode::Replace);
    ASSERT_TRUE(saved.saved());
    EXPECT_EQ(saved.message, Message::info("File \"b.pcb\"\rwas rewritten."));
    // The order in the list does not reach the file: B still comes first. The reference in the pad
    // is renamed together with the declaration.
    EXPECT_EQ(test::readFile(path),
              "ACCEL_ASCII \"b.pcb\"\r\n(net \"B\"\r\n(net \"GND\"\r\n(compInst \"U1\"\r\n"
              "(compInst \"U2\"\r\n(pad (netNameRef \"GND\"))\r\n");
}

TEST(LoadedDesign, ALoadStartsAfreshAndAFailedOneNotesNoContent) {
    test::TempDir dir;
    LoadedDesign design;
    design.load(dir.write("b.pcb", kBoard));
    const std::string other = dir.write("c.pcb", "ACCEL_ASCII\r\n(net \"C\"\r\n");
    // The second argument says whether the content is to be noted; here it is not.
    design.load(other, false);
    EXPECT_EQ(design.path(), other);
    EXPECT_FALSE(design.content());  // not asked for
    EXPECT_EQ(oldNames(design.lists()[ListKind::Nets]), std::vector<std::string>{"C"});
    // The components of b.pcb are gone, so a load replaces the lists and does not add to them.
    EXPECT_TRUE(design.lists()[ListKind::Comps].empty());

    const std::string gone = dir.file("gone.pcb");
    EXPECT_THROW(design.load(gone), IoError);
    // The path names the file that failed, not the last one that loaded.
    EXPECT_EQ(design.path(), gone);
    EXPECT_FALSE(design.content());
    EXPECT_EQ(design.lists().totalEntries(), 0u);
}

// A load read ahead serves only the load it was started for; any other
// reads the file itself, and each gives what a plain load gives.
TEST(LoadedDesign, AReadAheadServesOnlyTheLoadItWasStartedFor) {
    test::TempDir dir;
    const std::string path = dir.write("b.pcb", kBoard);
    const std::string other = dir.write("c.pcb", "ACCEL_ASCII\r\n(net \"C\"\r\n");
    // In each case the read-ahead is for path with key 2 and a case varies at most one thing in
    // the load that follows. The result must match a load without a read-ahead, whether or not the
    // prepared one can be used.
    struct Case {
        const char* name;
        std::string loaded;
        int key;  // of the lists at the load; the read ahead is by old name ascending
        bool stamp;
        std::vector<std::string> nets;
    };
    const Case cases[] = {
        {"the same load", path, 2, true, {"A", "B"}},
        {"another file", other, 2, true, {"C"}},
        {"another order", path, -2, true, {"B", "A"}},
        {"without a stamp", path, 2, false, {"A", "B"}},
    };
    std::array<int, kListCount> keys;
    // There is one key for each list, and these are compared with the tags the lists have when
    // load is called.
    keys.fill(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedDesign design;
        for (ListKind kind : kAllLists)
            design.lists()[kind].tag = c.key;
        design.loadAhead(path, keys);
        EXPECT_TRUE(design.load(c.loaded, c.stamp).markerFound);
        EXPECT_EQ(design.path(), c.loaded);
        EXPECT_EQ(oldNames(design.lists()[ListKind::Nets]), c.nets);
        EXPECT_EQ(design.lists()[ListKind::Comps].size(), c.loaded == path ? 2u : 0u);
        EXPECT_EQ(design.content().has_value(), c.stamp);
        if (c.stamp) {
            EXPECT_EQ(design.content()->size,
                      static_cast<long long>(test::readFile(c.loaded).size()));
        }
        // Taking over lists prepared elsewhere must not replace the tags that the caller set.
        for (ListKind kind : kAllLists)
            EXPECT_EQ(design.lists()[kind].tag, c.key);
    }

    // A failure read ahead is the load's failure.
    LoadedDesign design;
    const std::string gone = dir.file("gone.pcb");
    // The missing file raises nothing at this point. The error is held back until load is called,
    // which is where a caller expects it.
    design.loadAhead(gone, keys);
    for (ListKind kind : kAllLists)
        design.lists()[kind].tag = 2;
    EXPECT_THROW(design.load(gone), IoError);
    EXPECT_EQ(design.path(), gone);
    EXPECT_FALSE(design.content());
    EXPECT_EQ(design.lists().totalEntries(), 0u);
}

// The content of the load is what a save compares: the same bytes are still
// the loaded file, other bytes of the same size are not.
TEST(LoadedDesign, ASaveRefusesAFileChangedSinceTheLoad) {
    test::TempDir dir;
    const std::string path = dir.write("b.pcb", kBoard);
    LoadedDesign design;
    design.load(path);
    design.lists()[ListKind::Nets][0].newName = "GND";
    std::string changed = kBoard;
    // find gives the position of the opening quote, so one further is the letter itself.
    // Exchanging one letter keeps the size the same, which means a comparison of sizes alone would
    // let this save through.
    changed[changed.find("\"A\"") + 1] = 'Z';
    test::writeFile(path, changed);
    // Only "&Save" refuses it: a copy goes by names (see SaveTest).
    try {
        // A changed file is reported by an IoError and not through the SaveOutcome.
        design.save(SaveMode::Replace);
        ADD_FAILURE() << "saved a file that changed";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File \"b.pcb\" has changed since it was loaded\rNothing was written; load it "
                  "again before saving");
    }
    EXPECT_EQ(test::readFile(path), changed);
    // One file in the directory means that no staged copy was left beside the design.
    EXPECT_EQ(test::filesIn(dir), 1u);
}

}  // namespace
}  // namespace lorvane
