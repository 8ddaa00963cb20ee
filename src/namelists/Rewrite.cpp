#include "namelists/Rewrite.h"

#include <algorithm>
#include <array>
#include <exception>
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
// line end says, and shows it to `watch` as the first line; false when the
// input is over.
bool rewriteNext(LineReader& in, LineWriter& out, const Renamings& renamings, LongText& scratch,
                 const RewriteWatch* watch) {
    std::string_view line;
    if (!in.next(line))
        return false;
    if (watch) {
        watch->firstLine(line);
        watch->line(line, in.quotes());
    }
    // A line gathered from several blocks is changed where the reader holds
    // it: a long line is not copied once more.
    LongText* gathered = in.gatheredLine();
    out.writeLine(rewriteLine(line, in.quotes(), renamings, gathered ? *gathered : scratch),
                  in.lineEnd());
    return true;
}

// The keywords of the groups that have renamings, and those of the watch:
// a line without any of them is written as it stands.
KeywordSet wantedKeywords(const Renamings& renamings, const RewriteWatch* watch = nullptr) {
    std::vector<std::string_view> wanted;
    for (int g = 0; g < kRewriteGroups; ++g) {
        if (renamings.empty(g))
            continue;
        const KeywordSet& group = groupKeywords()[static_cast<std::size_t>(g)];
        for (int k = 0; k < group.size(); ++k)
            wanted.push_back(group.keyword(k));
    }
    if (watch) {
        for (std::string_view k : watch->keywords) {
            if (std::find(wanted.begin(), wanted.end(), k) == wanted.end())
                wanted.push_back(k);
        }
    }
    return KeywordSet(std::move(wanted));
}

// Appends the reader's lines, rewritten, to `out`, each ended by `lineEnd`
// or, without it, as the input's first line end says; they are shown to
// `watch`. The lines come a block at a time; those that hold no wanted
// keyword, or that the renamings leave as they are, are copied with the
// lines around them.
template <typename Text>
void rewriteRuns(LineReader& in, Text& out, std::optional<LineEnd> lineEnd,
                 const Renamings& renamings, const KeywordSet& wanted, LongText& scratch,
                 const RewriteWatch* watch, const std::function<void(Text&)>& runDone = {}) {
    LineRun run;
    while (in.nextRun(run)) {
        const LineEnd end = lineEnd ? *lineEnd : in.lineEnd();
        const std::string_view ending = lineEndBytes(end);
        const std::string_view text = run.text();
        if (LongText* gathered = in.gatheredLine()) {
            // A long line is changed where the reader holds it, not copied
            // once more.
            if (watch)
                watch->line(text, run.quotes());
            out += rewriteLine(text, run.quotes(), renamings, *gathered);
            out += ending;
        } else {
            const QuoteCursor quotes = run.quotes();
            std::size_t copied = 0;
            for (std::size_t at = wanted.nextEnd(text, quotes, 0); at != std::string_view::npos;) {
                const std::size_t start = run.lineStart(at), stop = run.lineEnd(at);
                const std::string_view line = text.substr(start, stop - start);
                const QuoteCursor lineQuotes = run.quotes(start, stop);
                if (watch)
                    watch->line(line, lineQuotes);
                const std::string_view rewritten =
                    rewriteLine(line, lineQuotes, renamings, scratch);
                if (rewritten.data() != line.data()) {
                    run.copyLines(out, copied, start, end);
                    out += rewritten;
                    out += ending;
                    copied = run.after(stop);
                }
                at = wanted.nextEnd(text, quotes, stop);
            }
            run.copyLines(out, copied, text.size(), end);
        }
        if (runDone)
            runDone(out);
    }
}

// The reader's lines from here on, rewritten into `out` a block at a time.
void rewriteRest(LineReader& in, LineWriter& out, const Renamings& renamings,
                 const RewriteWatch* watch) {
    LongText scratch;
    std::string buffer;
    rewriteRuns<std::string>(in, buffer, std::nullopt, renamings, wantedKeywords(renamings, watch),
                             scratch, watch, [&](std::string& text) {
                                 out.write(text);
                                 text.clear();
                             });
}

// A large file is cut into pieces of about a megabyte, each being the lines
// that start in its byte range. Threads rewrite the pieces into buffers while
// the calling thread writes the finished ones in file order; at most a few
// pieces per thread are held at a time, so memory stays bounded.
constexpr long long kPieceBytes = 1 << 20;
constexpr long long kMaxPieces = 1 << 16;

struct Piece {
    // In memory of its own, on a page boundary: written without a copy, and
    // kept for the next piece, whose pages are then touched already.
    LongText text;
    bool ctrlZ = false;
    bool textAfterCtrlZ = false;
    std::exception_ptr error;

    void reset() {
        // A piece that held a long line gives its room back.
        if (text.capacity() > static_cast<std::size_t>(4 * kPieceBytes))
            LongText().swap(text);
        text.clear();
        ctrlZ = textAfterCtrlZ = false;
        error = nullptr;
    }
};

// The piece of the lines that start in [from, to), `to` < 0 meaning the end.
void rewritePiece(const std::string& path, long long from, long long to, LineEnd end,
                  const Renamings& renamings, const KeywordSet& wanted, const RewriteWatch* watch,
                  Piece& piece) {
    if (to >= 0 && from >= to)
        return;
    LineReader reader(path, from, to);
    LongText scratch;
    piece.text.reserve(static_cast<std::size_t>(to > from ? to - from : kPieceBytes) + 4096);
    rewriteRuns(reader, piece.text, end, renamings, wanted, scratch, watch);
    piece.ctrlZ = reader.stoppedAtCtrlZ();
    piece.textAfterCtrlZ = reader.textAfterCtrlZ();
}

// The lines from byte `rest` on, which starts a line, in the pieces of
// `count` equal byte ranges of the file that hold them.
void rewriteInPieces(const std::string& path, long long rest, long long size, std::size_t count,
                     LineEnd end, LineWriter& out, const Renamings& renamings,
                     const RewriteWatch* watch) {
    const KeywordSet wanted = wantedKeywords(renamings, watch);
    auto rewriteOne = [&](std::size_t k, Piece& piece) {
        rewritePiece(path, std::max(rest, partStart(size, k, count)), partStart(size, k + 1, count),
                     end, renamings, wanted, watch, piece);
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
    std::vector<Piece> slots(std::size_t(threads) * 2);
    forEachInOrder(
        count, threads, slots.size(),
        [&](std::size_t k, std::size_t slot) {
            try {
                rewriteOne(k, slots[slot]);
            } catch (...) {
                slots[slot].error = std::current_exception();
            }
        },
        [&](std::size_t, std::size_t slot) {
            const bool more = write(slots[slot]);
            slots[slot].reset();
            return more;
        });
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
        if (const auto name = renamings.find(g, text.substr(m.nameStart, length))) {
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
    rewriteRest(in, out, renamings, nullptr);
}

void rewriteFile(const std::string& path, LineWriter& out, const Renamings& renamings,
                 std::size_t parts, const RewriteWatch* watch) {
    long long size, rest;
    LineEnd end;
    {
        // The first line goes alone: its end tells how every line of the
        // copy ends, and a file that is one long line is written straight
        // from the reader, without a piece to hold it once more.
        LineReader reader(path);
        size = reader.size();
        LongText scratch;
        rest = rewriteNext(reader, out, renamings, scratch, watch) ? reader.nextLineStart() : -1;
        if (parts == 0 && workerThreads() > 1)
            parts = static_cast<std::size_t>(std::min(size / kPieceBytes, kMaxPieces));
        if (rest < 0 || parts < 2 || size <= 0) {
            rewriteRest(reader, out, renamings, watch);
            refuseTextAfterCtrlZ(reader, path);
            return;
        }
        end = reader.lineEnd();
    }
    rewriteInPieces(path, rest, size, parts, end, out, renamings, watch);
}

std::string rewriteText(std::string_view input, const Renamings& renamings) {
    LineReader in = LineReader::fromMemory(input);
    std::string out;
    LongText scratch;
    rewriteRuns(in, out, std::nullopt, renamings, wantedKeywords(renamings), scratch, nullptr);
    return out;
}

}  // namespace lorvane
