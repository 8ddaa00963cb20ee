// The editor's line rules and its code page step: a text that uses one
// line-break style comes back byte for byte when saved in the style noted on
// reading; rewriting the breaks is idempotent and does not depend on the
// style it started from; the bytes survive the trip through UTF-8.
// Each input checks one of the styles and one of the code pages.
#include <cstdint>

#include "core/Codepage.h"
#include "core/TextFile.h"
#include "fuzz/FuzzSupport.h"

using namespace lorvane;

namespace {

// Which break styles occur: lone CR, lone LF, CR LF.
struct Styles {
    bool cr = false, lf = false, crlf = false;
};

Styles stylesOf(std::string_view t) {
    Styles s;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            s.crlf = true;
            ++i;
        } else if (t[i] == '\r') {
            s.cr = true;
        } else if (t[i] == '\n') {
            s.lf = true;
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length picks the style and the code page checked this time.
    static const LineBreak kStyles[] = {LineBreak::CrLf, LineBreak::Cr, LineBreak::Lf};
    static const int kPages[] = {1250, 1251, 1252};
    const LineBreak style = kStyles[size % 3];
    const Codepage& cp = Codepage::get(kPages[size / 3 % 3]);

    std::string_view text(reinterpret_cast<const char*>(data), size);
    Styles s = stylesOf(text);
    LineBreak noted = noteLineBreak(text);
    int kinds = int(s.cr) + int(s.lf) + int(s.crlf);
    if (kinds == 1)
        FUZZ_CHECK(withLineBreaks(text, noted) == text);

    std::string crlf = withLineBreaks(text, LineBreak::CrLf);
    std::string once = withLineBreaks(text, style);
    FUZZ_CHECK(withLineBreaks(once, style) == once);
    FUZZ_CHECK(withLineBreaks(once, LineBreak::CrLf) == crlf);
    Styles after = stylesOf(crlf);
    FUZZ_CHECK(!after.cr && !after.lf);

    FUZZ_CHECK(cp.fromUtf8(cp.toUtf8(text)) == text);
    return 0;
}
