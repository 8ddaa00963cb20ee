// The rewrite. With no renamings it gives the input back with every line
// ending in LF where the first line end is a lone LF and in CR LF otherwise,
// and nothing after the first Ctrl+Z, worked out here from the line rules
// themselves. A name the scan lists is renamed to a fresh name
// (one that occurs nowhere in the input, whatever the letter case) and back:
// the second rewrite gives what renaming the name to its own spelling gives,
// and that is the plain rewrite when the input spells the name one way only.
// The fresh name must show up after the first rewrite, at least on the line
// the scan took the name from.
//
// The same rewrite from a file, whole or in byte ranges side by side, gives
// what the rewrite in memory gives, and refuses a file with text after its
// Ctrl+Z, naming the line of the mark. Every rewrite is also what rewriting
// each line on its own gives.
//
// The last byte of the input picks the name, the length the code page.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Codepage.h"
#include "core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"

using namespace lorvane;

namespace {

std::string normalised(std::string_view text) {
    text = text.substr(0, text.find('\x1a'));
    std::size_t first = text.find_first_of("\r\n");
    const char* end = first != std::string_view::npos && text[first] == '\n' ? "\n" : "\r\n";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", i);
        if (stop == std::string_view::npos) {
            out.append(text.substr(i));
            out += end;
            break;
        }
        out.append(text.substr(i, stop - i));
        out += end;
        i = stop + 1;
        if (text[stop] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

// The rewrite of the text from a file, whole or in `parts` byte ranges side
// by side: refused for text after the Ctrl+Z, with the line of the mark, and
// otherwise `expected`, what the rewrite in memory gave.
void checkFile(std::string_view text, const Renamings& renamings, std::size_t parts,
               const std::string& expected) {
    static const fuzz::ScratchFile scratch("rewrite");
    const std::string copy = scratch.path() + ".pcb";
    fuzz::writeFile(scratch.path(), text);
    std::string refusal;
    try {
        TextFileWriter out(copy);
        rewriteFile(scratch.path(), out.lines(), renamings, parts);
        out.finish();
    } catch (const FormatError& e) {
        refusal = e.what();
    }
    if (fuzz::textAfterCtrlZ(text)) {
        FUZZ_CHECK(refusal == fuzz::ctrlZRefusal(scratch.path(), text));
    } else {
        FUZZ_CHECK(refusal.empty());
        FUZZ_CHECK(fuzz::readFile(copy) == expected);
    }
}

std::string lineByLine(std::string_view text, const Renamings& renamings) {
    LineReader in = LineReader::fromMemory(text);
    std::string out;
    std::string_view line;
    LongText scratch;
    while (in.next(line)) {
        out += rewriteLine(line, in.quotes(), renamings, scratch);
        out += lineEndBytes(in.lineEnd());
    }
    return out;
}

std::size_t countOf(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t p = text.find(piece); p != std::string_view::npos; p = text.find(piece, p + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int kPages[] = {1250, 1251, 1252};
    setActiveCodepage(kPages[size % 3]);
    const Codepage& cp = activeCodepage();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string plain = rewriteText(text, Renamings());
    FUZZ_CHECK(plain == normalised(text));

    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    struct Pick {
        int group;
        const Entry* entry;
    };
    std::vector<Pick> names;
    for (int g = 0; g < kRewriteGroups; ++g) {
        for (const Entry& e : lists[kRewriteLists[g]].entries())
            names.push_back(Pick{g, &e});
    }
    // Ranges side by side cost threads, many times the rest of a run: one
    // input in 64, by a hash the mutations cannot steer towards them.
    const std::size_t hash = std::hash<std::string_view>()(text);
    const std::size_t parts = hash % 64 == 0 ? 2 + hash / 64 % 3 : 1;
    if (names.empty()) {
        checkFile(text, Renamings(), parts, plain);
        return 0;
    }
    const Pick pick = names[data[size - 1] % names.size()];
    const std::string& a = pick.entry->oldName;

    const std::string upperText = cp.upper(text);
    std::string b;
    for (int n = 0;; ++n) {
        b = "fresh~" + std::to_string(n);
        if (upperText.find(cp.upper(b)) == std::string::npos)
            break;
    }

    Renamings forth, back, same;
    forth.add(pick.group, a, b);
    back.add(pick.group, b, a);
    same.add(pick.group, a, a);
    const std::string renamed = rewriteText(text, forth);
    FUZZ_CHECK(renamed == lineByLine(text, forth));
    FUZZ_CHECK(renamed.find(b) != std::string::npos);
    FUZZ_CHECK(countOf(renamed, "\n") == countOf(plain, "\n"));
    const std::string restored = rewriteText(renamed, back);
    const std::string respelled = rewriteText(text, same);
    FUZZ_CHECK(restored == lineByLine(renamed, back));
    FUZZ_CHECK(restored == respelled);
    // Every spelling of the name in any letter case is that spelling itself.
    if (countOf(upperText, cp.upper(a)) == countOf(text, a))
        FUZZ_CHECK(respelled == plain);
    checkFile(text, forth, parts, renamed);
    return 0;
}
