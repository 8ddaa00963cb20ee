#include "namelists/RenameMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Editing.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// What loading the lists, renaming their entries and saving give, step by
// step: the reference for the save with a map.
MapSaveOutcome throughLists(const std::string& path, const RenameMap& map, SaveMode mode) {
    MapSaveOutcome outcome;
    NameLists lists;
    for (ListKind k : kAllLists)
        lists[k].tag = 2;
    ScanOutcome loaded = loadFile(path, lists);
    if (!loaded.markerFound) {
        outcome.markerFound = false;
        return outcome;
    }
    std::vector<RenameByOldName> items;
    for (const RenameMap::Item& i : map.items)
        items.push_back({i.list, std::string(i.oldName), std::string(i.newName)});
    std::size_t missing = renameByOldNames(lists, items);
    if (missing != std::string::npos) {
        outcome.missing = missing;
        return outcome;
    }
    outcome.save = save(lists, path, mode, loaded.content);
    return outcome;
}

std::string contentOf(const std::string& path) {
    return std::filesystem::exists(path) ? test::readFile(path) : "(none)";
}

RenameMap mapOf(const std::string& text) {
    RenameMap map;
    auto refusal = parseRenameMap(text, map);
    EXPECT_FALSE(refusal) << *refusal;
    return map;
}

TEST(RenameMap, AMapFileIsReadByteForByte) {
    test::TempDir dir;
    const std::string texts[] = {"", "nets\tA\tB\r\nnets\tC\tD",
                                 std::string("nets\tA\0\tB\n", 10) + std::string(300000, 'x')};
    for (const std::string& text : texts)
        EXPECT_EQ(std::string_view(readRenameMapFile(dir.write("m.map", text), "m.map")), text);
    EXPECT_THROW(readRenameMapFile(dir.path().string(), "m.map"), fs::NotAFileError);
}

TEST(RenameMap, AMapParsedInPiecesIsTheMapParsedWhole) {
    // Refusals of each kind at lines anywhere (so at the edges of pieces
    // too), a second new name whose first is in another piece, blank lines
    // and CR LF ends: the items and the refusal stay those of one piece.
    const std::string bad[] = {"nets\tX",       "net\tA\tB",       "compdefs\tC1\tC2",
                               "nets\tA\tB\"C", "nets\tN3\tOTHER", "comps\tU7\tU7\tU8"};
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 400);
        // Half the maps refuse a line; now and then a name gets a second one.
        const int refused = rng() % 2 ? static_cast<int>(rng() % lines) : -1;
        for (int n = 0; n < lines; ++n) {
            if (n == refused) {
                text += bad[rng() % std::size(bad)];
            } else if (rng() % 20 != 0) {  // else a blank line
                const char* list = rng() % 2 ? "nets" : "comps";
                const std::string name = (list[0] == 'n' ? "N" : "U") + std::to_string(n % 50);
                text += std::string(list) + "\t" + name + "\t" + name +
                        (rng() % 400 == 0 ? "_2" : "_1");
            }
            text += rng() % 3 ? "\n" : "\r\n";
        }
        if (rng() % 2)
            text.pop_back();
        RenameMap whole, split;
        const std::optional<std::string> expected = parseRenameMap(text, whole, 1);
        for (std::size_t pieces : {2u, 3u, 7u, 40u}) {
            SCOPED_TRACE(std::to_string(round) + " in " + std::to_string(pieces) + ":\n" + text);
            EXPECT_EQ(parseRenameMap(text, split, pieces), expected);
            if (expected)
                continue;
            ASSERT_EQ(split.items.size(), whole.items.size());
            for (std::size_t i = 0; i < whole.items.size(); ++i) {
                const RenameMap::Item &a = whole.items[i], &b = split.items[i];
                EXPECT_EQ(std::tie(a.list, a.oldName, a.newName, a.line, a.text, a.first),
                          std::tie(b.list, b.oldName, b.newName, b.line, b.text, b.first));
            }
        }
    }
}

TEST(RenameMap, AMapShorterThanItsPiecesIsTheMapParsedWhole) {
    // Several pieces then start at the text's first byte.
    for (std::string_view text : {"nets\tN1\tN2", "comps\tU1\tU2\r\n\nnets\tN1"}) {
        SCOPED_TRACE(text);
        RenameMap whole, split;
        const std::optional<std::string> expected = parseRenameMap(text, whole, 1);
        EXPECT_EQ(parseRenameMap(text, split, 40), expected);
        EXPECT_EQ(split.items.size(), whole.items.size());
    }
}

TEST(RenameMap, SavesWhatTheListsWouldSave) {
    // Names equal but for letter case (beyond ASCII too, in code page
    // 1251), declared more than once, renamed to themselves, in several
    // lists; two boards large enough to be read in parts.
    test::CodepageScope cp(1251);
    const char* names[] = {"gnd", "GND", "Gnd", "vcc", "VCC", "\xE0\xE1", "\xC0\xC1",
                           "U1",  "u1",  "N1",  "n1",  "P1",  "X"};
    const char* lists[] = {"nets", "comps", "pads", "vias", "text"};
    const char* declare[] = {"(net \"", "(compInst \"", "(padStyleDef \"", "(viaStyleDef \"",
                             "(textStyleDef \""};
    const char* refer[] = {"(netNameRef \"", "(node \"", "(padStyleRef \"", "(viaStyleRef \"",
                           "(textStyleRef \""};
    std::mt19937 rng(11);
    test::TempDir dir;
    int missing = 0;
    for (int round = 0; round < 40; ++round) {
        std::string board = "ACCEL_ASCII\r\n";
        while (board.size() < (round % 20 == 0 ? 5u << 20 : 4000u)) {
            const int l = static_cast<int>(rng() % 5);
            board += (rng() % 2 ? declare : refer)[l];
            board += names[rng() % std::size(names)];
            board += "\")\r\n";
        }
        std::string path = dir.write("b.pcb", board);
        std::string mapText;
        for (int n = static_cast<int>(rng() % 6); n >= 0; --n) {
            const int l = static_cast<int>(rng() % 5);
            std::string old = names[rng() % std::size(names)];
            std::string renamed = rng() % 5 == 0 ? old : "R" + std::to_string(rng() % 4);
            mapText += std::string(lists[l]) + "\t" + old + "\t" + renamed + "\n";
        }
        RenameMap map;
        if (parseRenameMap(mapText, map))
            continue;  // an old name given two new names
        for (SaveMode mode : {SaveMode::Copy, SaveMode::Replace}) {
            SCOPED_TRACE(std::to_string(round) + ": " + mapText);
            MapSaveOutcome expected = throughLists(path, map, mode);
            const std::string expectedText =
                contentOf(mode == SaveMode::Copy ? path + ".pcb" : path);
            dir.write("b.pcb", board);
            std::filesystem::remove(path + ".pcb");
            MapSaveOutcome got = saveWithMap(path, map, mode);
            missing += got.missing.has_value();
            EXPECT_EQ(got.missing, expected.missing);
            EXPECT_EQ(got.save.message.text, expected.save.message.text);
            EXPECT_EQ(contentOf(mode == SaveMode::Copy ? path + ".pcb" : path), expectedText);
            dir.write("b.pcb", board);
            std::filesystem::remove(path + ".pcb");
        }
    }
    EXPECT_GT(missing, 0);  // the refusal was tried too
}

TEST(RenameMap, AnEndOfFileMarkEndsTheDeclarationsAsItEndsTheLists) {
    // The mark with text after it (refused unless a name is missing
    // first) and with only line ends after it, in a small board and in the
    // middle of one read in parts; B is declared only after the mark.
    test::TempDir dir;
    std::string filler;
    while (filler.size() < (3u << 20))
        filler += "(pad (netNameRef \"A\"))\r\n";
    for (const std::string& before : {std::string(), filler}) {
        for (const char* after : {"\x1A(net \"B\")\r\n"
                                  "(net \"A\")\r\n",
                                  "\x1A\r\n\x1A"}) {
            const std::string board =
                "ACCEL_ASCII\r\n(net \"A\")\r\n" + before + after + (before.empty() ? "" : filler);
            for (const char* mapText :
                 {"nets\tA\tC\n", "nets\tB\tC\n", "nets\tA\tC\nnets\tB\tD\n"}) {
                for (SaveMode mode : {SaveMode::Copy, SaveMode::Replace}) {
                    SCOPED_TRACE(std::to_string(before.size()) + " " + after + " " + mapText);
                    const std::string path = dir.write("b.pcb", board);
                    std::filesystem::remove(path + ".pcb");
                    const RenameMap map = mapOf(mapText);
                    auto outcomeOf = [&](auto save) {
                        std::string told;
                        try {
                            MapSaveOutcome o = save();
                            told = o.missing ? "missing " + std::to_string(*o.missing)
                                             : o.save.message.text;
                        } catch (const std::exception& e) {
                            told = std::string("thrown: ") + e.what();
                        }
                        told += "\n" + contentOf(path) + "\n" + contentOf(path + ".pcb");
                        dir.write("b.pcb", board);
                        std::filesystem::remove(path + ".pcb");
                        return told;
                    };
                    const std::string expected =
                        outcomeOf([&] { return throughLists(path, map, mode); });
                    EXPECT_EQ(outcomeOf([&] { return saveWithMap(path, map, mode); }), expected);
                }
            }
        }
    }
}

TEST(RenameMap, RefusalsOfTheListsComeBeforeThoseOfTheSave) {
    test::TempDir dir;
    const std::string board = "ACCEL_ASCII\r\n(net \"A\"\r\n(net \"B\"\r\n";
    std::string path = dir.write("b.pcb", board);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // The read-only file would refuse the save; the missing name comes first.
    MapSaveOutcome got = saveWithMap(path, mapOf("nets\tA\tC\nnets\tZ\tY\n"), SaveMode::Replace);
    EXPECT_EQ(got.missing, std::optional<std::size_t>(1));
    EXPECT_THROW(saveWithMap(path, mapOf("nets\tA\tC\n"), SaveMode::Replace), IoError);

    std::string other = dir.write("t.txt", "hello\r\n(net \"A\"\r\n");
    got = saveWithMap(other, mapOf("nets\tZ\tY\n"), SaveMode::Copy);
    EXPECT_FALSE(got.markerFound);
    EXPECT_FALSE(got.missing);
    EXPECT_FALSE(std::filesystem::exists(other + ".pcb"));
    // Also where the names the map gives are there.
    got = saveWithMap(other, mapOf("nets\tA\tY\n"), SaveMode::Copy);
    EXPECT_FALSE(got.markerFound);
    EXPECT_FALSE(std::filesystem::exists(other + ".pcb"));

    try {
        saveWithMap(dir.file("gone.pcb"), mapOf("nets\tA\tC\n"), SaveMode::Copy);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // The empty name's row is that of the sorted list.
    got = saveWithMap(path, mapOf("nets\tB\t\n"), SaveMode::Copy);
    EXPECT_FALSE(got.save.saved());
    EXPECT_EQ(got.save.message.text, "Error in line 2\rEmpty names are not allowed");
    EXPECT_EQ(test::readFile(path), board);
    EXPECT_FALSE(std::filesystem::exists(path + ".pcb"));
}

// Several files renamed with one map: each text is written and synced, and
// its declarations checked, before any takes its file's place.
TEST(RenameMap, StagedTextsAreAllSyncedBeforeAnyReplace) {
    test::TempDir dir;
    const std::string board = "ACCEL_ASCII\r\n(net \"A\"\r\n(pad (netNameRef \"A\"))\r\n";
    const std::string a = dir.write("a.pcb", board);
    const std::string b = dir.write("b.pcb", board);
    const RenameMap map = mapOf("nets\tA\tB\n");
    std::vector<fs::Op> ops;
    fs::setTraceHook([&](fs::Op op, const std::string&, const std::string&) { ops.push_back(op); });
    {
        std::optional<StagedSave> stagedA, stagedB;
        EXPECT_FALSE(stageWithMap(a, map, SaveMode::Replace, stagedA).missing);
        EXPECT_FALSE(stageWithMap(b, map, SaveMode::Replace, stagedB).missing);
        ASSERT_TRUE(stagedA && stagedB);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), fs::Op::Sync), 2);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), fs::Op::Replace), 0);
        EXPECT_EQ(test::readFile(a), board);
        EXPECT_EQ(test::readFile(b), board);

        EXPECT_EQ(stagedA->commit(), Message::info("File \"a.pcb\"\rwas rewritten."));
        EXPECT_EQ(test::readFile(a), "ACCEL_ASCII\r\n(net \"B\"\r\n(pad (netNameRef \"B\"))\r\n");
        EXPECT_EQ(test::readFile(b), board);
    }
    fs::setTraceHook({});
    // Never committed: the text of b went with it.
    EXPECT_EQ(test::readFile(b), board);
    EXPECT_EQ(test::filesIn(dir), 2u);

    // A refusal of the declarations stages nothing.
    std::optional<StagedSave> staged;
    EXPECT_TRUE(stageWithMap(b, mapOf("nets\tZ\tY\n"), SaveMode::Copy, staged).missing);
    EXPECT_FALSE(staged);
    EXPECT_EQ(test::filesIn(dir), 2u);
}

}  // namespace
}  // namespace lorvane
