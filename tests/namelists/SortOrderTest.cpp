#include "namelists/SortOrder.h"

#include <gtest/gtest.h>

#include <utility>

namespace lorvane {
namespace {

std::vector<std::string> names(const NameList& l, bool newNames = true) {
    std::vector<std::string> out;
    for (const auto& e : l.entries())
        out.push_back(newNames ? e.newName : e.oldName);
    return out;
}

TEST(SortOrder, FoldsLowerCaseAndPutsPrefixesFirst) {
    EXPECT_LT(compareNames("A1", "a2"), 0);
    EXPECT_LT(compareNames("a2", "A_"), 0);  // '_' sorts after every letter
    EXPECT_LT(compareNames("AB", "ABC"), 0);
    EXPECT_EQ(compareNames("gnd", "GND"), 0);
    EXPECT_GT(compareNames("\xC0", "Z"), 0);     // bytes above 127 after ASCII
    EXPECT_GT(compareNames("\xE0", "\xC0"), 0);  // and they are not folded
}

// The prefix key stands in for the comparison wherever the two differ:
// every pair of bytes, at the first and the last place the key covers,
// must order alike both ways, and bytes equal after folding give one key.
TEST(SortOrder, PrefixKeysOrderAsTheNamesDo) {
    for (std::size_t at : {std::size_t(0), std::size_t(7)}) {
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                std::string a = "ABCDEFGH1", b = "abcdefgh2";
                a[at] = static_cast<char>(x);
                b[at] = static_cast<char>(y);
                const int byName = compareNames(a, b);
                const std::uint64_t ka = prefixKey(a), kb = prefixKey(b);
                if (byName < 0) {
                    ASSERT_LE(ka, kb) << x << " " << y << " at " << at;
                } else {
                    ASSERT_GE(ka, kb) << x << " " << y << " at " << at;
                }
                if (ka != kb) {
                    ASSERT_NE(byName, 0) << x << " " << y << " at " << at;
                }
            }
        }
    }
    // A name shorter than the key is padded, so that it sorts before its
    // longer forms.
    EXPECT_LT(prefixKey("AB"), prefixKey("ABC"));
    EXPECT_EQ(prefixKey("a"), prefixKey("A"));
    EXPECT_LT(prefixKey(""), prefixKey("\x01"));
}

// Every length a name may have below the key's: its key is that of the name
// padded with NUL bytes to the key's whole length.
TEST(SortOrder, AShortNameHasTheKeyOfItsPaddedForm) {
    const std::string name = "a\xC0z9_Bq\x01x";
    for (std::size_t n = 0; n <= 8; ++n) {
        std::string padded = name.substr(0, n);
        padded.resize(9, '\0');
        EXPECT_EQ(prefixKey(std::string_view(name).substr(0, n)), prefixKey(padded)) << n;
    }
}

TEST(SortOrder, ColumnClicksMoveTheMarkAndToggleTheDirection) {
    NameList l(ListKind::Nets);
    for (const char* n : {"A_", "a2", "A1"})
        l.append(n, 1);
    // The start state: one click on "Old Name" while the key is still 0.
    columnClick(l, 1);
    EXPECT_EQ(l.tag, 2);
    EXPECT_EQ(l.captions[0], "New Name");
    EXPECT_EQ(l.captions[1], "Old Name [+]");
    EXPECT_EQ(names(l, false), (std::vector<std::string>{"A1", "a2", "A_"}));

    l[0].newName = "Z";
    columnClick(l, 0);
    EXPECT_EQ(l.tag, 1);
    EXPECT_EQ(l.captions[0], "New Name [+]");
    EXPECT_EQ(l.captions[1], "Old Name");
    EXPECT_EQ(names(l), (std::vector<std::string>{"a2", "A_", "Z"}));

    columnClick(l, 0);
    EXPECT_EQ(l.tag, -1);
    EXPECT_EQ(l.captions[0], "New Name [-]");
    EXPECT_EQ(names(l), (std::vector<std::string>{"Z", "A_", "a2"}));
}

TEST(SortOrder, AFollowedRowEndsWhereItsEntryWent) {
    NameList l(ListKind::Nets);
    for (const char* n : {"C", "A", "D", "B", "A"})
        l.append(n, 1);
    for (std::size_t row = 0; row < l.size(); ++row)
        l[row].line = static_cast<int>(row) + 1;
    l.tag = 2;
    for (int click = 0; click < 2; ++click) {
        for (std::size_t row = 0; row < l.size(); ++row) {
            NameList copy = l;
            std::size_t followed = row;
            columnClick(copy, 1, &followed);
            ASSERT_LT(followed, copy.size());
            EXPECT_EQ(copy[followed].line, l[row].line) << "row " << row;
        }
        columnClick(l, 1);
    }
}

TEST(SortOrder, EqualNamesKeepTheirOrder) {
    NameList l(ListKind::Nets);
    l.append("GND", 10);
    l.append("gnd", 20);
    l.append("Gnd", 30);
    l.tag = 2;
    sortList(l);
    EXPECT_EQ(l[0].line, 10);
    EXPECT_EQ(l[1].line, 20);
    EXPECT_EQ(l[2].line, 30);
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

// Long shared prefixes, names with NUL bytes and prefixes of each other, both
// directions: the sort must agree with the pairwise comparison and keep the
// order of equal names.
TEST(SortOrder, AgreesWithTheComparisonOnAWideMix) {
    std::vector<std::string> pool = {"NET00012",
                                     "net00012",
                                     "NET000120",
                                     "NET0001",
                                     "N",
                                     "",
                                     "NET00012_",
                                     std::string("AB\0", 3),
                                     "AB",
                                     "ab\xC0",
                                     "LONGPREFIX_A",
                                     "LONGPREFIX_B",
                                     "longprefix_a",
                                     "\xFF",
                                     "Z_",
                                     "ZA"};
    // Lists short enough to be sorted by comparisons and long enough to be
    // sorted by digits.
    for (auto [key, size] : {std::pair{1, 200},
                             {-1, 200},
                             {2, 200},
                             {-2, 200},
                             {1, 3000},
                             {-1, 3000},
                             {2, 3000},
                             {-2, 3000}}) {
        NameList l(ListKind::Nets);
        for (int i = 0; i < size; ++i) {
            l.append(pool[(i * 7) % pool.size()], i);
            l[l.size() - 1].newName = pool[(i * 11) % pool.size()];
        }
        l.tag = key;
        sortList(l);
        for (std::size_t i = 1; i < l.size(); ++i) {
            int c = compareEntries(l[i - 1], l[i], key);
            EXPECT_LE(c, 0) << key << " at " << i;
            if (c == 0) {
                EXPECT_LT(l[i - 1].line, l[i].line) << key << " at " << i;
            }
        }
    }
}

}  // namespace
}  // namespace lorvane
