// The line reader: lines never hold a CR or Ctrl+Z, nothing after Ctrl+Z is
// read, and writing the lines with CR LF and reading them again gives the
// same lines.
#include <cstdint>

#include "fuzz/FuzzSupport.h"

using namespace lorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = fuzz::linesOf(text);
    std::string joined;
    std::size_t total = 0;
    for (const auto& l : lines) {
        FUZZ_CHECK(l.find('\r') == std::string::npos);
        FUZZ_CHECK(l.find('\x1a') == std::string::npos);
        total += l.size();
        joined += l;
        joined += "\r\n";
    }
    std::size_t stop = text.find('\x1a');
    std::string_view kept = text.substr(0, stop);
    FUZZ_CHECK(total <= kept.size());
    // The bytes of the lines are the kept input minus its line ends.
    std::string expected;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '\r') {
            if (i + 1 < kept.size() && kept[i + 1] == '\n')
                ++i;
            continue;
        }
        expected += kept[i];
    }
    std::string got;
    for (const auto& l : lines)
        got += l;
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(fuzz::linesOf(joined) == lines);
    return 0;
}
