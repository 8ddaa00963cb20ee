/*
 * Checks the pass that appends a two-letter postfix to the original names of a library's
 * components, and the choice of the next postfix from a stored value. nextPostfix only reads the
 * store; makeUniqueFile writes the new text to a file named path + ".pcb", records the postfix in
 * the store and then replaces the input. If a step fails, both the input and the stored value must
 * be as before, so that the run can be repeated. MemoryStore stands in for the store, and fault
 * hooks make single file operations fail.
 */
#include "tools/UniqueNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/Error.h"
#include "support/FaultPlan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

// Keeps values in memory; can be told to refuse writes as a broken store would.
class MemoryStore : public ValueStore {
  public:
    // A missing name gives nullopt, not an empty string, so that a test can tell a value that was
    // removed again from one that was written back empty.
    std::optional<std::string> readString(const std::string& name) override {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    void writeString(const std::string& name, const std::string& value) override {
        // Throws before touching the map, so a refused write leaves the earlier value in place.
        if (refuseWrites)
            throw Error(formatMessage("Failed to set data for '%s'", name));
        values[name] = value;
    }
    void remove(const std::string& name) override { values.erase(name); }
    std::map<std::string, std::string> values;
    bool refuseWrites = false;
};

// The pass in memory; the file-level tests below take the file writer's way.
std::string uniqueText(const std::string& text, const char* postfix, int* names = nullptr) {
    // The callback gets lines without their ends and adds CR LF to each, so the result ends with a
    // line end even where the input's last line has none.
    auto reader = LineReader::fromMemory(text);
    std::string out;
    UniqueOutcome outcome = insertPostfix(
        reader,
        [&out](std::string_view line) {
            out += line;
            out += "\r\n";
        },
        postfix);
    if (names)
        *names = outcome.names;
    return out;
}

// The two letters count like digits: the last one goes up, and after Z it returns to A and raises
// the first, so AZ gives BA and ZZ starts over at AA. Any value that is not exactly two capital
// letters also gives AA. The characters @ and [ are the direct neighbours of A and Z in ASCII and
// test the edges of the range.
TEST(UniqueNames, PostfixSequence) {
    struct Case {
        std::optional<std::string> stored;
        const char* next;
    } cases[] = {
        {std::nullopt, "AA"}, {"", "AA"},    {"AA", "AB"}, {"AZ", "BA"}, {"MZ", "NA"},
        {"YZ", "ZA"},         {"ZY", "ZZ"},  {"ZZ", "AA"}, {"ab", "AA"}, {"Ab", "AA"},
        {"A1", "AA"},         {"ABC", "AA"}, {"A", "AA"},  {"A@", "AA"}, {"[A", "AA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postfixAfter(c.stored), c.next) << c.stored.value_or("<none>");
    MemoryStore store;
    EXPECT_EQ(nextPostfix(store), "AA");
    // The value is kept under the name Postfix; QZ carries into RA.
    store.values["Postfix"] = "QZ";
    EXPECT_EQ(nextPostfix(store), "RA");
    EXPECT_EQ(store.values["Postfix"], "QZ") << "reading does not advance the store";
}

// Only the line directly after a compDef line is searched for originalName, and the keys are
// case-sensitive. The postfix goes before the closing quote, or at the end of the line if there is
// none, and an empty name becomes the postfix alone. LATE stays as it is because another line
// comes between. B stays because its compDef line was used up as the line after A, so it does not
// open a search of its own.
TEST(UniqueNames, PostfixGoesIntoTheOriginalNameRightAfterACompDef) {
    int names = 0;
    EXPECT_EQ(uniqueText("ACCEL_ASCII \"lib.lia\"\r\n"
                         "  (compDef \"7400_1\"\r\n"
                         "    (originalName \"7400\")\r\n"
                         "  (compDef \"EMPTY\"\r\n"
                         "    (originalName \"\")\r\n"
                         "  (compDef \"OPEN\"\r\n"
                         "    (originalName \"OPEN\r\n"
                         "  (compDef \"LATE\"\r\n"
                         "    (compHeader)\r\n"
                         "    (originalName \"LATE\")\r\n"
                         "  (compDef \"A\"\r\n"
                         "  (compDef \"B\"\r\n"
                         "    (originalName \"B\")\r\n"
                         "  (CompDef \"C\"\r\n"
                         "    (originalName \"C\")\r\n"
                         "(originalName \"X\") (originalName \"Y\")\r\n"
                         "  (compDef \"LAST\"",
                         "AB", &names),
              "ACCEL_ASCII \"lib.lia\"\r\n"
              "  (compDef \"7400_1\"\r\n"
              "    (originalName \"7400AB\")\r\n"
              "  (compDef \"EMPTY\"\r\n"
              "    (originalName \"AB\")\r\n"
              "  (compDef \"OPEN\"\r\n"
              "    (originalName \"OPENAB\r\n"
              "  (compDef \"LATE\"\r\n"
              "    (compHeader)\r\n"
              "    (originalName \"LATE\")\r\n"
              "  (compDef \"A\"\r\n"
              "  (compDef \"B\"\r\n"  // taken as A's next line, not as a compDef line
              "    (originalName \"B\")\r\n"
              "  (CompDef \"C\"\r\n"
              "    (originalName \"C\")\r\n"
              "(originalName \"X\") (originalName \"Y\")\r\n"
              "  (compDef \"LAST\"\r\n");
    // The three are 7400, the empty name and OPEN.
    EXPECT_EQ(names, 3);
    // The compDef line after a compDef line with originalName on it.
    EXPECT_EQ(uniqueText("ACCEL_ASCII\r\n(compDef \"A\"\r\n(compDef \"B\" (originalName \"B\")\r\n",
                         "QQ"),
              "ACCEL_ASCII\r\n(compDef \"A\"\r\n(compDef \"B\" (originalName \"BQQ\")\r\n");
}

TEST(UniqueNames, CompletedRunReplacesTheFileThenStoresThePostfix) {
    test::TempDir dir;
    std::string path =
        dir.write("lib.lia", "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"U\")\r\n");
    MemoryStore store;
    // nextPostfix finds nothing in the empty store and gives AA. The store changes only inside
    // makeUniqueFile, after that argument has been worked out.
    UniqueOutcome outcome = makeUniqueFile(path, nextPostfix(store), &store);
    EXPECT_EQ(outcome.names, 1);
    EXPECT_EQ(test::readFile(path), "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"UAA\")\r\n");
    EXPECT_EQ(store.values["Postfix"], "AA");
    // The temporary file has taken the input's place, so its own name must be gone.
    EXPECT_FALSE(sfs::exists(path + ".pcb"));
    makeUniqueFile(path, nextPostfix(store), &store);
    // A second run adds to the name as it finds it and does not replace the earlier postfix: UAA
    // becomes UAAAB.
    EXPECT_EQ(test::readFile(path),
              "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"UAAAB\")\r\n");
    EXPECT_EQ(store.values["Postfix"], "AB");
    // Without a store nothing is stored.
    makeUniqueFile(path, "XY", nullptr);
    EXPECT_EQ(store.values["Postfix"], "AB");
    EXPECT_EQ(uniqueDoneMessage(path),
              (Message{"Information", "File \"" + path + "\" was rewritten", Icon::Information,
                       Buttons::Ok}));
}

// The marker counts only in the first line. Here it stands in the third, so the file is refused
// although it has a name that could be changed.
TEST(UniqueNames, NoMarkerLeavesNoTemporaryFileAndStoresNothing) {
    test::TempDir dir;
    const std::string input = "(compDef \"U\"\r\n(originalName \"U\")\r\nACCEL_ASCII\r\n";
    std::string path = dir.write("lib.lia", input);
    MemoryStore store;
    store.values["Postfix"] = "AB";
    try {
        makeUniqueFile(path, "AC", &store);
        ADD_FAILURE() << "no marker accepted";
    } catch (const FormatError& e) {
        EXPECT_EQ(std::string(e.what()), "It's not PCad ASCII file");
    }
    EXPECT_EQ(test::readFile(path), input);
    EXPECT_FALSE(sfs::exists(path + ".pcb"));
    EXPECT_EQ(store.values["Postfix"], "AB");
}

TEST(UniqueNames, FailedReplaceOrWriteKeepsTheInputAndStoresNothing) {
    test::TempDir dir;
    const std::string input = "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"U\")\r\n";
    std::string path = dir.write("lib.lia", input);
    MemoryStore store;
    store.values["Postfix"] = "AB";
    // The file turns into a folder just before the replace.
    {
        // The hook is used for its timing: at the replace step it puts a folder at the path, then
        // returns false so that the operation goes ahead and fails by itself.
        test::ScopedFaultHook fault([&](fs::Op op) {
            if (op == fs::Op::Replace)
                test::putFolderInPlaceOf(path);
            return false;
        });
        try {
            makeUniqueFile(path, "AC", &store);
            ADD_FAILURE() << "replace of a folder succeeded";
        } catch (const IoError& e) {
            // A failed replace comes after the new text is complete, so the message has to name
            // the file in which that text is kept as well as the one left unchanged.
            EXPECT_EQ(std::string(e.what()),
                      "File \"" + path +
                          "\" could not be replaced: File access denied\rThe rewritten text is "
                          "kept in \"" +
                          path + ".pcb\"\rFile \"" + path + "\" is unchanged");
        }
    }
    EXPECT_TRUE(sfs::is_directory(path));
    // The kept file holds the finished text with UAC, while the store is back at AB, so AC is not
    // used up.
    EXPECT_EQ(test::readFile(path + ".pcb"),
              "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"UAC\")\r\n");
    EXPECT_EQ(store.values["Postfix"], "AB");

    // Removes the folder so that the input can be written again under its name. This works only
    // while the folder is empty.
    sfs::remove(path);
    test::writeFile(path, input);
    sfs::remove(path + ".pcb");
    // Fails the run at one kind of file operation after another. Whichever it is, the input's
    // bytes and the stored AB must survive.
    for (fs::Op failing :
         {fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Metadata, fs::Op::Replace}) {
        test::ScopedFaultHook fault([failing](fs::Op op) { return op == failing; });
        EXPECT_THROW(makeUniqueFile(path, "AC", &store), IoError);
        EXPECT_EQ(test::readFile(path), input);
        EXPECT_EQ(store.values["Postfix"], "AB");
        // Clears what a failed round may have left, so that the next one starts alike. Removing a
        // file that does not exist is no error here.
        sfs::remove(path + ".pcb");
    }
    // A value that was not there is not there again.
    store.values.clear();
    {
        test::ScopedFaultHook fault([](fs::Op op) { return op == fs::Op::Replace; });
        // The postfix is already in the store when the replace fails. Undoing that must remove the
        // entry, as there is no earlier value to write back.
        EXPECT_THROW(makeUniqueFile(path, "AA", &store), IoError);
    }
    EXPECT_TRUE(store.values.empty());
}

// The postfix is stored before the file is replaced: a store that fails
// leaves the file as it was, so that a retry adds the postfix once.
TEST(UniqueNames, StoreFailureLeavesTheFileUnchanged) {
    test::TempDir dir;
    const std::string input = "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"U\")\r\n";
    std::string path = dir.write("lib.lia", input);
    MemoryStore store;
    store.refuseWrites = true;
    try {
        makeUniqueFile(path, nextPostfix(store), &store);
        ADD_FAILURE() << "store failure not reported";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to set data for 'Postfix'");
    }
    EXPECT_EQ(test::readFile(path), input);
    // Only the input is left in the folder, so the temporary file was removed when the store
    // refused the write.
    EXPECT_EQ(test::filesIn(dir), 1u);
    store.refuseWrites = false;
    // The store never took AA, so the retry picks it again, and the name ends up as UAA with the
    // postfix added once.
    makeUniqueFile(path, nextPostfix(store), &store);
    EXPECT_EQ(test::readFile(path), "ACCEL_ASCII\r\n(compDef \"U\"\r\n(originalName \"UAA\")\r\n");
    EXPECT_EQ(store.values["Postfix"], "AA");
}

}  // namespace
}  // namespace lorvane
