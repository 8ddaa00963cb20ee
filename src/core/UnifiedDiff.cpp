/*
 * Builds the diff in three stages: both texts are cut into lines, the differing runs are
 * collected, and the runs are printed in hunks. The lines are views into the caller's texts, so
 * nothing is copied before the output is put together. The changes come in ascending order without
 * overlap, and the lines between them are equal in both texts. The hunk loop relies on this when
 * it walks forward once and takes its context from the old text alone.
 */
#include "core/UnifiedDiff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lorvane {

namespace {

constexpr std::size_t kContext = 3;

// Each line with its LF, the last one perhaps without.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// Lines [oldFrom, oldTo) of the old text stand as [newFrom, newTo) in the new.
struct Change {
    std::size_t oldFrom, oldTo, newFrom, newTo;
};

std::vector<Change> changesOf(const std::vector<std::string_view>& a,
                              const std::vector<std::string_view>& b) {
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // Tail stops where head ended, so no line is counted twice. For old lines x, x and new line x,
    // head is 1 and tail stays 0, which gives {1, 2, 1, 1}: one line removed.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::vector<Change> changes;
    if (a.size() != b.size()) {
        changes.push_back({head, a.size() - tail, head, b.size() - tail});
        return changes;
    }
    for (std::size_t i = head; i < a.size() - tail; ++i) {
        if (a[i] == b[i])
            continue;
        if (!changes.empty() && changes.back().oldTo == i) {
            ++changes.back().oldTo;
            ++changes.back().newTo;
        } else {
            changes.push_back({i, i + 1, i, i + 1});
        }
    }
    return changes;
}

void addLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n')
        out += "\n\\ No newline at end of file\n";
}

// "-3,4", "-3" for one line, "-2,0" (the line before) for none.
std::string range(char mark, std::size_t from, std::size_t count) {
    std::string text(1, mark);
    text += std::to_string(count == 0 ? from : from + 1);
    if (count != 1)
        text += "," + std::to_string(count);
    return text;
}

}  // namespace

std::string unifiedDiff(std::string_view name, std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = linesOf(before), b = linesOf(after);
    const std::vector<Change> changes = changesOf(a, b);
    if (changes.empty())
        return {};
    std::string out = "--- a/" + std::string(name) + "\n+++ b/" + std::string(name) + "\n";
    for (std::size_t first = 0; first < changes.size();) {
        // Changes whose contexts meet or overlap share a hunk.
        std::size_t last = first;
        // Up to 6 equal lines between two changes are all context. A change ending at 10 and one
        // starting at 16 share a hunk; one starting at 17 gets its own.
        while (last + 1 < changes.size() &&
               changes[last + 1].oldFrom - changes[last].oldTo <= 2 * kContext)
            ++last;
        const Change& head = changes[first];
        const Change& tail = changes[last];
        const std::size_t oldFrom = head.oldFrom - std::min(kContext, head.oldFrom);
        const std::size_t newFrom = head.newFrom - (head.oldFrom - oldFrom);
        const std::size_t oldTo = std::min(a.size(), tail.oldTo + kContext);
        const std::size_t newTo = tail.newTo + (oldTo - tail.oldTo);
        out += "@@ " + range('-', oldFrom, oldTo - oldFrom) + " " +
               range('+', newFrom, newTo - newFrom) + " @@\n";
        std::size_t at = oldFrom;
        for (std::size_t k = first; k <= last; ++k) {
            const Change& c = changes[k];
            for (; at < c.oldFrom; ++at)
                addLine(out, ' ', a[at]);
            for (std::size_t i = c.oldFrom; i < c.oldTo; ++i)
                addLine(out, '-', a[i]);
            for (std::size_t i = c.newFrom; i < c.newTo; ++i)
                addLine(out, '+', b[i]);
            // The position counts old lines only, so it jumps over the removed ones and ignores
            // the added ones.
            at = c.oldTo;
        }
        for (; at < oldTo; ++at)
            addLine(out, ' ', a[at]);
        first = last + 1;
    }
    return out;
}

}  // namespace lorvane
