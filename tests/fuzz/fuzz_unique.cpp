// Unique originalName. A first line without the marker is refused before
// anything is written. Otherwise the output has the input's lines, each
// unchanged except the one right after a compDef line (a line that is not
// itself such a next line): when it holds the originalName key it gains
// exactly the postfix, before the first quote after the key or at its end.
//
// The length of the input picks the postfix.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tools/UniqueNames.h"

using namespace lorvane;

namespace {

constexpr std::string_view kCompDef = "compDef \"";
constexpr std::string_view kOriginalName = "originalName \"";

bool holds(std::string_view line, std::string_view piece) {
    return line.find(piece) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string postfix = {static_cast<char>('A' + size % 26),
                                 static_cast<char>('A' + size / 26 % 26)};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> in = fuzz::linesOf(text);
    std::vector<std::string> out;
    auto reader = LineReader::fromMemory(text);
    UniqueOutcome outcome = insertPostfix(
        reader, [&out](std::string_view line) { out.emplace_back(line); }, postfix);

    if (!in.empty() && !holds(in[0], "ACCEL_ASCII")) {
        FUZZ_CHECK(!outcome.markerFound);
        FUZZ_CHECK(out.empty());
        return 0;
    }
    FUZZ_CHECK(outcome.markerFound);
    FUZZ_CHECK(outcome.lines == static_cast<int>(in.size()));
    FUZZ_CHECK(out.size() == in.size());
    int names = 0;
    bool next = false;  // this line comes right after a compDef line
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string& line = in[i];
        if (next && holds(line, kOriginalName)) {
            std::size_t key = line.find(kOriginalName) + kOriginalName.size();
            std::size_t at = std::min(line.find('"', key), line.size());
            FUZZ_CHECK(out[i] == line.substr(0, at) + postfix + line.substr(at));
            ++names;
        } else {
            FUZZ_CHECK(out[i] == line);
        }
        next = !next && holds(line, kCompDef);
    }
    FUZZ_CHECK(outcome.names == names);
    return 0;
}
