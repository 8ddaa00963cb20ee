// The renumbering by position of a scanned board, which is what a renumber
// adds to a rename with the same map:
//   lorvane_bench_renumber FILE
// prints the milliseconds of reading the placed parts (with the Comps, as a
// renumber of the board alone reads them), of computing the renumbering on
// one thread and side by side as the CLI does, each the best of five, and
// the count of renames.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "namelists/Scan.h"
#include "tools/Renumber.h"
#include "tools/RenumberNames.h"

using namespace lorvane;

namespace {

template <typename F>
double bestOfFive(F run) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto t = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
                      .count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    try {
        NameLists lists;
        scanFile(argv[1], lists);
        PlacedParts parts;
        CompNames comps;
        double read = bestOfFive([&] {
            comps.clear();
            parts = readPlacedPartsFromFile(argv[1], 0, &comps);
        });
        Renumbering result;
        double compute =
            bestOfFive([&] { result = renumber(parts, {&lists[ListKind::Comps]}, {}); });
        double side = bestOfFive([&] { renumberSideBySide(parts, {}, {}); });
        std::printf("parts %zu\nrenames %zu\nread_ms %.0f\ncompute_ms %.0f\nside_ms %.0f\n",
                    parts.size(), result.renames.size(), read, compute, side);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
