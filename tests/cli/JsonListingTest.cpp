// The JSON listings of scan and repeats, read back as a script would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Codepage.h"
#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

std::string fromBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        value = value << 6 | static_cast<unsigned>(digits.find(c));
        if ((bits += 6) >= 8)
            bytes += static_cast<char>(value >> (bits -= 8) & 0xFF);
    }
    return bytes;
}

// The JSON listing as the lines of the tsv one: LIST<TAB>LINE<TAB>NAME,
// each name's bytes from "bytes" where given, else from its text.
std::string asTsv(const std::string& json, int codepage) {
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(doc["codepage"], codepage);
    std::string tsv;
    for (const auto& [list, entries] : doc["lists"].items()) {
        for (const auto& e : entries) {
            EXPECT_EQ(e["list"], list);
            const std::string name =
                e.contains("bytes")
                    ? fromBase64(e["bytes"])
                    : Codepage::get(codepage).fromUtf8(e["name"].get<std::string>());
            tsv += list + "\t" + std::to_string(e["line"].get<int>()) + "\t" + name + "\n";
        }
    }
    return tsv;
}

TEST(CliJsonListing, NamesThatDoNotRoundTripCarryTheirBytes) {
    test::TempDir dir;
    // A letter beyond ASCII, a byte 1252 leaves undefined, a C0 control.
    std::string file = dir.write(
        "b.pcb",
        "ACCEL_ASCII \"b\"\r\n(net \"caf\xE9\"\r\n(net \"x\x81y\"\r\n(compInst \"U\x01\"\r\n");
    auto r = runCli({"scan", "--codepage", "1252", "--format", "json", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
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
        ASSERT_EQ(json.exitCode, tsv.exitCode) << f;
        if (tsv.exitCode == 0) {
            EXPECT_TRUE(asTsv(json.out, 1252) == tsv.out) << f;
        }
        auto repeats = runCli({"repeats", "--codepage", "1252", "--format", "json", f});
        auto repeatsTsv = runCli({"repeats", "--codepage", "1252", f});
        ASSERT_EQ(repeats.exitCode, repeatsTsv.exitCode) << f;
        if (repeatsTsv.exitCode == 0) {
            std::string lines;
            if (repeatsTsv.out != "No repetitions\n") {
                std::size_t at = 0;
                while (at < repeatsTsv.out.size()) {
                    std::size_t end = repeatsTsv.out.find('\n', at) + 1;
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
    EXPECT_EQ(r.out,
              "{\"file\":" + nlohmann::json(file).dump() +
                  ",\"codepage\":1252,\"lists\":{\"comps\":["
                  "{\"list\":\"comps\",\"line\":3,\"name\":\"R1\"},"
                  "{\"list\":\"comps\",\"line\":5,\"name\":\"R\xC2\x81\",\"bytes\":\"UoE=\"}]}}\n");
    EXPECT_EQ(runCli({"repeats", "--codepage", "1252", file}).out, "3\tR1\n5\tR\x81\n");
}

TEST(CliJsonListing, AnUnknownFormatIsAUsageError) {
    for (const char* command : {"scan", "repeats"}) {
        auto r = runCli({command, "--format", "xml", test::fixture("rewrite/board.pcb")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "unknown format xml (tsv or json)\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace lorvane
