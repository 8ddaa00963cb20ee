// The clipboard line splitter: no line holds CR, LF or NUL and every line
// lies inside the text; the lines joined with CR LF split into the same
// lines again; and that join is the text up to its first NUL with each line
// end (CR LF, CR or LF) written as CR LF and one added after a last line that
// had none.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "namelists/Exchange.h"

using namespace lorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines = splitPastedLines(text);

    std::string joined;
    for (std::string_view line : lines) {
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
        FUZZ_CHECK(line.data() >= text.data() && line.data() + line.size() <= text.data() + size);
        joined += line;
        joined += "\r\n";
    }
    std::vector<std::string_view> again = splitPastedLines(joined);
    FUZZ_CHECK(again == lines);

    std::string_view kept = text.substr(0, text.find('\0'));
    std::string normal;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '\r' || kept[i] == '\n') {
            if (kept[i] == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n')
                ++i;
            normal += "\r\n";
        } else {
            normal += kept[i];
        }
    }
    if (!normal.empty() && normal.back() != '\n')
        normal += "\r\n";
    FUZZ_CHECK(joined == normal);
    return 0;
}
