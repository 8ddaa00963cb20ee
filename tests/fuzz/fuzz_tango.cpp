// The Tango conversion: the output has one line per input line from the
// first exact "[" line on (none without such a line), and each line is the
// input line except at distances 2 to 4 of a block: 2 capitalised by the code
// page, 3 that same capitalised pattern, 4 the value read at 3 when the line
// is empty. The length of the input picks one of the three code pages.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Codepage.h"
#include "fuzz/FuzzSupport.h"
#include "tools/TangoConversion.h"

using namespace lorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int kPages[] = {1250, 1251, 1252};
    setActiveCodepage(kPages[size % 3]);
    const Codepage& cp = activeCodepage();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> in = fuzz::linesOf(text);
    std::vector<std::string> out;
    auto reader = LineReader::fromMemory(text);
    convertTango(reader, [&out](std::string_view line) { out.emplace_back(line); });

    std::size_t first = 0;
    while (first < in.size() && in[first] != "[")
        ++first;
    FUZZ_CHECK(out.size() == in.size() - first);

    std::size_t blockStart = first;
    for (std::size_t i = first; i < in.size(); ++i) {
        if (in[i] == "[")
            blockStart = i;
        const std::string& got = out[i - first];
        std::size_t distance = i - blockStart;
        if (distance == 2) {
            FUZZ_CHECK(got == cp.upper(in[i]));
        } else if (distance == 3) {
            FUZZ_CHECK(got == cp.upper(in[i - 1]));
        } else if (distance == 4 && in[i].empty()) {
            FUZZ_CHECK(got == in[i - 1]);
        } else {
            FUZZ_CHECK(got == in[i]);
        }
    }
    return 0;
}
