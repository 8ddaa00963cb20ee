#pragma once
// What tells one content of a file from another: its size and a hash of its
// bytes. The file is cut into blocks at fixed offsets and each block hashed
// on its own (XXH3, seeded with the block's number), the hashes summed: so
// readers of byte ranges side by side, cut wherever they like, each hash the
// blocks that start in their range, and the sums of any cut agree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/FileSystem.h"
#include "core/Parallel.h"

namespace lorvane {

struct ContentStamp {
    long long size = 0;
    std::uint64_t hash = 0;
    bool operator==(const ContentStamp&) const = default;
};

// Hashes, as the file it observes is read, the blocks that start in
// [from, to) (to < 0: up to the end).
class RangeHasher : public fs::ReadObserver {
  public:
    static constexpr long long kBlockBytes = 64 * 1024;

    RangeHasher(long long from, long long to);
    ~RangeHasher() override;

    void seen(const fs::InputFile& file, long long offset, const char* data,
              std::size_t n) override;
    // Reads, through the file it saw and at the file's offsets (the file's
    // own position stays), whatever its blocks need beyond what was read (a
    // reader stops at a Ctrl+Z, or short of a block's end), and returns
    // their sum. Throws IoError.
    std::uint64_t finish();

  private:
    struct State;
    void take(const char* data, std::size_t n);
    void endBlock();

    std::unique_ptr<State> m_state;
    const fs::InputFile* m_file = nullptr;
    long long m_next;  // the next byte to hash
    long long m_end;   // no byte at or past this one is needed
    std::uint64_t m_sum = 0;
    bool m_inBlock = false;
};

// The stamp of the whole file, read side by side on `threads` at the file's
// offsets (the position of read() stays where it is). Throws IoError.
ContentStamp stampOf(const fs::InputFile& file, unsigned threads = workerThreads());
// The stamp a file holding these bytes has: what a writer leaves on disk.
ContentStamp stampOfBytes(std::string_view bytes);

}  // namespace lorvane
