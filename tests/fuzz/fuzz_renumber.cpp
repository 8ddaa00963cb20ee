// The renumbering by position over boards built from the input: parts with
// designators from a small alphabet (prefixes equal but for case, one beyond
// ASCII in two cases, names without a number or without a prefix, leading
// zeros, repeats), places in mil, in mm or in the file's unit, either side;
// further names held by another file; the options. Properties: the places
// read are the places written; every part is renumbered or left alone; new
// names are distinct (letter case aside), keep their prefix, carry no
// padding and never equal a name that stays; each side of a prefix counts up
// from its first number, passing over only skipped or already given
// numbers; each side is read in the chosen order, a cell by old numbers;
// the rule over groups of prefixes side by side gives the same; and the
// board and the other file, rewritten with the renames, renumber to no
// renames.
//
// The first byte picks the code page.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Codepage.h"
#include "core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "tools/Renumber.h"
#include "tools/RenumberNames.h"

using namespace lorvane;

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    unsigned next() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

const char* const kPrefixes[] = {"R", "r", "C", "R_bg", "\xD0", "\xF0", "", "*", "PWR/ACC"};
const char* const kGrids[] = {"50mil", "25mil", "1.27mm", "0.1mm", "1000mil"};

std::string designator(Input& in) {
    std::string name = kPrefixes[in.next() % 9];
    unsigned n = in.next();
    if (n % 5 != 0)
        name += (n % 7 == 0 ? "0" : "") + std::to_string(n % 23);
    return name;
}

// mil, as text in mil, in mm, or bare in the file's unit.
std::string lengthText(long mil, unsigned form, bool fileInMm) {
    auto mm = [](long m) {
        long t = std::labs(m) * 254;  // ten-thousandths of a mm
        std::string frac = std::to_string(t % 10000);
        return std::string(m < 0 ? "-" : "") + std::to_string(t / 10000) + "." +
               std::string(4 - frac.size(), '0') + frac;
    };
    switch (form % 3) {
        case 0:
            return std::to_string(mil) + "mil";
        case 1:
            return mm(mil) + " mm";
        default:
            return fileInMm ? mm(mil) : std::to_string(mil);
    }
}

struct Placed {
    std::string name;
    long x, y;  // mil
    bool bottom;
};

long long cell(long mil, Length grid) {
    return static_cast<long long>(
        std::floor(static_cast<long double>(mil) * kLengthPerMil / grid + 0.5L));
}

std::pair<long long, long long> readingKey(const Placed& p, ReadingOrder order, Length grid) {
    long long row = cell(-p.y, grid), col = cell(p.bottom ? -p.x : p.x, grid);
    switch (order) {
        case ReadingOrder::RightDown:
            return {row, col};
        case ReadingOrder::LeftDown:
            return {row, -col};
        case ReadingOrder::RightUp:
            return {-row, col};
        case ReadingOrder::LeftUp:
            return {-row, -col};
        case ReadingOrder::DownRight:
            return {col, row};
        case ReadingOrder::DownLeft:
            return {-col, row};
        case ReadingOrder::UpRight:
            return {col, -row};
        case ReadingOrder::UpLeft:
            return {-col, -row};
    }
    return {row, col};
}

std::size_t digitsAt(const std::string& name) {
    std::size_t d = name.size();
    while (d > 0 && name[d - 1] >= '0' && name[d - 1] <= '9')
        --d;
    return d;
}

// The old number as a sortable pair: its length without leading zeros, then its digits.
std::pair<std::size_t, std::string> oldNumber(const std::string& name) {
    std::string digits = name.substr(digitsAt(name));
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return {digits.size(), digits};
}

Renamings renamingsOf(const Renumbering& r) {
    Renamings renamings;
    for (const RenameByOldName& item : r.renames)
        renamings.add(1, item.oldName, item.newName);  // group 1: the Comps names
    return renamings;
}

NameList compsOf(const std::string& text) {
    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    return lists[ListKind::Comps];
}

PlacedParts partsOf(const std::string& text) {
    auto reader = LineReader::fromMemory(text);
    return readPlacedParts(reader, "f.pcb");
}

}  // namespace

bool sameRenumbering(const Renumbering& a, const Renumbering& b) {
    auto sameRename = [](const RenameByOldName& x, const RenameByOldName& y) {
        return x.oldName == y.oldName && x.newName == y.newName;
    };
    auto samePrefix = [](const PrefixReport& x, const PrefixReport& y) {
        return x.prefix == y.prefix && x.parts == y.parts && x.skipped == y.skipped;
    };
    auto sameLeft = [](const LeftAlone& x, const LeftAlone& y) {
        return x.designator == y.designator && x.lines == y.lines && x.reason == y.reason;
    };
    return std::equal(a.renames.begin(), a.renames.end(), b.renames.begin(), b.renames.end(),
                      sameRename) &&
           std::equal(a.prefixes.begin(), a.prefixes.end(), b.prefixes.begin(), b.prefixes.end(),
                      samePrefix) &&
           std::equal(a.leftAlone.begin(), a.leftAlone.end(), b.leftAlone.begin(),
                      b.leftAlone.end(), sameLeft);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    static const int kPages[] = {1250, 1251, 1252};
    setActiveCodepage(kPages[in.next() % 3]);

    RenumberOptions options;
    options.grid = parseGrid(kGrids[in.next() % 5]);
    options.order = kAllReadingOrders[in.next() % 8];
    unsigned b = in.next();
    options.bottom = b & 1 ? BottomNumbering::Separate : BottomNumbering::Continue;
    options.start = (b >> 1) % 3;
    options.bottomStart = (b >> 3) % 5;
    if (b & 0x80)
        options.keep.push_back(designator(in));
    const bool fileInMm = in.next() & 1;

    std::vector<Placed> placed(in.next() % 24);
    for (Placed& p : placed) {
        p.name = designator(in);
        p.x = static_cast<long>(static_cast<std::int8_t>(in.next())) * 5;
        p.y = static_cast<long>(static_cast<std::int8_t>(in.next())) * 5;
        p.bottom = in.next() & 1;
    }
    NameList other(ListKind::Comps);
    for (unsigned k = in.next() % 6; k > 0; --k)
        other.append(designator(in), 1);

    std::string text = "ACCEL_ASCII \"f.pcb\"\r\n(asciiHeader\r\n  (fileUnits " +
                       std::string(fileInMm ? "mm" : "Mil") + ")\r\n)\r\n(netlist \"N\"\r\n";
    for (const Placed& p : placed)
        text += "  (compInst \"" + p.name + "\"\r\n  )\r\n";
    text += ")\r\n(pcbDesign \"P\"\r\n";
    for (const Placed& p : placed) {
        unsigned forms = in.next();
        text += "    (pattern (patternRef \"P\") (refDesRef \"" + p.name + "\") (pt " +
                lengthText(p.x, forms, fileInMm) + " " + lengthText(p.y, forms / 3, fileInMm) +
                ")" + (p.bottom ? " (isFlipped True)" : "") +
                "(patternGraphicsNameRef \"Primary\")\r\n      (attr \"RefDes\" \"" + p.name +
                "\" (pt 0 0))\r\n    )\r\n";
    }
    text += ")\r\n";

    PlacedParts parts;
    try {
        parts = partsOf(text);
    } catch (const FormatError&) {
        FUZZ_CHECK(placed.empty());
        return 0;
    }
    FUZZ_CHECK(parts.size() == placed.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        FUZZ_CHECK(parts[i].designator == placed[i].name);
        FUZZ_CHECK(parts[i].x == placed[i].x * kLengthPerMil);
        FUZZ_CHECK(parts[i].y == placed[i].y * kLengthPerMil);
        FUZZ_CHECK(parts[i].bottom == placed[i].bottom);
    }

    NameList board = compsOf(text);
    Renumbering r = renumber(parts, {&board, &other}, options);
    // The rule over groups of prefixes is the rule over all parts; the groups
    // are taken on this thread, since starting threads for every input would
    // slow the target down fivefold without checking more.
    FUZZ_CHECK(sameRenumbering(renumberSideBySide(parts, {}, options, 3, 1),
                               renumber(parts, {}, options)));
    FUZZ_CHECK(sameRenumbering(renumberSideBySide(parts, {&board, &other}, options, 3, 1), r));

    std::map<std::string, std::string> newName;
    for (const RenameByOldName& item : r.renames) {
        FUZZ_CHECK(item.list == ListKind::Comps);
        FUZZ_CHECK(item.oldName != item.newName);
        FUZZ_CHECK(newName.emplace(item.oldName, item.newName).second);
    }
    std::set<std::string> leftAlone;
    std::size_t count = 0;
    for (const LeftAlone& l : r.leftAlone) {
        FUZZ_CHECK(leftAlone.insert(caseKey(l.designator)).second);
        count += l.lines.size();
    }
    for (const PrefixReport& p : r.prefixes)
        count += static_cast<std::size_t>(p.parts);
    FUZZ_CHECK(count == parts.size());

    std::set<std::string> moved, staying = leftAlone;
    for (const Placed& p : placed) {
        if (!leftAlone.count(caseKey(p.name)))
            moved.insert(caseKey(p.name));
    }
    for (const Entry& e : other.entries()) {
        if (!moved.count(caseKey(e.oldName)))
            staying.insert(caseKey(e.oldName));
    }

    // By prefix (ASCII capitals), then side: the new numbers with their parts.
    std::map<std::string, std::map<bool, std::map<long long, const Placed*>>> numbered;
    std::set<std::string> given;
    for (const Placed& p : placed) {
        if (leftAlone.count(caseKey(p.name)))
            continue;
        auto it = newName.find(p.name);
        const std::string& name = it == newName.end() ? p.name : it->second;
        FUZZ_CHECK(given.insert(caseKey(name)).second);
        FUZZ_CHECK(!staying.count(caseKey(name)));
        std::size_t d = digitsAt(name);
        FUZZ_CHECK(d > 0 && d < name.size() && name.compare(0, d, p.name, 0, d) == 0);
        FUZZ_CHECK(name[d] != '0' || d + 1 == name.size());
        numbered[asciiUpper(name.substr(0, d))][p.bottom][std::stoll(name.substr(d))] = &p;
    }
    FUZZ_CHECK(numbered.size() == r.prefixes.size());
    auto report = r.prefixes.begin();
    for (const auto& [prefix, sides] : numbered) {
        FUZZ_CHECK(asciiUpper(report->prefix) == prefix);
        std::set<long long> skipped(report->skipped.begin(), report->skipped.end());
        const bool separate = options.bottom == BottomNumbering::Separate;
        std::set<long long> used;
        for (const auto& [bottom, numbers] : sides) {
            for (const auto& [n, p] : numbers) {
                FUZZ_CHECK(used.insert(n).second);
                // A side numbered apart may pass over a number the other gave.
                FUZZ_CHECK(separate || !skipped.count(n));
            }
        }
        for (const auto& [bottom, numbers] : sides) {
            // Every number from the side's first to its last is its own, or
            // skipped; sides numbered as one count as one.
            const bool own = separate && bottom;
            const long long first = own ? options.bottomStart : options.start;
            const long long last = separate ? numbers.rbegin()->first : *used.rbegin();
            for (long long n = first; n <= last; ++n)
                FUZZ_CHECK(skipped.count(n) || (separate ? numbers.count(n) : used.count(n)));
            const Placed* before = nullptr;
            for (const auto& [n, p] : numbers) {
                if (before) {
                    auto a = readingKey(*before, options.order, options.grid);
                    auto b = readingKey(*p, options.order, options.grid);
                    FUZZ_CHECK(a < b || (a == b && oldNumber(before->name) <= oldNumber(p->name)));
                }
                before = p;
            }
        }
        if (options.bottom == BottomNumbering::Continue && sides.size() == 2)
            FUZZ_CHECK(sides.at(false).rbegin()->first < sides.at(true).begin()->first);
        ++report;
    }

    // Both files renamed: a second run changes nothing.
    Renamings renamings = renamingsOf(r);
    std::string once = rewriteText(text, renamings);
    NameList boardOnce = compsOf(once), otherOnce(ListKind::Comps);
    for (const Entry& e : other.entries()) {
        const auto to = renamings.find(1, e.oldName);
        otherOnce.append(to ? std::string(*to) : e.oldName, 1);
    }
    Renumbering again = renumber(partsOf(once), {&boardOnce, &otherOnce}, options);
    FUZZ_CHECK(again.renames.empty());
    return 0;
}
