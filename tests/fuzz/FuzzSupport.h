#pragma once
// Shared by the fuzz targets: a failed property aborts, so libFuzzer keeps
// the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/LineReader.h"

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace lorvane::fuzz {

inline std::vector<std::string> linesOf(std::string_view text) {
    auto reader = LineReader::fromMemory(text);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

}  // namespace lorvane::fuzz
