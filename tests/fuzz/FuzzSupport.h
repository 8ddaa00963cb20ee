#pragma once
// Shared by the fuzz targets: a failed property aborts, so libFuzzer keeps
// the input that broke it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/LineReader.h"
#include "core/Text.h"

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace lorvane::fuzz {

// A file of this fuzzing process's own in the temporary folder; it and the
// copy a save writes beside it are removed when the process exits.
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& name)
        : m_path((std::filesystem::temp_directory_path() /
                  ("lorvane-fuzz-" + name + "-" + std::to_string(::getpid())))
                     .string()) {}
    ~ScratchFile() {
        std::remove(m_path.c_str());
        std::remove((m_path + ".pcb").c_str());
    }
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

inline void writeFile(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether anything but line ends and further Ctrl+Z bytes follows the first
// Ctrl+Z: text that a copy of the lines would lose.
inline bool textAfterCtrlZ(std::string_view text) {
    std::size_t z = text.find('\x1a');
    return z != std::string_view::npos &&
           text.find_first_not_of(std::string_view("\r\n\x1a", 3), z) != std::string_view::npos;
}

// The refusal of a pass that writes the file at `path`, holding `text`, again
// when text follows its Ctrl+Z; the line of the mark is the reader's (whose
// own target checks it).
inline std::string ctrlZRefusal(const std::string& path, std::string_view text) {
    auto reader = LineReader::fromMemory(text);
    std::string_view line;
    while (reader.next(line)) {
    }
    return "File \"" + fileNamePart(path) +
           "\" has text after the end-of-file mark (Ctrl+Z) in line " +
           std::to_string(reader.ctrlZLine()) + "\rIt would be lost; nothing was written";
}

inline std::vector<std::string> linesOf(std::string_view text) {
    auto reader = LineReader::fromMemory(text);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

}  // namespace lorvane::fuzz
