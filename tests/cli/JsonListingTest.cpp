// The JSON listings of scan and repeats, read back as a script would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "core/Codepage.h"
#include "namelists/LoadedDesign.h"
#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

// Decodes base64 by shifting in six bits per digit and taking a byte off the top once eight are
// there. For VQE= the digits are 21, 16 and 4: after Q, 1360 >> 4 gives 0x55, and after E the low
// byte of 87044 >> 2 gives 0x01. The text must hold base64 digits and padding alone, as find has
// no answer for other characters.
std::string fromBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        value = value << 6 | static_cast<unsigned>(digits.find(c));
        // bits is lowered within the shift, so it then counts the bits still waiting. Older bits
        // stay in value, and the mask cuts them off.
        if ((bits += 6) >= 8)
            bytes += static_cast<char>(value >> (bits -= 8) & 0xFF);
    }
    return bytes;
}

// The JSON listing as the lines of the tsv one: LIST<TAB>LINE<TAB>NAME,
// each name's bytes from "bytes" where given, else from its text.
std::string asTsv(const std::string& json, int codepage) {
    // ordered_json keeps the keys as they stand in the text, so the lists come out in the order of
    // the listing. The plain json type would sort them by name.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(doc["codepage"], codepage);
    std::string tsv;
    for (const auto& [list, entries] : doc["lists"].items()) {
        for (const auto& e : entries) {
            EXPECT_EQ(e["list"], list);
            // Where bytes is given it wins over the name, since it holds the exact bytes with no
            // code page involved.
            const std::string name =
                e.contains("bytes")
                    ? fromBase64(e["bytes"])
                    : Codepage::get(codepage).fromUtf8(e["name"].get<std::string>());
            tsv += list + "\t" + std::to_string(e["line"].get<int>()) + "\t" + name + "\n";
        }
    }
    return tsv;
}

// Encodes three bytes at a time as four digits, filling a short last group with zero bits. The
// bytes 55 01 make 0x550100, whose digits are 21, 16 and 4, or VQE, and one = completes the group.
std::string toBase64(std::string_view bytes) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The number of real bytes in this group, 1 to 3. They need n + 1 digits, which is why the
        // loop below pads from k = n + 1 on.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        for (std::size_t k = 0; k < 3; ++k)
            value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= n ? digits[value >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// The listing made the plain way, the reference the CLI's is held to: the
// file loaded into lists as the window loads it, each entry one library
// object, the whole dumped by the library.
std::string referenceListing(const std::string& file, int codepage) {
    const Codepage& page = Codepage::get(codepage);
    LoadedDesign design;
    for (ListKind kind : kAllLists)
        design.lists()[kind].tag = 2;
    EXPECT_TRUE(design.load(file, false).markerFound) << file;
    // Made as an object, and each list as an array, because a default value would be null and an
    // empty list has to be printed as [].
    nlohmann::ordered_json lists = nlohmann::ordered_json::object();
    for (ListKind kind : kAllLists) {
        const std::string id(listId(kind));
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const Entry& e : design.lists()[kind].entries()) {
            // The order of the keys counts, as the result is compared byte for byte. bytes, when
            // needed, is added after these three.
            nlohmann::ordered_json entry = {
                {"list", id}, {"line", e.line}, {"name", page.toUtf8(e.oldName)}};
            // The test is on the decoded character, not the byte: 0x81 is the control U+0081 in
            // code page 1252 but a letter in 1251, so the same name may carry its bytes in one
            // listing and not in the other.
            const bool control = std::any_of(e.oldName.begin(), e.oldName.end(), [&](char b) {
                const char32_t ch = page.toUnicode(static_cast<unsigned char>(b));
                return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
            });
            if (control)
                entry["bytes"] = toBase64(e.oldName);
            entries.push_back(std::move(entry));
        }
        lists[id] = std::move(entries);
    }
    const nlohmann::ordered_json doc = {{"file", file}, {"codepage", codepage}, {"lists", lists}};
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

TEST(CliJsonListing, IsTheReferenceListingByteForByte) {
    using namespace std::string_literals;
    // Random names from a pool that holds duplicates, names equal but for
    // letter case, bytes beyond ASCII and control bytes; enough of them
    // for the lists to be merged in several pieces on several threads.
    std::mt19937 rng(11);
    // The generator above has a fixed seed, so a failure comes back on the next run with the same
    // names.
    const char* pool[] = {"GND",     "gnd",      "NET\xE9", "x\x81y",   "U\x01", "",  "A\\",
                          "a/b\x7F", "\x98\xC0", "N\x1F",   "\xFF\xFE", "R1",    "r1"};
    const char* keywords[] = {"(net \"", "(compInst \"", "(padStyleDef \"", "(compDef \""};
    std::string many = "ACCEL_ASCII \"many.pcb\"\r\n";
    for (int i = 0; i < 100000; ++i) {
        many += keywords[rng() % std::size(keywords)];
        // About three names in four are N0 to N19999, which repeat often over 100000 lines; the
        // rest come from the pool.
        many += rng() % 4 ? "N" + std::to_string(rng() % 20000) : pool[rng() % std::size(pool)];
        many += "\"\r\n";
    }
    // Every byte a name can hold (all but the quote and the line ends),
    // alone and between letters: the names that need no escape take
    // another road to the listing than the others.
    std::string everyByte = "ACCEL_ASCII\n";
    // 253 of the 256 values remain, each used in a net and in a component, which makes 506 names.
    for (int b = 0; b < 256; ++b) {
        if (b == '"' || b == '\r' || b == '\n')
            continue;
        // Built from a count and a character, so that the zero byte gives a string of length one
        // and not an empty one.
        const std::string byte(1, static_cast<char>(b));
        everyByte += "(net \"" + byte + "\"\n(compInst \"a" + byte + "z\"\n";
    }
    // The text is a std::string because one case holds a zero byte inside a name; its literal has
    // the s suffix, which keeps what follows that byte.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"every list",
         "ACCEL_ASCII \"b\"\r\n(net \"N1\"\r\n(compInst \"U1\"\r\n(compDef \"CD\"\r\n"
         "(patternDefExtended \"PD\"\r\n(padStyleDef \"P\"\r\n(viaStyleDef \"V\"\r\n"
         "(textStyleDef \"T\"\r\n"},
        {"odd bytes",
         "ACCEL_ASCII\n(net \"caf\xE9\"\n(net \"x\x81y\x8D\x90\x98\"\n(net \"U\x01\tZ\"\n"
         "(net \"q\\\"\n(net \"\"\n(net \"del\x7F\"\n(textStyleDef \"\xC0\xFF\"\n"
         "(net \"N\0L\"\n"s},
        {"duplicates",
         "ACCEL_ASCII\r\n(net \"b\"\r\n(net \"A\"\r\n(net \"a\"\r\n(net \"B\"\r\n"
         "(net \"A\"\r\n(compInst \"A\"\r\n(net \"a\") (net \"c\")\r\n"},
        {"empty lists", "ACCEL_ASCII \"b\"\r\n(pcbDesign \"b\"\r\n(net \"open\r\n"},
        {"marker only", "ACCEL_ASCII"},
        {"many", many},
        {"every byte", everyByte},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the path in the listing stays the same while the
        // content changes.
        const std::string file = dir.write("board.pcb", c.text);
        // The same bytes decode differently in the three pages, which changes both the names and
        // which entries carry bytes.
        for (int codepage : {1250, 1251, 1252}) {
            auto r =
                runCli({"scan", "--codepage", std::to_string(codepage), "--format", "json", file});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == referenceListing(file, codepage)) << c.name << ", " << codepage;
        }
    }
}

TEST(CliJsonListing, FailsAsTheTsvListingDoes) {
    test::TempDir dir;
    // A path with no file, a text without the ACCEL_ASCII marker, and a folder.
    const std::string files[] = {dir.file("missing.pcb"), dir.write("t.txt", "hello\r\n"),
                                 dir.path().string()};
    for (const std::string& f : files) {
        auto json = runCli({"scan", "--format", "json", f});
        auto tsv = runCli({"scan", f});
        // Checked first, since two runs that both succeeded would satisfy the comparison of exit
        // codes.
        EXPECT_NE(tsv.exitCode, 0) << f;
        EXPECT_EQ(json.exitCode, tsv.exitCode) << f;
        EXPECT_EQ(json.err, tsv.err) << f;
        // A failed scan must not leave the beginning of a JSON document on stdout.
        EXPECT_EQ(json.out, "") << f;
    }
}

TEST(CliJsonListing, NamesThatDoNotRoundTripCarryTheirBytes) {
    test::TempDir dir;
    // A letter beyond ASCII, a byte 1252 leaves undefined, a C0 control.
    std::string file = dir.write(
        "b.pcb",
        "ACCEL_ASCII \"b\"\r\n(net \"caf\xE9\"\r\n(net \"x\x81y\"\r\n(compInst \"U\x01\"\r\n");
    auto r = runCli({"scan", "--codepage", "1252", "--format", "json", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The E9 name needs no bytes, as 1252 has a letter for it. The other two decode to control
    // characters and carry theirs: eIF5 is 78 81 79 and VQE= is 55 01. The lists without entries
    // are still there, as empty arrays.
    EXPECT_EQ(r.out,
              "{\"file\":" + nlohmann::json(file).dump() +
                  ",\"codepage\":1252,\"lists\":{\"nets\":["
                  "{\"list\":\"nets\",\"line\":2,\"name\":\"caf\xC3\xA9\"},"
                  "{\"list\":\"nets\",\"line\":3,\"name\":\"x\xC2\x81y\",\"bytes\":\"eIF5\"}],"
                  "\"comps\":[{\"list\":\"comps\",\"line\":4,\"name\":\"U\\u0001\","
                  "\"bytes\":\"VQE=\"}],"
                  "\"compdefs\":[],\"patterndefs\":[],\"pads\":[],\"vias\":[],\"text\":[]}}\n");
    // The same bytes are other letters in another code page.
    r = runCli({"scan", "--codepage", "1251", "--format", "json", file});
    // E9 is U+0439 in 1251, which is D0 B9 in UTF-8.
    EXPECT_NE(r.out.find("\"name\":\"caf\xD0\xB9\""), std::string::npos) << r.out;
    EXPECT_EQ(asTsv(r.out, 1251), runCli({"scan", "--codepage", "1251", file}).out);
}

TEST(CliJsonListing, ReadBackItGivesTheEntriesOfTheTsvListing) {
    std::vector<std::string> files = {test::fixture("rewrite/board.pcb")};
    for (const std::string& f : test::corpusFiles("pcad")) {
        if (f.ends_with(".sch") || f.ends_with(".pcb") || f.ends_with(".PCB"))
            files.push_back(f);
    }
    for (const std::string& f : files) {
        auto json = runCli({"scan", "--codepage", "1252", "--format", "json", f});
        auto tsv = runCli({"scan", "--codepage", "1252", f});
        // A file that scan refuses still has to be refused alike in both formats; the contents are
        // compared where both succeed.
        ASSERT_EQ(json.exitCode, tsv.exitCode) << f;
        if (tsv.exitCode == 0) {
            EXPECT_TRUE(asTsv(json.out, 1252) == tsv.out) << f;
        }
        auto repeats = runCli({"repeats", "--codepage", "1252", "--format", "json", f});
        auto repeatsTsv = runCli({"repeats", "--codepage", "1252", f});
        ASSERT_EQ(repeats.exitCode, repeatsTsv.exitCode) << f;
        if (repeatsTsv.exitCode == 0) {
            std::string lines;
            // This sentence stands for an empty result in the tsv form and is no entry. The JSON
            // form then has no entries, so lines stays empty.
            if (repeatsTsv.out != "No repetitions\n") {
                std::size_t at = 0;
                while (at < repeatsTsv.out.size()) {
                    std::size_t end = repeatsTsv.out.find('\n', at) + 1;
                    // The tsv form of repeats has no list column. Putting comps in front turns 3,
                    // R1 into the three columns that asTsv builds; the substring keeps its line
                    // feed.
                    lines += "comps\t" + repeatsTsv.out.substr(at, end - at);
                    at = end;
                }
            }
            EXPECT_EQ(asTsv(repeats.out, 1252), lines) << f;
        }
    }
}

TEST(CliJsonListing, RepeatsListsEveryRepeatedPlacement) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb",
                                 "ACCEL_ASCII\r\n"
                                 "(pattern (patternRef \"P\") (refDesRef \"R1\") (pt 0 0))\r\n"
                                 "(pattern (patternRef \"P\") (refDesRef \"r1\") (pt 0 0))\r\n"
                                 "(pattern (patternRef \"P\") (refDesRef \"R\x81\") (pt 0 0))\r\n"
                                 "(pattern (patternRef \"P\") (refDesRef \"R\x81\") (pt 0 0))\r\n");
    auto r = runCli({"repeats", "--codepage", "1252", "--format", "json", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Unlike scan, repeats prints the comps list alone. UoE= stands for the bytes 52 81.
    EXPECT_EQ(r.out,
              "{\"file\":" + nlohmann::json(file).dump() +
                  ",\"codepage\":1252,\"lists\":{\"comps\":["
                  "{\"list\":\"comps\",\"line\":3,\"name\":\"R1\"},"
                  "{\"list\":\"comps\",\"line\":5,\"name\":\"R\xC2\x81\",\"bytes\":\"UoE=\"}]}}\n");
    EXPECT_EQ(runCli({"repeats", "--codepage", "1252", file}).out, "3\tR1\n5\tR\x81\n");
}

TEST(CliJsonListing, AnUnknownFormatIsAUsageError) {
    for (const char* command : {"scan", "repeats"}) {
        // The file is a good one, so the format is the one thing wrong with the call. The exit
        // code is 1, not the code of an unreadable file.
        auto r = runCli({command, "--format", "xml", test::fixture("rewrite/board.pcb")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "unknown format xml (tsv or json)\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace lorvane
