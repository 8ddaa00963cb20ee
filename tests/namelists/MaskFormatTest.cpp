/*
 * Describes the mask language that builds a name from a prefix and a counter. formatMask takes the
 * mask, the prefix as argument 0 and the counter as argument 1, and returns the text or throws a
 * RenamingError. The tables show the accepted directives, the rejected ones and the explanation
 * that goes with an error; the last test keeps the parser inside its string view.
 */
#include "namelists/MaskFormat.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// The prefix serves the s directives and the counter serves d, u and x.
struct FormatCase {
    const char* mask;
    const char* prefix;
    int counter;
    const char* expected;
};

TEST(MaskFormat, Directives) {
    // A directive without an index takes the argument after the one used last. In %1:d%0:s%d the
    // last directive follows argument 0 and so prints the counter again, giving 7N7. Precision is
    // applied before width: %1:6.3d turns 7 into 007 and then pads it to six characters. A
    // precision of 15 still fills with zeros, while 16 is ignored and gives a plain 7.
    const FormatCase cases[] = {
        {"%0:s%1:.2d", "N", 0, "N00"},
        {"NET%1:.3d", "N", 7, "NET007"},
        {"%s_%d", "N", 7, "N_7"},
        {"", "N", 0, ""},
        {"ABC", "N", 3, "ABC"},
        {"100%%", "N", 0, "100%"},
        {"%%%s%%", "N", 0, "%N%"},
        {"\xC4%s\xFF", "N", 0, "\xC4N\xFF"},
        // width, and "-" to pad on the right
        {"[%5s]", "AB", 0, "[   AB]"},
        {"[%-5s]", "AB", 0, "[AB   ]"},
        {"[%1s]", "AB", 0, "[AB]"},
        {"[%1:4d]", "N", 7, "[   7]"},
        {"[%1:-4d]", "N", 7, "[7   ]"},
        {"[%-s]", "AB", 0, "[AB]"},
        // precision: maximum length for s, minimum digits for numbers
        {"%.1s", "ABC", 0, "A"},
        {"%.0s|", "ABC", 0, "|"},
        {"%.9s", "ABC", 0, "ABC"},
        {"%1:6.3d", "N", 7, "   007"},
        {"%1:.15d", "N", 7, "000000000000007"},
        {"%1:.16d", "N", 7, "7"},
        {"%1:.d", "N", 7, "7"},
        {"%1:.0d", "N", 0, "0"},
        {"%1:.2d", "N", 123, "123"},
        // hexadecimal in either case, u, and type letters in either case
        {"%1:x", "N", 255, "FF"},
        {"%1:X", "N", 255, "FF"},
        {"%1:.4x", "N", 10, "000A"},
        {"%1:u", "N", 42, "42"},
        {"%1:.3U", "N", 42, "042"},
        {"%S%D", "N", 7, "N7"},
        // an index sets where the implicit ones go on
        {"%1:d%0:s%d", "N", 7, "7N7"},
        {"%00:s%01:d", "N", 5, "N5"},
        // an unfinished directive at the end produces nothing
        {"N%", "N", 0, "N"},
        {"A%1:", "N", 0, "A"},
        {"A%1:-3.2", "N", 0, "A"},
        {"A%-", "N", 0, "A"},
        {"A%7", "N", 0, "A"},
        {"A%9:", "N", 0, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMask(c.mask, c.prefix, c.counter), c.expected) << c.mask;
    }
}

TEST(MaskFormat, WidthUpToTheLimit) {
    // The limit itself is still accepted. The one-letter prefix is filled up with one blank less
    // than the width.
    std::string limit = "%" + std::to_string(kMaxMaskWidth) + "s";
    EXPECT_EQ(formatMask(limit, "N", 0), std::string(kMaxMaskWidth - 1, ' ') + "N");
}

TEST(MaskFormat, InvalidDirectivesFail) {
    // Several of these fail by their position: %d alone takes argument 0, the prefix, which is no
    // number; the second %s of %s%s takes the counter; and the third directive of %s%d%d has no
    // argument left.
    const char* masks[] = {
        "%2:s", "%9:d",   "%d",    "%0:d",   "%1:s", "%s%s", "%s%d%d",   "%1:d%d",
        "%q",   "%1:.5q", "%1:*d", "%1:5-d", "%1:%", "%:d",  "%1:1025d", "%99999999999999999999s",
        "%1:i", "%1:f",   "%1:e",
    };
    for (const char* mask : masks) {
        try {
            formatMask(mask, "N", 0);
            ADD_FAILURE() << "no error for " << mask;
        } catch (const RenamingError& e) {
            // what() is the same for every invalid mask, so what is wrong with a particular one
            // has to be read from detail().
            EXPECT_STREQ(e.what(), "Error during renaming.\rRename process is not complete.");
        }
    }
}

TEST(MaskFormat, TheDetailSaysWhatIsWrong) {
    // Character positions count from 1 and point at the percent sign: in %s%s the second directive
    // starts at character 3. The directive is quoted as typed, but its type is named in lower
    // case, so %X is explained as type x.
    const std::pair<const char*, const char*> cases[] = {
        {"N%2:s",
         "Directive \"%2:s\" at character 2 of the mask: there is no argument 2; 0 is "
         "the prefix, 1 the counter"},
        {"%s%s",
         "Directive \"%s\" at character 3 of the mask: type s takes the prefix "
         "(argument 0), not argument 1"},
        {"%X",
         "Directive \"%X\" at character 1 of the mask: type x takes the counter "
         "(argument 1), not argument 0"},
        {"%1:.5q",
         "Directive \"%1:.5q\" at character 1 of the mask: q is no type; the types "
         "are s, d, u and x"},
        {"%1:1025d", "Directive \"%1:1025d\" at character 1 of the mask: a width above 1024"},
    };
    for (const auto& [mask, detail] : cases) {
        try {
            formatMask(mask, "N", 0);
            ADD_FAILURE() << "no error for " << mask;
        } catch (const RenamingError& e) {
            EXPECT_EQ(e.detail(), detail);
        }
    }
}

TEST(MaskFormat, NeverReadsPastTheMask) {
    // The bytes after the view would finish the directive if they were read.
    std::string buffer = "N%1:.2dXYZ";
    // The view ends after N%1: and leaves the directive unfinished. Reading on would find .2d and
    // give N07XYZ instead of N.
    EXPECT_EQ(formatMask(std::string_view(buffer).substr(0, 4), "N", 7), "N");
    EXPECT_EQ(formatMask(std::string_view(buffer).substr(0, 1), "N", 7), "N");
}

}  // namespace
}  // namespace lorvane
