// Bulk renaming and pasting on the nets of a scanned board:
//   lorvane_bench_names FILE
// prints the milliseconds of the automatic selection plus a fixed-mask run
// over the selected nets, and of pasting a whole list back.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "namelists/Exchange.h"
#include "namelists/Renaming.h"
#include "namelists/Scan.h"
#include "namelists/Selection.h"

using namespace lorvane;

namespace {
double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    NameLists lists;
    scanFile(argv[1], lists);
    const NameList scanned = lists[ListKind::Nets];
    double rename = 1e300, paste = 1e300;
    std::size_t selected = 0, named = 0;
    // Best of five, each on a fresh copy of the scanned nets.
    for (int round = 0; round < 5; ++round) {
        NameList nets = scanned;
        auto t = std::chrono::steady_clock::now();
        autoSelect(nets);
        std::size_t done = 0;
        try {
            done = renameSelected(nets, kFixedMask).size();
        } catch (const RenamingError&) {
            // A run names at most 20,800 entries; the rest of a larger selection stays empty.
            for (const Entry& e : nets.entries())
                done += e.selected && !e.newName.empty();
        }
        rename = std::min(rename, msSince(t));
        named = done;
        selected = 0;
        for (const Entry& e : nets.entries())
            selected += e.selected;

        // Paste back distinct names, one per entry.
        std::string text;
        for (std::size_t i = 0; i < nets.size(); ++i)
            text += "P" + std::to_string(i) + "\r\n";
        t = std::chrono::steady_clock::now();
        pasteLines(nets, splitPastedLines(text), [](const Message&) { return Answer::Ok; });
        paste = std::min(paste, msSince(t));
    }
    std::size_t total = scanned.size();
    std::printf("nets %zu selected %zu named %zu\nrename_ms %.1f\npaste_ms %.1f\n", total, selected,
                named, rename, paste);
    return 0;
}
