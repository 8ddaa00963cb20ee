// Bulk renaming and pasting:
//   lorvane_bench_names FILE      the nets of a scanned board: the automatic
//                                 selection plus a fixed-mask run over the
//                                 selected nets
//   lorvane_bench_names --paste N pasting a whole list of N distinct names
//                                 back over a list of N nets
// Each prints its milliseconds, best of five.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "namelists/Exchange.h"
#include "namelists/Renaming.h"
#include "namelists/Scan.h"
#include "namelists/Selection.h"

using namespace lorvane;

namespace {

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

int benchRename(const char* path) {
    NameLists lists;
    scanFile(path, lists);
    const NameList scanned = lists[ListKind::Nets];
    double best = 1e300;
    std::size_t selected = 0, named = 0;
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
        best = std::min(best, msSince(t));
        named = done;
        selected = 0;
        for (const Entry& e : nets.entries())
            selected += e.selected;
    }
    std::printf("nets %zu selected %zu named %zu\nrename_ms %.1f\n", scanned.size(), selected,
                named, best);
    return 0;
}

int benchPaste(std::size_t n) {
    // Names as boards spell them, in the order the window lists them.
    NameList nets(ListKind::Nets);
    for (std::size_t i = 0; i < n; ++i)
        nets.append("NET" + std::to_string(1000000 + i), static_cast<int>(i + 1));
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "P" + std::to_string(i) + "\r\n";
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        NameList list = nets;
        auto t = std::chrono::steady_clock::now();
        pasteLines(list, splitPastedLines(text), [](const Message&) { return Answer::Ok; });
        best = std::min(best, msSince(t));
    }
    std::printf("names %zu\npaste_ms %.1f\n", n, best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--paste") == 0)
        return benchPaste(static_cast<std::size_t>(std::atol(argv[2])));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE | --paste N\n", argv[0]);
        return 1;
    }
    return benchRename(argv[1]);
}
