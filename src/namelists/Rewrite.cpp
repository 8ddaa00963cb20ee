#include "namelists/Rewrite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/Parallel.h"
#include "core/Text.h"

namespace lorvane {

namespace {

// Groups A to E: nets, components, pad, via and text styles; inside a group
// the keyword of lowest order that occurs in the line counts.
const std::array<KeywordSet, kRewriteGroups>& groupKeywords() {
    static const std::array<KeywordSet, kRewriteGroups> groups = {
        KeywordSet{"(net \"", "netNameRef \""},
        KeywordSet{"(compInst \"", "(node \"", "(refDesRef \"", "(attr \"RefDes\" \""},
        KeywordSet{"padStyleDef \"", "padStyleRef \""},
        KeywordSet{"viaStyleDef \"", "viaStyleRef \""},
        KeywordSet{"textStyleDef \"", "textStyleRef \""},
    };
    return groups;
}

// Rewrites the reader's next line into `out`, ended as the input's first
// line end says; false when the input is over.
bool rewriteNext(LineReader& in, LineWriter& out, const Renamings& renamings, LongText& scratch) {
    std::string_view line;
    if (!in.next(line))
        return false;
    // A line gathered from several blocks is changed where the reader holds
    // it: a long line is not copied once more.
    LongText* gathered = in.gatheredLine();
    out.writeLine(rewriteLine(line, in.quotes(), renamings, gathered ? *gathered : scratch),
                  in.lineEnd());
    return true;
}

// A large file is cut into pieces of about a megabyte, each being the lines
// that start in its byte range. Threads rewrite the pieces into buffers while
// the calling thread writes the finished ones in file order; at most a few
// pieces per thread are held at a time, so memory stays bounded.
constexpr long long kPieceBytes = 1 << 20;
constexpr long long kMaxPieces = 1 << 16;

struct Piece {
    std::string text;
    bool ctrlZ = false;
    bool textAfterCtrlZ = false;
    bool done = false;
    std::exception_ptr error;
};

// The piece of the lines that start in [from, to), `to` < 0 meaning the end.
void rewritePiece(const std::string& path, long long from, long long to, LineEnd end,
                  const Renamings& renamings, Piece& piece) {
    if (to >= 0 && from >= to)
        return;
    LineReader reader(path, from, to);
    std::string_view line;
    LongText scratch;
    const std::string_view lineEnd = lineEndBytes(end);
    piece.text.reserve(static_cast<std::size_t>(to > from ? to - from : kPieceBytes) + 4096);
    while (reader.next(line)) {
        LongText* gathered = reader.gatheredLine();
        piece.text += rewriteLine(line, reader.quotes(), renamings, gathered ? *gathered : scratch);
        piece.text += lineEnd;
    }
    piece.ctrlZ = reader.stoppedAtCtrlZ();
    piece.textAfterCtrlZ = reader.textAfterCtrlZ();
}

// The lines from byte `rest` on, which starts a line, in the pieces of
// `count` equal byte ranges of the file that hold them.
void rewriteInPieces(const std::string& path, long long rest, long long size, std::size_t count,
                     LineEnd end, LineWriter& out, const Renamings& renamings) {
    auto rewriteOne = [&](std::size_t k, Piece& piece) {
        rewritePiece(path, std::max(rest, partStart(size, k, count)), partStart(size, k + 1, count),
                     end, renamings, piece);
    };
    // Writes a finished piece; false when the input ended in it.
    auto write = [&](const Piece& piece) {
        if (piece.error)
            std::rethrow_exception(piece.error);
        out.write(piece.text);
        if (piece.textAfterCtrlZ) {
            // Only a reader from the start can tell the line of the mark.
            LineReader whole(path);
            std::string_view line;
            while (whole.next(line)) {
            }
            refuseTextAfterCtrlZ(whole, path);
        }
        // Text after a Ctrl+Z is not part of the file.
        return !piece.ctrlZ;
    };
    const unsigned threads = workerThreads();
    const std::size_t window = std::size_t(threads) * 2;
    std::vector<Piece> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t written = 0;  // pieces the writer is done with
    bool stop = false;        // the writer needs no further piece
    std::atomic<std::size_t> nextPiece{0};

    auto work = [&] {
        for (;;) {
            std::size_t k = nextPiece.fetch_add(1);
            if (k >= count)
                return;
            Piece* piece;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || k < written + window; });
                if (stop)
                    return;
                piece = &slots[k % window];
            }
            try {
                rewriteOne(k, *piece);
            } catch (...) {
                piece->error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                piece->done = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 0; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (helpers.empty()) {
        // No thread could be started: the pieces one after another.
        for (std::size_t k = 0; k < count; ++k) {
            Piece piece;
            rewriteOne(k, piece);
            if (!write(piece))
                break;
        }
        return;
    }
    auto finishHelpers = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : helpers)
            t.join();
    };
    try {
        for (std::size_t k = 0; k < count; ++k) {
            Piece& piece = slots[k % window];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return piece.done; });
            }
            bool more = write(piece);
            {
                std::lock_guard lock(mutex);
                piece = Piece();
                ++written;
            }
            changed.notify_all();
            if (!more)
                break;
        }
    } catch (...) {
        finishHelpers();
        throw;
    }
    finishHelpers();
}

}  // namespace

std::string_view rewriteLine(std::string_view line, const QuoteCursor& quotes,
                             const Renamings& renamings, LongText& scratch) {
    const auto& groups = groupKeywords();
    const bool inPlace = line.data() == scratch.data();
    bool changed = false;
    for (int g = 0; g < kRewriteGroups; ++g) {
        // Without renamings the group cannot change the line.
        if (renamings.empty(g))
            continue;
        // After a change the quotes are those of the new text.
        std::string_view text = changed ? std::string_view(scratch) : line;
        QuoteCursor q = changed ? QuoteCursor(text) : quotes;
        KeywordSet::Match m = groups[static_cast<std::size_t>(g)].find(text, q);
        if (!m.found())
            continue;
        std::size_t close = q.next(m.nameStart);
        if (close == std::string_view::npos)
            continue;
        std::size_t length = close - m.nameStart;
        if (const std::string* name = renamings.find(g, text.substr(m.nameStart, length))) {
            if (!changed) {
                if (!inPlace)
                    scratch.assign(line);
                changed = true;
            }
            scratch.replace(m.nameStart, length, *name);
        }
    }
    return changed ? std::string_view(scratch) : line;
}

void rewrite(LineReader& in, LineWriter& out, const Renamings& renamings) {
    LongText scratch;
    while (rewriteNext(in, out, renamings, scratch)) {
    }
}

void rewriteFile(const std::string& path, LineWriter& out, const Renamings& renamings,
                 std::size_t parts) {
    long long size, rest;
    LineEnd end;
    {
        // The first line goes alone: its end tells how every line of the
        // copy ends, and a file that is one long line is written straight
        // from the reader, without a piece to hold it once more.
        LineReader reader(path);
        size = reader.size();
        LongText scratch;
        rest = rewriteNext(reader, out, renamings, scratch) ? reader.nextLineStart() : -1;
        if (parts == 0 && workerThreads() > 1)
            parts = static_cast<std::size_t>(std::min(size / kPieceBytes, kMaxPieces));
        if (rest < 0 || parts < 2 || size <= 0) {
            rewrite(reader, out, renamings);
            refuseTextAfterCtrlZ(reader, path);
            return;
        }
        end = reader.lineEnd();
    }
    rewriteInPieces(path, rest, size, parts, end, out, renamings);
}

std::string rewriteText(std::string_view input, const Renamings& renamings) {
    LineReader in = LineReader::fromMemory(input);
    std::string out;
    std::string_view line;
    LongText scratch;
    while (in.next(line)) {
        out += rewriteLine(line, in.quotes(), renamings, scratch);
        out += lineEndBytes(in.lineEnd());
    }
    return out;
}

}  // namespace lorvane
