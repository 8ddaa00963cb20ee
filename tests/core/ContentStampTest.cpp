#include "core/ContentStamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/Error.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// A board of about 1.6 MB, several reads long, whose blocks and lines cut
// each other anywhere.
std::string board(std::size_t lines) {
    std::mt19937 random(7);
    std::string text = "ACCEL_ASCII \"b.pcb\"\r\n";
    for (std::size_t i = 0; i < lines; ++i) {
        text += "(net \"N" + std::to_string(i) + "\" " + std::string(random() % 90, 'x') + "\r\n";
    }
    return text;
}

ContentStamp stampOfFile(const std::string& path) {
    return stampOf(fs::InputFile(path));
}

// The scan's parts hash the blocks that start in their ranges while they
// read; however the file is cut, the sum is the stamp of the whole file,
// a Ctrl+Z that ends the reading early included.
TEST(ContentStamp, TheScanStampsTheFileHoweverItIsCut) {
    test::TempDir dir;
    std::string text = board(30000);
    std::string stopped = text;
    stopped[1000] = 26;
    for (const std::string& content : {text, stopped, std::string(), std::string("ACCEL")}) {
        std::string path = dir.write("b.pcb", content);
        const ContentStamp whole = stampOfFile(path);
        EXPECT_EQ(whole.size, static_cast<long long>(content.size()));
        for (std::size_t parts : {1u, 2u, 3u, 7u, 40u}) {
            SCOPED_TRACE(std::to_string(parts) + " parts of " + std::to_string(content.size()));
            NameLists lists;
            EXPECT_EQ(scanFile(path, lists, parts).content, whole);
        }
    }
}

TEST(ContentStamp, AnyChangedByteChangesIt) {
    test::TempDir dir;
    std::string text = board(4000);
    const ContentStamp before = stampOfFile(dir.write("b.pcb", text));
    for (std::size_t at :
         {std::size_t(0), std::size_t(65535), std::size_t(65536), text.size() - 1}) {
        std::string changed = text;
        changed[at] ^= 1;
        EXPECT_NE(stampOfFile(dir.write("b.pcb", changed)), before) << at;
    }
    // The same blocks in another order.
    std::string swapped = text.substr(65536, 65536) + text.substr(0, 65536) + text.substr(131072);
    EXPECT_NE(stampOfFile(dir.write("b.pcb", swapped)), before);
}

// A file only touched since it was loaded is saved; one whose bytes changed
// (to a text of the same size) is refused with nothing written.
TEST(ContentStamp, ASaveLooksAtTheBytesNotTheTime) {
    test::TempDir dir;
    const std::string text = "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"Z\"\r\n";
    std::string path = dir.write("b.pcb", text);
    for (bool changeBytes : {false, true}) {
        SCOPED_TRACE(changeBytes ? "same size, other bytes" : "touched");
        test::writeFile(path, text);
        NameLists lists;
        std::optional<ContentStamp> loaded = scanFile(path, lists).content;
        lists[ListKind::Nets][0].newName = "B";
        if (changeBytes)
            test::writeFile(path, "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"Y\"\r\n");
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
        if (!changeBytes) {
            EXPECT_TRUE(save(lists, path, SaveMode::Replace, loaded).saved());
            EXPECT_EQ(test::readFile(path), "ACCEL_ASCII\r\n(net \"B\"\r\n(net \"Z\"\r\n");
            continue;
        }
        EXPECT_THROW(save(lists, path, SaveMode::Replace, loaded), IoError);
        EXPECT_EQ(test::readFile(path), "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"Y\"\r\n");
        EXPECT_EQ(test::filesIn(dir), 1u);
    }
}

}  // namespace
}  // namespace lorvane
