#pragma once
// The parts a board places: its pattern lines, each read for the designator,
// the place on the board in one exact length unit, and the side.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"
#include "core/LineReader.h"

namespace lorvane {

// The designator of a pattern line: the name after the first
// `(pattern (patternRef "`, then `") (refDesRef "`, up to its closing quote.
struct PatternLine {
    std::string_view designator;
    std::size_t after = 0;  // just past the designator's closing quote
};
std::optional<PatternLine> findPatternLine(std::string_view line);

// A length in tenths of a picometre: every mil value with up to six decimals
// and every millimetre value with up to ten is a whole number of them, so a
// part on a grid line in one unit lies exactly on it in the other, and no
// rounding moves a part into the next grid cell.
using Length = std::int64_t;
enum class LengthUnit { Mil, Mm };
inline constexpr Length kLengthPerMil = 254'000'000;
inline constexpr Length kLengthPerMm = 10'000'000'000;
// No length read is longer than a kilometre, so sums and doubles of lengths
// stay far from overflow.
inline constexpr Length kMaxLength = 1'000'000 * kLengthPerMm;

// "mil" or "mm", ASCII letter case aside.
std::optional<LengthUnit> parseLengthUnit(std::string_view word);
// A decimal number ("7780", "-0.5", "75.23991", ".5") in `unit`; digits
// past the unit's exact ones are rounded half away from zero (decimals past
// the fifteenth are dropped first). Nothing for any other text, or a length
// beyond kMaxLength.
std::optional<Length> parseLength(std::string_view number, LengthUnit unit);

struct PlacedPart {
    std::string designator;  // as the file writes it
    int line = 0;            // 1-based
    Length x = 0, y = 0;     // board coordinates: y grows upwards
    bool bottom = false;     // "(isFlipped True)" on its line
};
// A big board's parts fill many megabytes at once: their own huge pages
// spare the faults of fresh small ones.
using PlacedParts = std::vector<PlacedPart, BigAllocator<PlacedPart>>;
// The Comps names a board declares, in file order: on a big board as many
// as it places parts, and as many megabytes.
using CompNames = std::vector<std::string, BigAllocator<std::string>>;

// The placed parts in file order. Coordinates carry their unit ("7780mil",
// "75.23991mm", "596.10625 mm") or are bare numbers in the unit the header's
// (fileUnits ...) gives before the first pattern line (mil when it gives
// none). Throws FormatError naming `fileName` and the line for a first line
// without "ACCEL_ASCII", a board that places no part, an unknown file unit,
// a pattern line whose (pt X Y) is missing or does not parse, and a line
// that holds a second pattern. With `comps`, the names the lines declare
// in the Comps list, as a scan finds them, are appended to it in file order:
// on a big board one read for both costs far less than a scan beside it.
PlacedParts readPlacedParts(LineReader& input, std::string_view fileName,
                            CompNames* comps = nullptr);
// The same for a file, read in byte ranges side by side when it is large;
// `parts` (0: chosen by the file's size) changes nothing in the result.
// Throws IoError too.
PlacedParts readPlacedPartsFromFile(const std::string& path, std::size_t parts = 0,
                                    CompNames* comps = nullptr);

}  // namespace lorvane
