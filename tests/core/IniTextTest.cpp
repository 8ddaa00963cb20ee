/*
 * Checks how one key is read, set and removed in the text of an INI file, where each call takes
 * the whole text and gives back a value or a new text. The tables compare complete texts byte for
 * byte, so a change to another line, a comment or a line end fails. The last two tests write a
 * value and read it back, once as a plain string and once as text.
 */
#include "core/IniText.h"

#include <gtest/gtest.h>

#include <string>

#include "support/IniSamples.h"

namespace lorvane::ini {
namespace {

TEST(IniText, FindReadsTheRootSectionAsQSettingsDoes) {
    for (const test::IniSample& sample : test::iniSamples())
        EXPECT_EQ(find(sample.file, "Postfix"), sample.postfix) << sample.file;
}

// An entry that exists is changed where it stands. A missing one goes at the end of [General],
// before the blank line in front of the next group. A missing [General] is put ahead of the first
// group but behind a byte order mark, with the file's own kind of line end.
TEST(IniText, WithValueChangesOnlyTheEntry) {
    struct Case {
        std::string file;
        std::string changed;
    } cases[] = {
        {"", "[General]\nPostfix=AC\n"},
        {"[General]\nPostfix=AB\n", "[General]\nPostfix=AC\n"},
        // Other keys, groups, comments, blanks and CR LF line ends stay.
        {"; mine\r\n[General]\r\nOther=1\r\nPostfix = AB ; last\r\n\r\n[Group]\r\nPostfix=QQ\r\n",
         "; mine\r\n[General]\r\nOther=1\r\nPostfix = AC ; last\r\n\r\n[Group]\r\nPostfix=QQ\r\n"},
        {"[General]\r\nOther=1 ; note\r\n\r\n[Group]\r\nx=1\r\n",
         "[General]\r\nOther=1 ; note\r\nPostfix=AC\r\n\r\n[Group]\r\nx=1\r\n"},
        {"[General]\nOther=1", "[General]\nOther=1\nPostfix=AC\n"},
        {"[Group]\nx=1\n", "[General]\nPostfix=AC\n\n[Group]\nx=1\n"},
        {"\xEF\xBB\xBF[Group]\rx=1\r", "\xEF\xBB\xBF[General]\rPostfix=AC\r\r[Group]\rx=1\r"},
        // The entry that counts is the last one.
        {"Postfix=AB\n[General]\nPostfix=XY\n", "Postfix=AB\n[General]\nPostfix=AC\n"},
        {"[General]\nPostfix=\"A\nB\"\nx=1\n", "[General]\nPostfix=AC\nx=1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withValue(c.file, "Postfix", "AC"), c.changed) << c.file;
}

TEST(IniText, WithoutValueTakesOutOnlyTheEntries) {
    struct Case {
        std::string file;
        std::string without;
    } cases[] = {
        {"", ""},
        {"[General]\nPostfix=AB\n", "[General]\n"},
        // Its end-of-line comment and line break go with it; all else stays.
        {"; mine\r\n[General]\r\nPostfix = AB ; last\r\nOther=1\r\n[Group]\r\nPostfix=QQ\r\n",
         "; mine\r\n[General]\r\nOther=1\r\n[Group]\r\nPostfix=QQ\r\n"},
        {"Postfix=AB\n[General]\nPostfix=XY", "[General]\n"},
        {"[General]\nPostfix=\"A\nB\"\nx=1\n", "[General]\nx=1\n"},
        {"[Group]\nPostfix=QQ\n", "[Group]\nPostfix=QQ\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutValue(c.file, "Postfix"), c.without) << c.file;
        // Taking out only the last entry would make an earlier one count again, and this would
        // find it.
        EXPECT_EQ(find(withoutValue(c.file, "Postfix"), "Postfix"), std::nullopt) << c.file;
    }
}

TEST(IniText, AnyValueReadsBackAsWritten) {
    for (const std::string& v : test::iniValues()) {
        for (const char* file : {"", "[General]\r\nPostfix=old\r\nx=1\r\n", "[Group]\nx=1\n"}) {
            std::string written = withValue(file, "Postfix", v);
            EXPECT_EQ(find(written, "Postfix"), (Value{true, v})) << written;
            // The neighbour is compared with what the old text gave, as the three texts differ in
            // whether and where they hold x.
            EXPECT_EQ(find(written, "x"), find(file, "x")) << written;
        }
    }
}

TEST(IniText, AnyTextReadsBackAsWritten) {
    for (const std::string& v : test::iniTexts()) {
        std::string written = withText("[General]\nx=1\n", "Path", v);
        EXPECT_EQ(findText(written, "Path"), (Value{true, v})) << written;
        EXPECT_EQ(find(written, "x"), (Value{true, "1"}));
    }
    // One character either way: a byte of the string form is its code.
    EXPECT_EQ(find(withText("", "Path", "\xC3\xA9"), "Path"), (Value{true, "\xE9"}));
    EXPECT_EQ(findText(withValue("", "Path", "\xE9"), "Path"), (Value{true, "\xC3\xA9"}));
}

}  // namespace
}  // namespace lorvane::ini
