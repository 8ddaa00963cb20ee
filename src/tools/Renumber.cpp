#include "tools/Renumber.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "core/BigAlloc.h"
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

// A part that is renumbered, with what its place in the order needs first.
struct Candidate {
    std::uint32_t group;  // the rank of its prefix
    bool bottom;
    Reading reading;
    std::string_view number;  // its digits without leading zeros
    std::string_view prefix;
    const PlacedPart* part;
};

// Prefix by prefix, each read side by side.
bool readsBefore(const Candidate& a, const Candidate& b) {
    if (a.group != b.group)
        return a.group < b.group;
    if (a.bottom != b.bottom)
        return !a.bottom;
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

// Every name the renumbering meets, compared without regard to letter case,
// with what is known of it. One flat table of small cells: a large board has
// hundreds of thousands of names, which would cost a node and a cache miss
// each in a standard hash table. The names are views; the caller keeps the
// text.
class NameTable {
  public:
    struct Item {
        std::string_view name;
        std::uint32_t placements = 0;
        int leftAlone = -1;  // its entry in the report
        bool kept = false;
        bool moves = false;  // the old name of a part renumbered
        bool stays = false;  // held by an entry or a part that is not renumbered
        bool given = false;  // a new name of this run
    };

    explicit NameTable(std::size_t expected) {
        std::size_t cells = 16;
        while (cells < expected * 2)
            cells *= 2;
        m_cells.resize(cells);
        m_items.reserve(expected);
    }

    Item& operator[](std::size_t index) { return m_items[index]; }

    // The index of the name's item, added when new.
    std::size_t at(std::string_view name) { return at(name, hash(name)); }
    // The same with the name's hash(); a lookup a few names ahead fetched
    // with prefetch() finds its cell in the cache.
    std::size_t at(std::string_view name, std::uint64_t h) {
        auto tag = static_cast<std::uint32_t>(h >> 32);
        std::size_t mask = m_cells.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        for (; m_cells[i].item != 0; i = (i + 1) & mask) {
            const Cell& c = m_cells[i];
            if (c.tag == tag && caseEqual(m_items[c.item - 1].name, name))
                return c.item - 1;
        }
        m_items.push_back({name});
        m_cells[i] = {tag, static_cast<std::uint32_t>(m_items.size())};
        if (m_items.size() * 2 > m_cells.size())
            grow();
        return m_items.size() - 1;
    }

    std::uint64_t hash(std::string_view name) const {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the capitals
        for (char c : name) {
            h ^= static_cast<unsigned char>(m_codepage.upper(c));
            h *= 1099511628211ull;
        }
        return h;
    }

    void prefetch(std::uint64_t h) const {
        __builtin_prefetch(&m_cells[static_cast<std::size_t>(h) & (m_cells.size() - 1)]);
    }

  private:
    struct Cell {
        std::uint32_t tag = 0;   // the upper half of the hash
        std::uint32_t item = 0;  // index + 1; 0 for a free cell
    };

    void grow() {
        m_cells.assign(m_cells.size() * 2, Cell{});
        std::size_t mask = m_cells.size() - 1;
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            std::uint64_t h = hash(m_items[k].name);
            std::size_t i = static_cast<std::size_t>(h) & mask;
            while (m_cells[i].item != 0)
                i = (i + 1) & mask;
            m_cells[i] = {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(k + 1)};
        }
    }

    const Codepage& m_codepage = activeCodepage();
    // Each group's table of a big board passes a megabyte: its own huge
    // pages spare the faults of fresh small ones.
    std::vector<Cell, BigAllocator<Cell>> m_cells;
    std::vector<Item, BigAllocator<Item>> m_items;
};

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

Renumbering renumber(const PlacedParts& parts, const std::vector<const NameList*>& designComps,
                     const RenumberOptions& options) {
    std::vector<const PlacedPart*> placed(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        placed[i] = &parts[i];
    return renumber(placed, designComps, options);
}

Renumbering renumber(const std::vector<const PlacedPart*>& parts,
                     const std::vector<const NameList*>& designComps,
                     const RenumberOptions& options) {
    checkOptions(options);
    Renumbering result;

    std::size_t designNames = 0;
    for (const NameList* list : designComps)
        designNames += list->size();
    NameTable names(parts.size() * 2 + designNames + options.keep.size());
    // On a big board the table is far larger than a core's cache and each
    // lookup lands anywhere in it: the cells are fetched a few parts ahead.
    constexpr std::size_t kAhead = 8;
    std::vector<std::uint64_t> hashes(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        hashes[i] = names.hash(parts[i]->designator);
    std::vector<std::size_t> itemOf(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + kAhead < parts.size())
            names.prefetch(hashes[i + kAhead]);
        ++names[itemOf[i] = names.at(parts[i]->designator, hashes[i])].placements;
    }
    for (const std::string& name : options.keep)
        names[names.at(name)].kept = true;

    std::vector<Candidate, BigAllocator<Candidate>> candidates;
    candidates.reserve(parts.size());
    // The prefixes by their ASCII capitals, each with the order of its first
    // part and then with its rank.
    std::map<std::string, std::uint32_t> prefixes;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedPart& part = *parts[i];
        NameTable::Item& item = names[itemOf[i]];
        std::string_view name = part.designator;
        std::size_t digits = name.size();
        while (digits > 0 && isDigit(name[digits - 1]))
            --digits;
        std::optional<LeftAloneReason> reason;
        if (item.placements > 1)
            reason = LeftAloneReason::PlacedMoreThanOnce;
        else if (item.kept)
            reason = LeftAloneReason::Kept;
        else if (digits == name.size())
            reason = LeftAloneReason::NoNumber;
        else if (digits == 0)
            reason = LeftAloneReason::NoPrefix;
        if (reason) {
            item.stays = true;
            if (item.leftAlone < 0) {
                item.leftAlone = static_cast<int>(result.leftAlone.size());
                result.leftAlone.push_back({part.designator, {}, *reason});
            }
            result.leftAlone[static_cast<std::size_t>(item.leftAlone)].lines.push_back(part.line);
            continue;
        }
        item.moves = true;
        std::string_view number = name.substr(digits);
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
        auto it = prefixes
                      .try_emplace(asciiUpper(name.substr(0, digits)),
                                   static_cast<std::uint32_t>(prefixes.size()))
                      .first;
        candidates.push_back({it->second, part.bottom, readingOf(part, options), number,
                              name.substr(0, digits), &part});
    }
    std::vector<std::uint32_t> rankOf(prefixes.size());
    std::uint32_t rank = 0;
    for (const auto& [key, first] : prefixes)
        rankOf[first] = rank++;
    for (Candidate& c : candidates)
        c.group = rankOf[c.group];

    // A new name must not become one that stays.
    for (const NameList* list : designComps) {
        for (const Entry& e : list->entries()) {
            NameTable::Item& item = names[names.at(e.oldName)];
            item.stays = item.stays || !item.moves;
        }
    }

    // Through a lambda, which the sort inlines, unlike a function's address.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return readsBefore(a, b); });
    const bool separate = options.bottom == BottomNumbering::Separate;
    std::deque<std::string> newNames;  // the text of the table's views
    result.renames.reserve(candidates.size());
    long long next = 0, nextBottom = 0;
    std::string guess;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Candidate& c = candidates[k];
        if (k == 0 || c.group != candidates[k - 1].group) {
            result.prefixes.push_back({std::string(c.prefix), 0, {}});
            next = options.start;
            nextBottom = options.bottomStart;
        }
        PrefixReport& report = result.prefixes.back();
        ++report.parts;
        long long& number = separate && c.bottom ? nextBottom : next;
        // The name a part a few places on will most likely get is the one
        // counted on from here, as names are seldom skipped: its cell is
        // fetched now, a wrong guess costing only the fetch. The guess
        // needs that part's prefix, so the part was fetched before.
        if (k + 2 * kAhead < candidates.size())
            __builtin_prefetch(candidates[k + 2 * kAhead].part);
        if (k + kAhead < candidates.size()) {
            const Candidate& ahead = candidates[k + kAhead];
            if (ahead.group == c.group && (!separate || ahead.bottom == c.bottom)) {
                guess.assign(ahead.prefix);
                guess += std::to_string(number + static_cast<long long>(kAhead));
                names.prefetch(names.hash(guess));
            }
        }
        for (;;) {
            newNames.push_back(std::string(c.prefix) + std::to_string(number));
            NameTable::Item& item = names[names.at(newNames.back())];
            if (!item.stays && !item.given) {
                item.given = true;
                break;
            }
            newNames.pop_back();  // the table found the name: it holds no view of this text
            report.skipped.push_back(number++);
        }
        ++number;
        if (newNames.back() != c.part->designator)
            result.renames.push_back({ListKind::Comps, c.part->designator, newNames.back()});
    }
    for (PrefixReport& report : result.prefixes)
        std::sort(report.skipped.begin(), report.skipped.end());
    return result;
}

}  // namespace lorvane
