// The creation dialog's number fields: what a typed text reads as, without wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "ui/typed_integer.h"

namespace {
// Covers reading a typed text into a 64-bit number, stepping such a number, and judging a seed
// text. Reading in 64 bits keeps a value such as 4294967297 recognisable as too large, where 32
// bits would turn it into 1. The narrowing to 32 bits comes later and differs by use: a step
// clamps, a seed is refused.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

TEST(TypedInteger, ReadsSignedDecimalsAndHoldsHugeOnesAtTheBounds) {
    struct Case {
        const char* text;
        // No value means the text is not one whole decimal number. A number that is merely too
        // long still has a value, the nearest 64-bit bound.
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0},
        {"16", 16},
        {"+16", 16},
        {"-5", -5},
        {"  42 ", 42},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"4294967297", 4294967297LL},    // InputInt made this 1
        {"99999999999", 99999999999LL},  // InputInt showed 1215752191
        {"9223372036854775807", kInt64Max},
        {"9223372036854775808", kInt64Max},
        {"-9223372036854775808", kInt64Min},
        {"-9223372036854775809", kInt64Min},
        {"123456789012345678901234567890", kInt64Max},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1.5", std::nullopt},
        {"2*3", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readTypedInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(TypedInteger, StepsStopAtThe32BitBounds) {
    struct Case {
        int64_t from;
        int32_t step;
        int32_t expected;
    } cases[] = {
        {16, 1, 17},
        {16, -100, -84},
        {2147483647, 1, 2147483647},
        {2147483600, 100, 2147483647},
        {-2147483648LL, -1, -2147483648LL},
        {99999999999LL, -1, 2147483646},  // from what was typed, held in range first
        {-99999999999LL, 100, -2147483548LL},
    };
    // The start is clamped before the step is added: 99999999999 becomes 2147483647, and -1 then
    // gives 2147483646. Stepping first would end at 2147483647. The sum needs clamping too, as
    // 2147483600 + 100 is past the 32-bit maximum.
    for (const Case& c : cases) EXPECT_EQ(stepTypedInteger(c.from, c.step), c.expected) << c.from << " " << c.step;
}

TEST(TypedInteger, SeedIsRefusedRatherThanWrappedIntoAnotherSeed) {
    const std::string refusal = "Seed must be a whole number from -2147483648 to 2147483647";
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {
        {"0", true},           {"-5", true},          {"2147483647", true},   {"-2147483648", true},
        {"2147483648", false}, {"4294967296", false}, {"-2147483649", false}, {"", false},
        {"1e3", false},
    };
    // An empty text means accepted. Wrapped to 32 bits, 4294967296 would pass as seed 0.
    for (const Case& c : cases) EXPECT_EQ(seedRefusal(c.text), c.accepted ? "" : refusal) << c.text;
}
}  // namespace
