#include "tools/Renumber.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/Codepage.h"
#include "core/Text.h"

namespace lorvane {

namespace {

constexpr Length kMaxGrid = 1000 * kLengthPerMm;

constexpr std::string_view kOrderNames[] = {"right-down", "left-down", "right-up", "left-up",
                                            "down-right", "down-left", "up-right", "up-left"};

std::string quotedValue(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// floor(a / b) for b > 0.
Length floorDiv(Length a, Length b) {
    Length q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// floor(v / grid + 1/2): the cell whose middle lies nearest, a part halfway
// between two going to the higher one. Exact, since lengths are whole numbers.
Length cellOf(Length v, Length grid) {
    return floorDiv(2 * v + grid, 2 * grid);
}

// Where a part comes in its side's reading: first by the row or column it
// lies in, then by its cell along that row or column.
struct Reading {
    Length major, minor;
};

Reading readingOf(const PlacedPart& part, const RenumberOptions& options) {
    Length row = cellOf(-part.y, options.grid);                            // top row first
    Length column = cellOf(part.bottom ? -part.x : part.x, options.grid);  // as seen
    switch (options.order) {
        case ReadingOrder::RightDown:
            return {row, column};
        case ReadingOrder::LeftDown:
            return {row, -column};
        case ReadingOrder::RightUp:
            return {-row, column};
        case ReadingOrder::LeftUp:
            return {-row, -column};
        case ReadingOrder::DownRight:
            return {column, row};
        case ReadingOrder::DownLeft:
            return {-column, row};
        case ReadingOrder::UpRight:
            return {column, -row};
        case ReadingOrder::UpLeft:
            return {-column, -row};
    }
    return {row, column};
}

// The parts of one prefix.
struct Group {
    long long next = 0;
    long long nextBottom = 0;
    std::vector<RenameByOldName> renames;
    PrefixReport report;
};

// A part that is renumbered.
struct Candidate {
    const PlacedPart* part;
    std::string_view prefix;
    std::string_view number;  // its digits without leading zeros
    Group* group;
    Reading reading;
};

bool readsBefore(const Candidate& a, const Candidate& b) {
    if (a.part->bottom != b.part->bottom)
        return !a.part->bottom;
    if (a.reading.major != b.reading.major)
        return a.reading.major < b.reading.major;
    if (a.reading.minor != b.reading.minor)
        return a.reading.minor < b.reading.minor;
    // The same cell: by old number, then by anything that tells them apart.
    if (a.number.size() != b.number.size())
        return a.number.size() < b.number.size();
    if (a.number != b.number)
        return a.number < b.number;
    if (a.part->designator != b.part->designator)
        return a.part->designator < b.part->designator;
    return a.part->line < b.part->line;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void checkOptions(const RenumberOptions& options) {
    if (options.grid <= 0 || options.grid > kMaxGrid)
        throw OptionError("the grid must be more than zero and at most 1000mm");
    for (long long start : {options.start, options.bottomStart}) {
        if (start < 0 || start > kMaxStartNumber)
            throw OptionError("a first number must lie from 0 to " +
                              std::to_string(kMaxStartNumber));
    }
}

}  // namespace

std::string_view readingOrderName(ReadingOrder order) {
    return kOrderNames[static_cast<int>(order)];
}

Length parseGrid(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && ((text[end - 1] >= 'a' && text[end - 1] <= 'z') ||
                       (text[end - 1] >= 'A' && text[end - 1] <= 'Z')))
        --end;
    std::string_view number = text.substr(0, end);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    std::optional<LengthUnit> unit = parseLengthUnit(text.substr(end));
    if (end == text.size() || !unit) {
        throw OptionError("grid " + quotedValue(text) +
                          " is not a length in mil or mm, such as 50mil or 1.27mm");
    }
    std::optional<Length> grid = parseLength(number, *unit);
    if (!grid)
        throw OptionError("grid " + quotedValue(text) + " is not a number of " +
                          std::string(text.substr(end)));
    if (*grid <= 0 || *grid > kMaxGrid)
        throw OptionError("grid " + quotedValue(text) +
                          " must be more than zero and at most 1000mm");
    return *grid;
}

ReadingOrder parseReadingOrder(std::string_view text) {
    for (ReadingOrder order : kAllReadingOrders) {
        if (text == readingOrderName(order))
            return order;
    }
    std::string names;
    for (std::string_view name : kOrderNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    throw OptionError("order " + quotedValue(text) + " is none of " + names);
}

BottomNumbering parseBottomNumbering(std::string_view text) {
    if (text == "continue")
        return BottomNumbering::Continue;
    if (text == "separate")
        return BottomNumbering::Separate;
    throw OptionError("bottom " + quotedValue(text) + " is neither continue nor separate");
}

long long parseStartNumber(std::string_view text) {
    long long value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size() ||
        value > kMaxStartNumber) {
        throw OptionError("first number " + quotedValue(text) +
                          " is not a whole number from 0 to " + std::to_string(kMaxStartNumber));
    }
    return value;
}

std::string_view leftAloneReasonText(LeftAloneReason reason) {
    switch (reason) {
        case LeftAloneReason::NoNumber:
            return "no number at its end";
        case LeftAloneReason::NoPrefix:
            return "no prefix before its number";
        case LeftAloneReason::Kept:
            return "kept";
        case LeftAloneReason::PlacedMoreThanOnce:
            return "placed more than once";
    }
    return "";
}

Renumbering renumber(const std::vector<PlacedPart>& parts,
                     const std::vector<const NameList*>& designComps,
                     const RenumberOptions& options) {
    checkOptions(options);
    Renumbering result;

    // The pattern lines of each designator, letter case aside.
    std::unordered_map<std::string, std::vector<std::size_t>> placements;
    placements.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        placements[caseKey(parts[i].designator)].push_back(i);
    std::unordered_set<std::string> kept;
    for (const std::string& name : options.keep)
        kept.insert(caseKey(name));

    std::vector<Candidate> candidates;
    candidates.reserve(parts.size());
    std::map<std::string, Group> groups;  // by ASCII capitals of the prefix
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedPart& part = parts[i];
        const std::vector<std::size_t>& lines = placements[caseKey(part.designator)];
        std::string_view name = part.designator;
        std::size_t digits = name.size();
        while (digits > 0 && isDigit(name[digits - 1]))
            --digits;
        std::optional<LeftAloneReason> reason;
        if (lines.size() > 1)
            reason = LeftAloneReason::PlacedMoreThanOnce;
        else if (kept.count(caseKey(name)))
            reason = LeftAloneReason::Kept;
        else if (digits == name.size())
            reason = LeftAloneReason::NoNumber;
        else if (digits == 0)
            reason = LeftAloneReason::NoPrefix;
        if (reason) {
            if (lines.front() == i) {
                LeftAlone& left = result.leftAlone.emplace_back();
                left.designator = part.designator;
                left.reason = *reason;
                for (std::size_t k : lines)
                    left.lines.push_back(parts[k].line);
            }
            continue;
        }
        std::string_view number = name.substr(digits);
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
        auto [it, added] = groups.try_emplace(asciiUpper(name.substr(0, digits)));
        if (added) {
            it->second.next = options.start;
            it->second.nextBottom = options.bottomStart;
        }
        candidates.push_back(
            {&part, name.substr(0, digits), number, &it->second, readingOf(part, options)});
    }

    // Names that stay as they are: a new name must not become one of them.
    std::unordered_set<std::string> taken;
    for (const NameList* list : designComps) {
        for (const Entry& e : list->entries())
            taken.insert(caseKey(e.oldName));
    }
    for (const auto& [key, lines] : placements)
        taken.insert(key);
    for (const Candidate& c : candidates)
        taken.erase(caseKey(c.part->designator));

    std::stable_sort(candidates.begin(), candidates.end(), readsBefore);
    const bool separate = options.bottom == BottomNumbering::Separate;
    for (const Candidate& c : candidates) {
        Group& group = *c.group;
        if (group.report.parts++ == 0)
            group.report.prefix = c.prefix;
        long long& next = separate && c.part->bottom ? group.nextBottom : group.next;
        std::string name;
        for (;;) {
            name = std::string(c.prefix) + std::to_string(next);
            if (taken.insert(caseKey(name)).second)
                break;
            group.report.skipped.push_back(next++);
        }
        ++next;
        if (name != c.part->designator)
            group.renames.push_back({ListKind::Comps, c.part->designator, std::move(name)});
    }

    for (auto& [key, group] : groups) {
        std::sort(group.report.skipped.begin(), group.report.skipped.end());
        for (RenameByOldName& r : group.renames)
            result.renames.push_back(std::move(r));
        result.prefixes.push_back(std::move(group.report));
    }
    return result;
}

}  // namespace lorvane
