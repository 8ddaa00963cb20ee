#include "core/Text.h"

#include <gtest/gtest.h>

#include <climits>

namespace lorvane {
namespace {

TEST(Text, WholeNumbers) {
    struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"500", 500},
                 {" 12 ", 12},
                 {"-3", -3},
                 {"+7", 7},
                 {"0", 0},
                 {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"abc", {}},
                 {"", {}},
                 {"12a", {}},
                 {"1 2", {}},
                 {"-", {}},
                 {"2147483648", {}},
                 {"99999999999999999999", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(parseWholeNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace lorvane
