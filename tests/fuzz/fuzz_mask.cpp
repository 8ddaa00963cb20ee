// The rename-mask formatter: it either refuses the mask with the renaming
// error or returns a name, and reads nothing beyond the mask or the prefix
// (each is handed over in a heap block of exactly its size, so ASan sees any
// read past it). A name begins with the mask's text before its first "%", a
// mask without "%" formats to itself, and no directive makes a name longer
// than its width limit allows.
//
// Input: 4 bytes counter, 1 byte prefix length (up to 8), the prefix, the mask.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "namelists/MaskFormat.h"

using namespace lorvane;

namespace {

// An exact-size heap copy; the view ends at the end of the block.
struct HeapText {
    explicit HeapText(const std::uint8_t* bytes, std::size_t n) : block(new char[n]), size(n) {
        if (n)
            std::memcpy(block.get(), bytes, n);
    }
    std::string_view view() const { return {block.get(), size}; }
    std::unique_ptr<char[]> block;
    std::size_t size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    std::int32_t counter;
    std::memcpy(&counter, data, 4);
    std::size_t prefixSize = std::min<std::size_t>(data[4] % 9, size - 5);
    HeapText prefix(data + 5, prefixSize);
    HeapText mask(data + 5 + prefixSize, size - 5 - prefixSize);
    std::string_view m = mask.view();

    std::string name;
    try {
        name = formatMask(m, prefix.view(), counter);
    } catch (const RenamingError&) {
        return 0;
    } catch (...) {
        FUZZ_CHECK(!"the formatter may only throw the renaming error");
    }
    std::size_t percent = m.find('%');
    if (percent == std::string_view::npos) {
        FUZZ_CHECK(name == m);
        return 0;
    }
    FUZZ_CHECK(name.compare(0, percent, m.substr(0, percent)) == 0);
    // Each directive takes at least two bytes of the mask and yields at most
    // its width, the prefix or a number of 11 characters.
    std::size_t widest = std::max<std::size_t>({kMaxMaskWidth, prefixSize, 11});
    FUZZ_CHECK(name.size() <= m.size() + (m.size() / 2) * widest);
    return 0;
}
