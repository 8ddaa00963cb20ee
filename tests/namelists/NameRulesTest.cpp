// A byte that would break the file is refused wherever a new name enters,
// with nothing changed.
#include "namelists/NameRules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "namelists/Editing.h"
#include "namelists/Exchange.h"
#include "namelists/Renaming.h"
#include "namelists/Save.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using namespace std::string_literals;

// The words are the exact phrase used in refusal messages, so the tests compare complete texts.
struct Forbidden {
    char byte;
    const char* words;
};

// Each entry runs once through every ForbiddenByte test.
const Forbidden kForbidden[] = {
    {'"', "a double quote"},      {'\r', "a carriage return (CR)"},
    {'\n', "a line feed (LF)"},   {'\0', "a NUL character (code 0)"},
    {'\x1A', "Ctrl+Z (code 26)"},
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter; without it a failure would print the raw bytes of the struct.
void PrintTo(const Forbidden& f, std::ostream* os) {
    *os << f.words;
}

// Nets A, B, C (rows 1 to 3); B and C selected.
NameList nets() {
    NameList list(ListKind::Nets);
    for (const char* n : {"A", "B", "C"})
        list.append(n, 1);
    list[1].selected = list[2].selected = true;
    return list;
}

std::vector<std::string> newNames(const NameList& list) {
    std::vector<std::string> out;
    for (const Entry& e : list.entries())
        out.push_back(e.newName);
    return out;
}

using Names = std::vector<std::string>;

// Fixture for one forbidden byte. Its messages are built from the parameter, and asked collects
// what the code under test reports.
class ForbiddenByte : public ::testing::TestWithParam<Forbidden> {
  protected:
    // Adding the byte as a char keeps a NUL inside the string, where a C string would end at it.
    // The byte is at index 1.
    std::string badName() const { return std::string("X") + GetParam().byte + "Y"; }
    Message refusal(int line) const {
        return Message::error("Error in line " + std::to_string(line) + "\rNames holding " +
                              GetParam().words + " are not allowed");
    }
    Ask recordingAsk() {
        // The callback writes into the fixture and answers OK, which is all a plain refusal needs.
        return [this](const Message& m) {
            asked.push_back(m);
            return Answer::Ok;
        };
    }
    std::vector<Message> asked;
};

TEST_P(ForbiddenByte, IsFoundAndNamed) {
    EXPECT_EQ(findForbiddenByte(badName()), 1u);
    // Four bytes come before the X, so the forbidden one moves from index 1 to index 5. The 0xFF
    // before it is accepted.
    EXPECT_EQ(findForbiddenByte("NET\xFF" + badName()), 5u);
    EXPECT_EQ(forbiddenByteName(GetParam().byte), GetParam().words);
}

TEST_P(ForbiddenByte, InPlaceEditIsRefusedAtItsRow) {
    NameList list = nets();
    // Pads ask about duplicates; the byte is refused before any such question.
    NameList pads(ListKind::Pads);
    pads.append("P1", 1);
    pads.append("P2", 2);
    // A refusal returns the name the row already had, so the caller can store the result either
    // way.
    EXPECT_EQ(commitEdit(list, 1, badName(), recordingAsk()), "B");
    EXPECT_EQ(commitEdit(pads, 1, "P1" + badName(), recordingAsk()), "P2");
    EXPECT_EQ(asked, (std::vector<Message>{refusal(2), refusal(2)}));
}

TEST_P(ForbiddenByte, PasteIsRefusedAtItsLineAndChangesNoName) {
    NameList list = nets();
    std::string bad = badName();
    // The two good lines come first, yet no name may change. The lines must therefore be checked
    // as a whole before the paste empties the list.
    EXPECT_FALSE(pasteLines(list, {"N1", "N2", bad}, recordingAsk()));
    EXPECT_EQ(newNames(list), (Names{"A", "B", "C"}));
    EXPECT_EQ(asked, (std::vector<Message>{refusal(3)}));
}

TEST_P(ForbiddenByte, MaskIsRefusedAtTheFirstSelectedRowAndChangesNoName) {
    NameList list = nets();
    std::string mask = "%0:s" + badName() + "%1:.2d";
    try {
        renameSelected(list, mask);
        FAIL() << "no refusal";
    } catch (const ForbiddenNameError& e) {
        EXPECT_EQ(e.what(), refusal(2).text);
        EXPECT_EQ(e.byte(), GetParam().byte);
    }
    EXPECT_EQ(newNames(list), (Names{"A", "B", "C"}));
    // A byte inside a directive makes the mask invalid: refused all the same.
    EXPECT_THROW(renameSelected(list, std::string("%") + GetParam().byte), ForbiddenNameError);
    EXPECT_EQ(newNames(list), (Names{"A", "B", "C"}));
    // With nothing selected no row would get a name; the mask is still refused.
    list[1].selected = list[2].selected = false;
    try {
        renameSelected(list, mask);
        FAIL() << "no refusal";
    } catch (const ForbiddenNameError& e) {
        // Without a selected row there is no line to name, so the message lacks its "Error in
        // line" part.
        EXPECT_EQ(e.what(), "Names holding "s + GetParam().words + " are not allowed");
    }
}

TEST_P(ForbiddenByte, SaveRefusesAChangedNameAndWritesNothing) {
    test::TempDir dir;
    const std::string board =
        "ACCEL_ASCII\r\n(net \"A\"\r\n(padStyleDef \"P1\"\r\n(padStyleDef \"P2\"\r\n";
    std::string path = dir.write("b.pcb", board);
    NameLists lists;
    lists[ListKind::Nets].append("A", 2);
    lists[ListKind::Pads].append("P1", 3);
    lists[ListKind::Pads].append("P2", 4);
    lists[ListKind::Pads][1].newName = badName();
    // Both modes run on the same lists. This works because a refusal leaves the bad name in place,
    // so the second pass meets it again.
    for (SaveMode mode : {SaveMode::Replace, SaveMode::Copy}) {
        SaveOutcome outcome = save(lists, path, mode);
        ASSERT_FALSE(outcome.saved());
        // The emptyName field gives the position of a name with a forbidden byte too, not just of
        // an empty one. Its row counts from 0, whereas the message counts from 1.
        EXPECT_EQ(outcome.emptyName->list, ListKind::Pads);
        EXPECT_EQ(outcome.emptyName->row, 1u);
        EXPECT_EQ(outcome.message, refusal(2));
        EXPECT_EQ(lists[ListKind::Pads][1].newName, badName());
        EXPECT_EQ(test::readFile(path), board);
        EXPECT_FALSE(std::filesystem::exists(path + ".pcb"));
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, ForbiddenByte, ::testing::ValuesIn(kForbidden),
                         [](const auto& info) {
                             // Test names must be unique and may hold no punctuation, so the byte
                             // is given by its code: the double quote becomes code34. All the
                             // codes are below 128, so no minus sign can appear even where char is
                             // signed.
                             return "code" + std::to_string(int(info.param.byte));
                         });

// The literal is split after 0xFF because the A that follows is a hexadecimal digit and would
// otherwise be read as part of the escape.
TEST(NameRules, OtherBytesAreNames) {
    // Control characters other than these, blanks and every byte above 127
    // are written between the quotes as they are.
    std::string name =
        "\x01\t \x1B\x7F\x81\xFF"
        "A'\\";
    EXPECT_EQ(findForbiddenByte(name), std::string::npos);
    NameList list = nets();
    // The callback fails the test if it is called at all, and the name must come back byte for
    // byte.
    EXPECT_EQ(commitEdit(list, 0, name,
                         [](const Message&) -> Answer {
                             ADD_FAILURE() << "refused";
                             return Answer::Ok;
                         }),
              name);
}

TEST(NameRules, SaveKeepsAForbiddenByteTheFileItselfDeclares) {
    // A NUL inside a declared name: the name stays as it was, so the file
    // gains nothing it did not hold.
    test::TempDir dir;
    // The s suffix makes a std::string of the full length; as a C string the text would end at the
    // NUL.
    const std::string board = "ACCEL_ASCII\r\n(net \"A\0B\"\r\n(net \"C\"\r\n"s;
    std::string path = dir.write("b.pcb", board);
    NameLists lists;
    lists[ListKind::Nets].append("A\0B"s, 2);
    lists[ListKind::Nets].append("C", 3);
    // C is the one name that changes. The save thus has something to write while the name with the
    // NUL is passed through, which shows that the check applies to changed names and not to those
    // kept from the file.
    lists[ListKind::Nets][1].newName = "D";
    EXPECT_TRUE(save(lists, path, SaveMode::Replace).saved());
    EXPECT_EQ(test::readFile(path), "ACCEL_ASCII\r\n(net \"A\0B\"\r\n(net \"D\"\r\n"s);
}

}  // namespace
}  // namespace lorvane
