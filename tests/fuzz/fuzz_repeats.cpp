// The repeat check. Each pattern line with a complete reference (the pattern
// key, the reference key after it, a closing quote after that) is read here
// from the line rules; its reference capitalised by the code page is its key.
// Every repeat entry then names, in ascending order, a line holding the
// pattern key whose key equals the entry's name and an earlier line's key;
// there are as many repeats as such lines minus distinct keys. A first line
// without the marker gives nothing.
//
// The length of the input picks the code page.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Codepage.h"
#include "fuzz/FuzzSupport.h"
#include "tools/RepeatCheck.h"

using namespace lorvane;

namespace {

constexpr std::string_view kPattern = "(pattern (patternRef \"";
constexpr std::string_view kRefDes = "\") (refDesRef \"";

std::optional<std::string> keyOf(std::string_view line, const Codepage& cp) {
    std::size_t b = line.find(kPattern);
    if (b == std::string_view::npos)
        return std::nullopt;
    std::size_t c = line.find(kRefDes, b + kPattern.size());
    if (c == std::string_view::npos)
        return std::nullopt;
    std::size_t start = c + kRefDes.size();
    std::size_t d = line.find('"', start);
    if (d == std::string_view::npos)
        return std::nullopt;
    return cp.upper(line.substr(start, d - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int kPages[] = {1250, 1251, 1252};
    setActiveCodepage(kPages[size % 3]);
    const Codepage& cp = activeCodepage();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> in = fuzz::linesOf(text);
    NameList comps(ListKind::Comps);
    auto reader = LineReader::fromMemory(text);
    RepeatOutcome outcome = findRepeats(reader, comps);

    if (!in.empty() && in[0].find("ACCEL_ASCII") == std::string::npos) {
        FUZZ_CHECK(!outcome.markerFound);
        FUZZ_CHECK(comps.empty());
        return 0;
    }
    FUZZ_CHECK(outcome.markerFound);
    FUZZ_CHECK(outcome.lines == static_cast<int>(in.size()));

    std::vector<std::optional<std::string>> keys;
    std::map<std::string, int> firstLine;
    std::size_t complete = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        keys.push_back(keyOf(in[i], cp));
        if (keys.back()) {
            ++complete;
            firstLine.emplace(*keys.back(), static_cast<int>(i + 1));
        }
    }
    FUZZ_CHECK(comps.size() == complete - firstLine.size());
    FUZZ_CHECK(outcome.repeats == static_cast<int>(comps.size()));
    int last = 0;
    for (const Entry& e : comps.entries()) {
        FUZZ_CHECK(e.line > last && e.line <= static_cast<int>(in.size()));
        last = e.line;
        FUZZ_CHECK(e.newName == e.oldName);
        FUZZ_CHECK(in[static_cast<std::size_t>(e.line - 1)].find(kPattern) != std::string::npos);
        const auto& key = keys[static_cast<std::size_t>(e.line - 1)];
        FUZZ_CHECK(key && *key == e.oldName);
        FUZZ_CHECK(firstLine.at(*key) < e.line);
    }
    return 0;
}
