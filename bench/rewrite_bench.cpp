// The rewrite of a scanned board with N nets renamed ("Save a copy"):
//   lorvane_bench_rewrite FILE N
// prints the milliseconds of the save alone (best of five: the sync of the
// output to disk varies most from run to run). Each round
// starts without an output file, as a save normally does: truncating the
// last round's output would be timed too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "namelists/Save.h"
#include "namelists/Scan.h"

using namespace lorvane;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE N\n", argv[0]);
        return 1;
    }
    std::size_t renames = static_cast<std::size_t>(std::atol(argv[2]));
    NameLists scanned;
    scanFile(argv[1], scanned);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        NameLists lists = scanned;
        NameList& nets = lists[ListKind::Nets];
        std::size_t n = std::min(renames, nets.size());
        for (std::size_t i = 0; i < n; ++i)
            nets[i].newName = "R" + std::to_string(i);
        fs::remove(rewrittenPath(argv[1]));
        auto t = std::chrono::steady_clock::now();
        save(lists, argv[1], SaveMode::Copy);
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
                      .count());
    }
    std::printf("rewrite_ms %.0f\n", best);
    return 0;
}
