#pragma once
// Renumbers a board's placed parts by their place: the designators of each
// prefix get the numbers 1, 2, ... in reading order across the board, top
// side first, so that neighbouring parts carry neighbouring numbers.

#include <string>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"
#include "core/Error.h"
#include "namelists/Editing.h"
#include "namelists/NameList.h"
#include "tools/PlacedParts.h"

namespace lorvane {

// How a side is read, as "across-then": the first word is the way along a
// row or a column, the second the way from one row or column to the next.
// RightDown reads rows from the top, each from left to right, as text is
// read; DownRight reads columns from the left, each from the top down. The
// bottom side is read as seen from below, its left being the board's right.
enum class ReadingOrder {
    RightDown,
    LeftDown,
    RightUp,
    LeftUp,
    DownRight,
    DownLeft,
    UpRight,
    UpLeft
};
inline constexpr ReadingOrder kAllReadingOrders[] = {
    ReadingOrder::RightDown, ReadingOrder::LeftDown, ReadingOrder::RightUp, ReadingOrder::LeftUp,
    ReadingOrder::DownRight, ReadingOrder::DownLeft, ReadingOrder::UpRight, ReadingOrder::UpLeft};
// "right-down", "left-down", ..., "up-left".
std::string_view readingOrderName(ReadingOrder order);

enum class BottomNumbering {
    Continue,  // the bottom side goes on with the numbers after the top side's
    Separate   // the bottom side's numbers start at their own first number
};

struct RenumberOptions {
    Length grid = 50 * kLengthPerMil;  // the side of a cell parts are read in
    long long start = 1;
    ReadingOrder order = ReadingOrder::RightDown;
    BottomNumbering bottom = BottomNumbering::Continue;
    long long bottomStart = 101;    // with Separate
    std::vector<std::string> keep;  // designators never renumbered, letter case aside
};

// An option value that makes no sense; the text says what is wrong with it.
class OptionError : public Error {
  public:
    using Error::Error;
};

// The option values as a user writes them; each throws OptionError.
// A grid with its unit: "50mil", "1.27mm", "0.5 mm"; more than zero, at most a metre.
Length parseGrid(std::string_view text);
// A reading order by its name.
ReadingOrder parseReadingOrder(std::string_view text);
// "continue" or "separate".
BottomNumbering parseBottomNumbering(std::string_view text);
// A first number: a whole number from 0 to kMaxStartNumber.
inline constexpr long long kMaxStartNumber = 999'999'999;
long long parseStartNumber(std::string_view text);

enum class LeftAloneReason {
    NoNumber,            // no digits at its end ("PWR/ACC", "*")
    NoPrefix,            // digits only ("1")
    Kept,                // named among the designators to keep
    PlacedMoreThanOnce,  // on several pattern lines (letter case aside)
};
// "no number at its end", "no prefix before its number", "kept",
// "placed more than once".
std::string_view leftAloneReasonText(LeftAloneReason reason);

struct LeftAlone {
    std::string designator;  // as its first pattern line writes it
    std::vector<int> lines;  // its pattern lines
    LeftAloneReason reason;
};

// The parts of one prefix (ASCII letter case aside).
struct PrefixReport {
    std::string prefix;  // as the first part numbered writes it
    int parts = 0;       // renumbered, a new name equal to the old included
    // Numbers passed over, in ascending order: the name is held by a part or
    // a file that is not renumbered, or was given already (when the bottom
    // side starts among the top side's numbers).
    std::vector<long long> skipped;
};

struct Renumbering {
    // Every designator whose name changes, in reading order within its
    // prefix (by new number, but for a bottom side numbered apart), prefixes
    // in order; list is always Comps. Applied in
    // one rewrite (which looks each name up once), swaps and cycles need no
    // intermediate names. One per part on a big board: many megabytes
    // put together at once, on huge pages of their own.
    std::vector<RenameByOldName, BigAllocator<RenameByOldName>> renames;
    std::vector<PrefixReport> prefixes;  // by prefix, ASCII letter case aside
    std::vector<LeftAlone> leftAlone;    // by first line
};

// The renumbering of the placed parts of a board. `designComps` are the
// Comps lists of the design's files (the board's and any other, such as its
// schematic): a number is skipped where the new name would equal, letter
// case aside, the old name of an entry there or of a placed part that is not
// renumbered. Throws OptionError for options that make no sense.
Renumbering renumber(const PlacedParts& parts, const std::vector<const NameList*>& designComps,
                     const RenumberOptions& options);
// The same for the parts these point to, which stay where they are.
Renumbering renumber(const std::vector<const PlacedPart*>& parts,
                     const std::vector<const NameList*>& designComps,
                     const RenumberOptions& options);

}  // namespace lorvane
