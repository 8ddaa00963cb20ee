/*
 * Checks the way of a text from disk to the editor and back: the reader decodes a file block by
 * block into UTF-8 while noting its line break style and content stamp, withLineBreaks puts the
 * noted style back, and writeTextFile replaces the file. Style and stamp describe the whole file,
 * so the tests ask for them after reading to the end. Block sizes are varied because the result
 * must not depend on where a block is cut. Write failures are forced through a fault hook in fs,
 * which is set and emptied around the call.
 */
#include "core/TextFile.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

struct BreakCase {
    const char* name;
    std::string text;
    // Lf or Cr only when every break in the text is of that one kind. Mixed breaks, and a text
    // without a break, give CrLf.
    LineBreak noted;
    std::string saved;  // the text written back with the noted style
};

class TextFileLineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextFileLineBreaks, NotedStyleAndWriteBack) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(noteLineBreak(c.text), c.noted);
    EXPECT_EQ(withLineBreaks(c.text, c.noted), c.saved);
}

// In "a\nb\rc\r\nd\n\re" the breaks are LF, CR, CR LF, LF and CR. CR LF counts as one break but LF
// CR as two, so five breaks are written back as five CR LF pairs, with an empty line between d and
// e.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFileLineBreaks,
    ::testing::Values(BreakCase{"Empty", "", LineBreak::CrLf, ""},
                      BreakCase{"NoBreak", "abc", LineBreak::CrLf, "abc"},
                      BreakCase{"CrLfWithFinalBreak", "a\r\nb\r\n", LineBreak::CrLf, "a\r\nb\r\n"},
                      BreakCase{"CrLfWithoutFinalBreak", "a\r\n\r\nb", LineBreak::CrLf,
                                "a\r\n\r\nb"},
                      BreakCase{"LfOnly", "a\nb\n\n", LineBreak::Lf, "a\nb\n\n"},
                      BreakCase{"CrOnly", "a\rb\r", LineBreak::Cr, "a\rb\r"},
                      BreakCase{"MixedBecomesCrLf", "a\nb\rc\r\nd\n\re", LineBreak::CrLf,
                                "a\r\nb\r\nc\r\nd\r\n\r\ne"},
                      BreakCase{"LfCrIsTwoBreaks", "a\n\rb", LineBreak::CrLf, "a\r\n\r\nb"},
                      BreakCase{"CrLfAndLoneCrAtEnd", "a\r\nb\r", LineBreak::CrLf, "a\r\nb\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, JoinsWithAnyStyle) {
    EXPECT_EQ(withLineBreaks("a\r\nb\nc\r", LineBreak::Lf), "a\nb\nc\n");
    EXPECT_EQ(withLineBreaks("a\r\nb\nc", LineBreak::Cr), "a\rb\rc");
}

// Every byte decodes into the editor's UTF-8 text and encodes back unchanged.
TEST(TextFile, EveryByteSurvivesTheCodePages) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        // A lone CR or LF would make the breaks mixed, and writing back would then change it.
        // Bytes 13 and 10 therefore occur only as the pair added after every sixteenth value,
        // which keeps the noted style CrLf.
        if (b != '\r' && b != '\n')
            bytes += static_cast<char>(b);
        if (b % 16 == 15)
            bytes += "\r\n";
    }
    for (int id : {1250, 1251, 1252}) {
        const Codepage& cp = Codepage::get(id);
        std::string utf8 = cp.toUtf8(bytes);
        std::string back = withLineBreaks(cp.fromUtf8(utf8), noteLineBreak(bytes));
        EXPECT_EQ(back, bytes) << id;
    }
}

// Everything the reader hands out, joined.
std::string readAll(TextFileReader& reader) {
    std::string text;
    // An empty part means the end, so the reader may not return one earlier, even when a block
    // yields no text yet. Each part is appended before the next call, so none has to outlive it.
    for (std::string_view part = reader.next(); !part.empty(); part = reader.next())
        text += part;
    return text;
}

TEST(TextFile, ReadsTheTextAndNotesTheStyle) {
    test::TempDir dir;
    std::string text = "x\xC0\xFF\ny\n";
    const Codepage& cp = Codepage::get(1251);
    TextFileReader reader(dir.write("a.pcb", text), "a.pcb", cp);
    // The hint counts bytes in the file, here 6. The decoded text has 8, since the two Cyrillic
    // letters take two bytes each in UTF-8.
    EXPECT_EQ(reader.sizeHint(), text.size());
    EXPECT_EQ(readAll(reader), "x\u0410\u044F\ny\n");
    EXPECT_EQ(reader.lineBreak(), LineBreak::Lf);
    EXPECT_TRUE(reader.next().empty());  // the end stays the end
}

// Cut into blocks of every size, at every place, a text comes out as the
// whole of it converts and with the style noted on the whole.
TEST(TextFile, BlocksCutAnywhereGiveTheWholeText) {
    const std::string texts[] = {
        "a\r\n\xE9\r\n\r\n\x80\xFFz\r\n",  // CR LF with bytes beyond ASCII
        "\r\xC0\r\r\xC1",                  // CR only
        "\n\xC0\n\n\xC1\n",                // LF only
        "a\nb\r\xC8\r\n\n\r",              // mixed
    };
    test::TempDir dir;
    for (int id : {1250, 1251, 1252}) {
        const Codepage& cp = Codepage::get(id);
        for (const std::string& text : texts) {
            std::string path = dir.write("t.pcb", text);
            // Block size 1 parts every CR from its LF, and the last size holds the whole text with
            // room to spare. In the first text, size 2 cuts after "a\r", so the reader has to
            // carry the CR over to recognise the pair.
            for (std::size_t block = 1; block <= text.size() + 1; ++block) {
                TextFileReader reader(path, "t.pcb", cp, block);
                EXPECT_EQ(readAll(reader), cp.toUtf8(text)) << id << " block " << block;
                EXPECT_EQ(reader.lineBreak(), noteLineBreak(text)) << id << " block " << block;
            }
        }
    }
}

// What was read carries the stamp the file has, and the stamp its
// bytes give a writer, whatever the reader's blocks and the file's size.
TEST(TextFile, TheReadCarriesTheFilesStamp) {
    test::TempDir dir;
    const std::size_t kHashBlock = static_cast<std::size_t>(RangeHasher::kBlockBytes);
    // Sizes on both sides of a hash block's edge: empty, a single byte, exactly one block, one
    // byte more, and three blocks with a partial fourth.
    for (std::size_t size :
         {std::size_t(0), std::size_t(1), kHashBlock, kHashBlock + 1, 3 * kHashBlock + 17}) {
        std::string text(size, 'x');
        // Makes the content vary with position. Values such as 194 decode to more than one UTF-8
        // byte, so a stamp taken over the decoded text instead of the file's bytes would differ.
        for (std::size_t i = 0; i < size; i += 97)
            text[i] = static_cast<char>(i % 251);
        std::string path = dir.write("s.pcb", text);
        for (std::size_t block : {std::size_t(4096), TextFileReader::kBlockSize}) {
            TextFileReader reader(path, "s.pcb", activeCodepage(), block);
            readAll(reader);
            const ContentStamp read = reader.stamp();
            EXPECT_EQ(read, stampOf(fs::InputFile(path))) << size << " block " << block;
            EXPECT_EQ(read, stampOfBytes(text)) << size;
        }
    }
    // The stamp depends on the order of the bytes, not just on which ones occur.
    EXPECT_NE(stampOfBytes("ab"), stampOfBytes("ba"));
}

TEST(TextFile, MissingFileCannotBeOpened) {
    test::TempDir dir;
    // The second path is a folder. POSIX systems let a folder be opened for reading, so the reader
    // has to refuse it itself.
    for (const std::string& missing : {dir.file("none.pcb"), dir.path().string()}) {
        try {
            // The error carries the display name given as second argument, not the path that was
            // tried.
            TextFileReader reader(missing, "C:\\none.pcb", activeCodepage());
            ADD_FAILURE() << missing;
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), "Cannot open file C:\\none.pcb");
        }
    }
}

TEST(TextFile, WritesTheWholeTextAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    // The old content is longer than the new, so overwriting without truncating would leave a
    // tail.
    std::string path = dir.write("a.pcb", "old content that is longer");
    writeTextFile(path, "new\r\n", "a.pcb");
    EXPECT_EQ(test::readFile(path), "new\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

struct FaultCase {
    const char* name;
    fs::Op op;
    const char* error;
};

class TextFileWriteFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TextFileWriteFaults, LeaveTheOldFileAsItWas) {
    const FaultCase& c = GetParam();
    test::TempDir dir;
    std::string path = dir.write("a.pcb", "old");
    // The hook answers true for the operation that is to fail; the others go ahead.
    fs::setFaultHook([&](fs::Op op) { return op == c.op; });
    try {
        writeTextFile(path, "new", "a.pcb");
        // This records the failure without leaving the test, so the hook is still emptied below.
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
    // The hook refers to the local c and is kept outside this test, so it must be gone before the
    // test ends.
    fs::setFaultHook({});
    EXPECT_EQ(test::readFile(path), "old");
    // A count of one shows that the temporary file is removed too when writing, syncing or
    // replacing fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, TextFileWriteFaults,
    ::testing::Values(FaultCase{"Open", fs::Op::Open, "Cannot create file a.pcb"},
                      FaultCase{"Write", fs::Op::Write, "Disk full"},
                      FaultCase{"Sync", fs::Op::Sync, "Disk full"},
                      FaultCase{"Replace", fs::Op::Replace, "File access denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, WriteProtectedFileAndMissingFolderCannotBeCreated) {
    test::TempDir dir;
    std::string path = dir.write("ro.pcb", "old");
    // On POSIX, renaming over a file needs write permission for the folder only, so the writer has
    // to honour the file's own protection separately.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_THROW(
        {
            try {
                writeTextFile(path, "new", "ro.pcb");
            } catch (const IoError& e) {
                EXPECT_STREQ(e.what(), "Cannot create file ro.pcb");
                // Thrown again so that EXPECT_THROW sees the type after the message has been
                // compared.
                throw;
            }
        },
        IoError);
    EXPECT_EQ(test::readFile(path), "old");
    EXPECT_THROW(writeTextFile(dir.file("no/such/folder.pcb"), "x", "f"), IoError);
}

TEST(TextFile, WritesThroughALink) {
    test::TempDir dir;
    std::string real = dir.write("real.pcb", "old");
    std::string link = dir.file("link.pcb");
    if (!test::makeSymlink(real, link))
        GTEST_SKIP() << "no symbolic link can be made here";
    writeTextFile(link, "new", "link.pcb");
    // Replacing the link's own name would leave a regular file here and "old" in the real one.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readFile(real), "new");
}

}  // namespace
}  // namespace lorvane
