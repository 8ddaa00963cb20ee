#include "namelists/Selection.h"

#include <algorithm>

#include "core/Parallel.h"

namespace lorvane {

bool isAutoSelected(std::string_view name) {
    if (name.empty())
        return true;
    int run = 0;
    for (char c : name) {
        if (c >= '0' && c <= '9') {
            ++run;
        } else if (run <= 3) {
            run = 0;
        }
    }
    return run > 3;
}

void autoSelect(NameList& nets) {
    // The window waits for this after every load: a big board's nets are
    // looked at in pieces side by side.
    constexpr std::size_t kPiece = 16384;
    Entries& entries = nets.entries();
    const std::size_t pieces = (entries.size() + kPiece - 1) / kPiece;
    forEachInParallel(pieces, pieces > 1 ? workerThreads() : 1, [&](std::size_t p) {
        const std::size_t end = std::min(entries.size(), (p + 1) * kPiece);
        for (std::size_t i = p * kPiece; i < end; ++i)
            entries[i].selected = isAutoSelected(entries[i].newName);
    });
}

}  // namespace lorvane
