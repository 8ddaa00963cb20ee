/*
 * Computes one kind of stamp by three routes: RangeHasher from the bytes a reader passes to
 * seen(), stampOf() from a file read in parallel, stampOfBytes() from memory. Each adds up the
 * hashes of 64 KB blocks with wrapping, so blocks may be finished in any order. Block size, seed
 * and summing must stay alike in all three, or stamps of the same content would differ.
 */
#include "core/ContentStamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>

#include "core/Parallel.h"

// Compiled into this file: no library to link, on any platform.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace lorvane {

namespace {

constexpr long long kBlock = RangeHasher::kBlockBytes;

long long roundUp(long long offset) {
    return (offset + kBlock - 1) / kBlock * kBlock;
}

}  // namespace

struct RangeHasher::State {
    State() : xxh(XXH3_createState()) {
        if (!xxh)
            throw std::bad_alloc();
    }
    ~State() { XXH3_freeState(xxh); }
    XXH3_state_t* xxh;
};

// Both ends round up, so a block belongs to the range it starts in. The range 100000 to 200000
// hashes from 131072 to 262144, blocks 2 and 3, and a range starting at 200000 goes on from there.
RangeHasher::RangeHasher(long long from, long long to)
    : m_state(std::make_unique<State>()),
      m_next(roundUp(std::max(from, 0LL))),
      m_end(to < 0 ? LLONG_MAX : roundUp(to)) {}

// Defined here because unique_ptr needs the complete State to delete it.
RangeHasher::~RangeHasher() = default;

void RangeHasher::seen(const fs::InputFile& file, long long offset, const char* data,
                       std::size_t n) {
    // Noted even when the bytes are of no use, since finish() reads through it; the file must live
    // until then.
    m_file = &file;
    long long end = offset + static_cast<long long>(n);
    // Only bytes that carry on where hashing stands count; a gap is read
    // again by finish().
    if (offset > m_next || end <= m_next || m_next >= m_end)
        return;
    // Skips what is already hashed or lies before the first block: with m_next at 131072, data
    // from offset 131000 loses its first 72 bytes.
    long long skip = m_next - offset;
    take(data + skip, static_cast<std::size_t>(std::min(end, m_end) - m_next));
}

// The data must start at m_next and not reach past m_end. A block left incomplete stays open in
// the state for the next call.
void RangeHasher::take(const char* data, std::size_t n) {
    while (n > 0) {
        if (!m_inBlock) {
            XXH3_64bits_reset_withSeed(m_state->xxh, static_cast<XXH64_hash_t>(m_next / kBlock));
            m_inBlock = true;
        }
        long long blockEnd = (m_next / kBlock + 1) * kBlock;
        std::size_t part = static_cast<std::size_t>(
            std::min<long long>(static_cast<long long>(n), blockEnd - m_next));
        XXH3_64bits_update(m_state->xxh, data, part);
        data += part;
        n -= part;
        m_next += static_cast<long long>(part);
        if (m_next == blockEnd)
            endBlock();
    }
}

void RangeHasher::endBlock() {
    m_sum += XXH3_64bits_digest(m_state->xxh);
    m_inBlock = false;
}

std::uint64_t RangeHasher::finish() {
    // If seen() was never called there is no file to read, and the sum stays 0.
    if (m_file && m_next < m_end) {
        fs::Block buffer(256 * 1024);
        while (m_next < m_end) {
            const std::size_t got = m_file->readAt(m_next, buffer.data(), buffer.size());
            // End of file; with an open range m_end is LLONG_MAX and the loop ends here.
            if (got == 0)
                break;
            take(buffer.data(),
                 static_cast<std::size_t>(std::min(static_cast<long long>(got), m_end - m_next)));
        }
    }
    if (m_inBlock)
        endBlock();  // the file ends inside the block
    return m_sum;
}

ContentStamp stampOfBytes(std::string_view bytes) {
    ContentStamp stamp;
    stamp.size = static_cast<long long>(bytes.size());
    // Empty content skips the loop and has hash 0.
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        stamp.hash += XXH3_64bits_withSeed(bytes.data() + at,
                                           std::min<std::size_t>(kBlock, bytes.size() - at),
                                           static_cast<XXH64_hash_t>(at / kBlock));
    }
    return stamp;
}

ContentStamp stampOf(const fs::InputFile& file, unsigned threads) {
    ContentStamp stamp;
    stamp.size = file.size();
    // A whole number of blocks, so no block is split between two chunks.
    constexpr long long kChunk = 4 * kBlock;
    const long long chunks = (stamp.size + kChunk - 1) / kChunk;
    // A few contiguous runs of chunks per thread, each with one buffer.
    const long long runs = std::min<long long>(chunks, threads * 4LL);
    std::atomic<std::uint64_t> sum{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    forEachInParallel(static_cast<std::size_t>(runs), threads, [&](std::size_t run) {
        try {
            fs::Block buffer(kChunk);
            std::uint64_t part = 0;
            // The integer division shares out all chunks without gap or overlap: 10 chunks in 4
            // runs give 0-1, 2-4, 5-6 and 7-9.
            for (long long c = chunks * static_cast<long long>(run) / runs;
                 c < chunks * static_cast<long long>(run + 1) / runs; ++c) {
                std::size_t got = 0;
                // A read may return less than asked for; the chunk is filled first, as a block
                // hashed short would change the sum.
                while (got < static_cast<std::size_t>(kChunk)) {
                    std::size_t n = file.readAt(c * kChunk + static_cast<long long>(got),
                                                buffer.data() + got, kChunk - got);
                    if (n == 0)
                        break;
                    got += n;
                }
                for (std::size_t at = 0; at < got; at += kBlock) {
                    part += XXH3_64bits_withSeed(
                        buffer.data() + at, std::min<std::size_t>(kBlock, got - at),
                        static_cast<XXH64_hash_t>((c * kChunk + static_cast<long long>(at)) /
                                                  kBlock));
                }
            }
            sum += part;
        } catch (...) {
            // Only the first failure is kept, so a single thread writes error; it is rethrown to
            // the caller after the parallel loop.
            if (!failed.exchange(true))
                error = std::current_exception();
        }
    });
    if (error)
        std::rethrow_exception(error);
    stamp.hash = sum;
    return stamp;
}

}  // namespace lorvane
