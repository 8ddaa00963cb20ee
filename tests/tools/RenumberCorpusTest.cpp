// The renumbering by position over real boards, checked against what the
// rule promises for any board rather than against a copy of its output.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "core/Codepage.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"
#include "tools/Renumber.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

struct Design {
    const char* board;
    const char* other;  // another file of the design, or nullptr
};

void PrintTo(const Design& d, std::ostream* os) {
    *os << d.board;
}

std::string corpusPath(const char* name) {
    return (sfs::path(test::corpusDir()) / "pcad" / name).string();
}

NameList compsOf(const std::string& text) {
    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    return lists[ListKind::Comps];
}

PlacedParts partsOf(const std::string& text) {
    auto reader = LineReader::fromMemory(text);
    return readPlacedParts(reader, "board");
}

// The board as a save writes it once its Comps list took the renames by old
// name, as the window and the command line give them.
std::string appliedToBoard(const std::string& text, const Renumbering& r) {
    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    EXPECT_EQ(renameByOldNames(lists, r.renames), std::string::npos)
        << "a rename whose old name the board's Comps list does not hold";
    return rewriteText(text, Renamings(lists));
}

// Another file of the design, rewritten with those of the renames it holds.
std::string applied(const std::string& text, const Renumbering& r) {
    Renamings renamings;
    for (const RenameByOldName& item : r.renames)
        renamings.add(1, item.oldName, item.newName);  // group 1: the Comps names
    return rewriteText(text, renamings);
}

// floor(v / grid + 1/2) computed apart from the code under test.
long long cell(Length v, Length grid) {
    return static_cast<long long>(
        std::floor(static_cast<long double>(v) / static_cast<long double>(grid) + 0.5L));
}

// Checks every promise of the rule for one result.
void checkRule(const PlacedParts& parts, const std::vector<const NameList*>& design,
               const RenumberOptions& options, const Renumbering& r) {
    std::map<std::string, std::string> newName;  // by old designator
    for (const RenameByOldName& item : r.renames)
        ASSERT_TRUE(newName.emplace(item.oldName, item.newName).second) << item.oldName;
    std::set<std::string> leftAlone;  // case keys
    std::size_t leftLines = 0;
    for (const LeftAlone& l : r.leftAlone) {
        leftAlone.insert(caseKey(l.designator));
        leftLines += l.lines.size();
    }
    std::size_t renumbered = 0;
    for (const PrefixReport& p : r.prefixes)
        renumbered += static_cast<std::size_t>(p.parts);
    EXPECT_EQ(renumbered + leftLines, parts.size());

    // Names that stay: those of the design and of parts left alone.
    std::set<std::string> moved;
    for (const PlacedPart& p : parts) {
        if (!leftAlone.count(caseKey(p.designator)))
            moved.insert(caseKey(p.designator));
    }
    std::set<std::string> staying = leftAlone;
    for (const NameList* list : design) {
        for (const Entry& e : list->entries()) {
            if (!moved.count(caseKey(e.oldName)))
                staying.insert(caseKey(e.oldName));
        }
    }

    // Per prefix, the parts with their new numbers.
    struct Numbered {
        long long number;
        const PlacedPart* part;
    };
    std::map<std::string, std::vector<Numbered>> byPrefix;  // by ASCII capitals
    std::set<std::string> given;
    for (const PlacedPart& p : parts) {
        if (leftAlone.count(caseKey(p.designator)))
            continue;
        auto it = newName.find(p.designator);
        std::string name = it == newName.end() ? p.designator : it->second;
        EXPECT_TRUE(given.insert(caseKey(name)).second) << "given twice: " << name;
        EXPECT_FALSE(staying.count(caseKey(name))) << "clashes with a name that stays: " << name;
        std::size_t digits = name.find_last_not_of("0123456789") + 1;
        ASSERT_LT(digits, name.size()) << name;
        EXPECT_EQ(asciiUpper(name.substr(0, digits)),
                  asciiUpper(std::string_view(p.designator).substr(0, digits)))
            << "prefix changed: " << p.designator << " -> " << name;
        EXPECT_NE(name[digits], '0') << "padded: " << name;
        byPrefix[asciiUpper(name.substr(0, digits))].push_back(
            {std::stoll(name.substr(digits)), &p});
    }
    ASSERT_EQ(byPrefix.size(), r.prefixes.size());
    auto report = r.prefixes.begin();
    for (auto& [prefix, numbered] : byPrefix) {
        SCOPED_TRACE(prefix);
        std::sort(numbered.begin(), numbered.end(),
                  [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
        // 1..n without gaps but the skipped numbers, each a name that stays.
        std::set<long long> used;
        for (const Numbered& n : numbered)
            used.insert(n.number);
        EXPECT_EQ(asciiUpper(report->prefix), prefix);
        std::set<long long> skipped(report->skipped.begin(), report->skipped.end());
        for (long long n = options.start; n <= numbered.back().number; ++n)
            EXPECT_NE(used.count(n), skipped.count(n)) << n;
        for (long long n : skipped)
            EXPECT_TRUE(staying.count(caseKey(report->prefix + std::to_string(n)))) << n;
        ++report;
        // The top side first; within a side, rows from the top, each from
        // the left as the side is seen.
        for (std::size_t k = 1; k < numbered.size(); ++k) {
            const PlacedPart& a = *numbered[k - 1].part;
            const PlacedPart& b = *numbered[k].part;
            EXPECT_LE(a.bottom, b.bottom) << a.designator << " before " << b.designator;
            if (a.bottom != b.bottom)
                continue;
            auto key = [&](const PlacedPart& p) {
                return std::make_pair(cell(-p.y, options.grid),
                                      cell(p.bottom ? -p.x : p.x, options.grid));
            };
            EXPECT_LE(key(a), key(b)) << a.designator << " (line " << a.line << ") before "
                                      << b.designator << " (line " << b.line << ")";
        }
    }
}

class RenumberCorpus : public ::testing::TestWithParam<Design> {};

TEST_P(RenumberCorpus, FollowsTheRuleAndASecondRunChangesNothing) {
    if (test::corpusDir().empty())
        GTEST_SKIP() << "corpus not present";
    const Design& d = GetParam();
    std::string text = test::readFile(corpusPath(d.board));
    std::string otherText = d.other ? test::readFile(corpusPath(d.other)) : std::string();

    NameList board = compsOf(text), other = compsOf(otherText);
    std::vector<const NameList*> design = {&board, &other};
    PlacedParts parts = partsOf(text);
    RenumberOptions options;
    Renumbering r = renumber(parts, design, options);
    checkRule(parts, design, options, r);
    EXPECT_FALSE(r.renames.empty());
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](auto& p) { return p.bottom; }));

    // Applied to the board and the other file, the names stay consistent:
    // renumbering again changes nothing.
    std::string once = appliedToBoard(text, r);
    NameList boardOnce = compsOf(once), otherOnce = compsOf(applied(otherText, r));
    Renumbering again = renumber(partsOf(once), {&boardOnce, &otherOnce}, options);
    EXPECT_TRUE(again.renames.empty())
        << again.renames.size() << " renames, the first " << again.renames[0].oldName;

    // Another grid and first number keep every promise too.
    options.grid = parseGrid("2.5mm");
    options.start = 5;
    checkRule(parts, design, options, renumber(parts, design, options));
}

TEST(RenumberCorpus, LfAndCrLfFormsGiveTheSameRenumbering) {
    if (test::corpusDir().empty())
        GTEST_SKIP() << "corpus not present";
    auto run = [](const std::string& text) {
        NameList comps = compsOf(text);
        return renumber(partsOf(text), {&comps}, {});
    };
    for (const char* name : {"carnivore2-board", "sfgcart-board"}) {
        SCOPED_TRACE(name);
        std::string lf = test::readFile(corpusPath((std::string(name) + ".pcb").c_str()));
        std::string crlf = test::readFile(corpusPath((std::string(name) + ".crlf.pcb").c_str()));
        Renumbering a = run(lf), b = run(crlf);
        ASSERT_FALSE(a.renames.empty());
        ASSERT_EQ(a.renames.size(), b.renames.size());
        for (std::size_t i = 0; i < a.renames.size(); ++i) {
            EXPECT_EQ(a.renames[i].oldName, b.renames[i].oldName);
            EXPECT_EQ(a.renames[i].newName, b.renames[i].newName);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RenumberCorpus,
    ::testing::Values(Design{"carnivore2-board.crlf.pcb", "carnivore2-board.sch"},
                      Design{"carnivore2-board.pcb", "carnivore2-board.sch"},
                      Design{"battman-BMS.PCB", nullptr}, Design{"microbit-MB_004.pcb", nullptr},
                      Design{"sfgcart-board.crlf.pcb", nullptr},
                      Design{"sfgcart-board.pcb", nullptr}),
    [](const auto& info) {
        std::string name = info.param.board;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace lorvane
