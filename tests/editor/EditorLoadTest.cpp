// Loading into the editor: the text goes into a new document part by part,
// and a load that fails halfway gives the old document back.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/TextFile.h"
#include "editor/EditorHarness.h"
#include "editor/EditorWindow.h"
#include "platform/QtText.h"

namespace lorvane {
namespace {

using B = QsciScintillaBase;
using test::EditorHarness;

// Hands out the parts one after another, then nothing.
std::function<std::string_view()> inParts(const std::vector<std::string>& parts) {
    std::size_t next = 0;
    return [&parts, next]() mutable {
        return next < parts.size() ? std::string_view(parts[next++]) : std::string_view();
    };
}

std::string characterClass(const EditorControl& se1, unsigned message) {
    std::string chars(static_cast<std::size_t>(se1.send(message)) + 1, '\0');
    se1.SendScintilla(message, 0UL, static_cast<void*>(chars.data()));
    chars.pop_back();
    return chars;
}

struct PartsCase {
    const char* name;
    std::vector<std::string> parts;
    int lines;
    long lastLineStart;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorLoadParts : public ::testing::TestWithParam<PartsCase> {};

// Where the parts are cut leaves no trace, whether the size given at the
// start was right or far too small.
TEST_P(EditorLoadParts, MakeTheTextTheyMakeInOnePiece) {
    const PartsCase& c = GetParam();
    std::string whole;
    for (const std::string& part : c.parts)
        whole += part;
    for (std::size_t hint : {whole.size(), std::size_t(0)}) {
        EditorHarness h;
        EditorControl& se1 = h.se1();
        se1.loadText(hint, inParts(c.parts));
        EXPECT_EQ(se1.utf8Text(), whole) << hint;
        EXPECT_EQ(se1.lines(), c.lines) << hint;
        EXPECT_EQ(se1.send(B::SCI_POSITIONFROMLINE, static_cast<unsigned long>(c.lines - 1)),
                  c.lastLineStart)
            << hint;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, EditorLoadParts,
    ::testing::Values(PartsCase{"CrLfCutInTwo", {"a\r", "\nb"}, 2, 3},
                      PartsCase{"EveryByteAPart", {"a", "\r", "\n", "\r", "\n", "b"}, 3, 5},
                      PartsCase{"CrThenCrLf", {"a\r", "\r\nb"}, 3, 4},
                      PartsCase{"LfThenCr", {"a\n", "\rb"}, 3, 3},
                      PartsCase{"BeyondAscii", {"\xD0\x9F\r", "\n\xD0\x9F"}, 2, 4},
                      PartsCase{"Nothing", {}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorLoad, FailureHalfwayBringsTheOldDocumentBack) {
    EditorHarness h;
    h.showEditor();
    EditorControl& se1 = h.se1();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    se1.setText(text);
    se1.insertAt(QStringLiteral("X"), 120, 0);  // an edit to undo
    se1.setCursorPosition(120, 2);
    se1.toggleBookmark(4);
    se1.setSelection(120, 1, 121, 3);
    se1.setFirstVisibleLine(100);
    const QString before = se1.text();
    ASSERT_TRUE(se1.isModified());

    const std::vector<std::string> parts = {"new\r\n", "text\r\n"};
    std::size_t given = 0;
    auto failing = [&]() -> std::string_view {
        if (given < parts.size())
            return parts[given++];
        throw IoError("Cannot open file x.pcb");
    };
    EXPECT_THROW(se1.loadText(100, failing), IoError);
    EXPECT_EQ(given, parts.size());
    EXPECT_EQ(se1.text(), before);
    EXPECT_TRUE(se1.isModified());
    EXPECT_EQ(se1.markersAtLine(120) & 0x3FF, 1u << 4);  // the bookmark
    int fromLine = 0, fromColumn = 0, toLine = 0, toColumn = 0;
    se1.getSelection(&fromLine, &fromColumn, &toLine, &toColumn);
    EXPECT_EQ((std::vector<int>{fromLine, fromColumn, toLine, toColumn}),
              (std::vector<int>{120, 1, 121, 3}));
    EXPECT_EQ(se1.firstVisibleLine(), 100);
    se1.undo();
    EXPECT_EQ(se1.text(120), "line 120\n");

    // The control goes on as before: the next load replaces everything.
    const std::vector<std::string> good = {"a\r\n", "b"};
    se1.loadText(4, inParts(good));
    EXPECT_EQ(se1.text(), "a\r\nb");
    EXPECT_EQ(se1.markersAtLine(0) | se1.markersAtLine(1), 0u);
    EXPECT_EQ(se1.caretPosition(), 0);
    EXPECT_FALSE(se1.isUndoAvailable());
    se1.setModified(false);
    se1.insertAt(QStringLiteral("c"), 1, 1);
    EXPECT_TRUE(se1.isModified());
}

// The settings Scintilla keeps with a document come along into the new one,
// the word characters of the search among them.
TEST(EditorLoad, TheNewDocumentHasTheOldOnesSettings) {
    EditorHarness h;
    EditorControl& se1 = h.se1();
    struct Setting {
        unsigned get;
        unsigned set;
        long value;  // not Scintilla's default
    };
    const Setting settings[] = {
        {B::SCI_GETTABWIDTH, B::SCI_SETTABWIDTH, 3},
        {B::SCI_GETINDENT, B::SCI_SETINDENT, 2},
        {B::SCI_GETUSETABS, B::SCI_SETUSETABS, 0},
        {B::SCI_GETTABINDENTS, B::SCI_SETTABINDENTS, 0},
        {B::SCI_GETBACKSPACEUNINDENTS, B::SCI_SETBACKSPACEUNINDENTS, 1},
        {B::SCI_GETREADONLY, B::SCI_SETREADONLY, 1},
    };
    for (const Setting& s : settings)
        se1.send(s.set, static_cast<unsigned long>(s.value));
    const unsigned classes[] = {B::SCI_GETWORDCHARS, B::SCI_GETWHITESPACECHARS,
                                B::SCI_GETPUNCTUATIONCHARS};
    std::vector<std::string> before;
    for (unsigned get : classes)
        before.push_back(characterClass(se1, get));

    std::string path = h.dir.write("s.pcb", "(net \"A-1\")\r\n");
    h.editor().loadLines(pathToQString(path));
    EXPECT_EQ(se1.text(), "(net \"A-1\")\r\n");
    for (const Setting& s : settings)
        EXPECT_EQ(se1.send(s.get), s.value) << s.get;
    EXPECT_EQ(se1.send(B::SCI_GETCODEPAGE), B::SC_CP_UTF8);
    EXPECT_EQ(se1.send(B::SCI_GETEOLMODE), B::SC_EOL_CRLF);
    for (std::size_t i = 0; i < std::size(classes); ++i)
        EXPECT_EQ(characterClass(se1, classes[i]), before[i]) << classes[i];
}

// A file whose CR LF pairs and bytes beyond ASCII sit on the edges of the
// blocks it is read in shows the text of the whole file and saves back.
TEST(EditorLoad, BlockEdgesOfTheFileLeaveNoTrace) {
    test::CodepageScope cp(1251);
    EditorHarness h;
    const std::size_t block = TextFileReader::kBlockSize;
    std::string bytes(3 * block + 100, 'x');
    for (std::size_t i = 38; i + 1 < bytes.size(); i += 40)
        bytes.replace(i, 2, "\r\n");
    bytes.replace(block - 1, 2, "\r\n");
    bytes.replace(2 * block - 2, 4, "\xCF\xC8\xD2\xC0");
    bytes.replace(3 * block - 2, 3, "\xFF\r\n");
    ASSERT_EQ(withLineBreaks(bytes, LineBreak::CrLf), bytes);  // CR LF only
    int lines = 1;
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ++lines;

    std::string path = h.dir.write("edges.pcb", bytes);
    h.editor().loadLines(pathToQString(path));
    EXPECT_TRUE(h.se1().utf8Text() == activeCodepage().toUtf8(bytes));
    EXPECT_EQ(h.se1().lines(), lines);
    EXPECT_EQ(h.editor().lineBreak(), LineBreak::CrLf);
    std::string copy = h.dir.file("copy.pcb");
    h.editor().saveLines(pathToQString(copy));
    EXPECT_TRUE(test::readFile(copy) == bytes);
}

}  // namespace
}  // namespace lorvane
