#pragma once
// The unified diff (as "diff -u" writes it, read by "patch -p1 --binary") of
// a file's text before and after a rewrite that changes lines in place.

#include <string>
#include <string_view>

namespace lorvane {

// The diff of `before` and `after` under the header "--- a/NAME",
// "+++ b/NAME", in hunks of 3 lines of context; empty when the texts are the
// same. Lines are what patch takes them for: each ends at an LF, which it
// keeps, as it keeps a CR before it, so CR LF survives a patch run with
// --binary. A last line without an LF is marked "\ No newline at end of
// file". Where both texts have as many lines, lines are compared one with
// the other; otherwise the lines between the common head and the common
// tail are given as one change, which is still exact, only less minimal.
//
// Written here rather than taken from a library: Debian packages no
// well-kept C++ library that writes unified diffs, and a rewrite that never
// inserts or removes lines needs no general diff algorithm.
std::string unifiedDiff(std::string_view name, std::string_view before, std::string_view after);

}  // namespace lorvane
