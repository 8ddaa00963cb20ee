#include "core/Codepage.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

TEST(Codepage, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (int id : {1250, 1251, 1252}) {
        const Codepage& cp = Codepage::get(id);
        EXPECT_EQ(cp.fromUtf8(cp.toUtf8(all)), all) << id;
    }
}

TEST(Codepage, KnownCharacters) {
    // 0xC0 is Cyrillic A in 1251, A grave in 1252; 0x81 is undefined in 1252.
    EXPECT_EQ(Codepage::get(1251).toUnicode(0xC0), U'\u0410');
    EXPECT_EQ(Codepage::get(1252).toUnicode(0xC0), U'\u00C0');
    EXPECT_EQ(Codepage::get(1252).toUnicode(0x81), U'\u0081');
    EXPECT_EQ(Codepage::get(1252).toUnicode(0xA9), U'\u00A9');
    EXPECT_EQ(Codepage::get(1251).fromUtf8("\u20AC"), "\x88");
    EXPECT_EQ(Codepage::get(1251).fromUtf8("\u4E2D"), "?");
}

TEST(Codepage, UpperCaseFollowsThePage) {
    // Cyrillic a (0xE0) -> A (0xC0) in 1251; a grave (0xE0) -> A grave (0xC0) in 1252;
    // y diaeresis (0xFF) -> Y diaeresis (0x9F) in 1252; sharp s has no single capital.
    EXPECT_EQ(Codepage::get(1251).upper("u1\xE0"), "U1\xC0");
    EXPECT_EQ(Codepage::get(1252).upper("\xE0\xFF\xDF"), "\xC0\x9F\xDF");
    EXPECT_EQ(Codepage::get(1250).upper("\xB9"), "\xA5");  // a ogonek
}

TEST(Codepage, LocaleChoosesThePage) {
    EXPECT_EQ(codepageForLocale("ru_RU.UTF-8"), 1251);
    EXPECT_EQ(codepageForLocale("uk_UA"), 1251);
    EXPECT_EQ(codepageForLocale("pl_PL.UTF-8"), 1250);
    EXPECT_EQ(codepageForLocale("en_US.UTF-8"), 1252);
    EXPECT_EQ(codepageForLocale("C"), 1252);
}

}  // namespace
}  // namespace lorvane
