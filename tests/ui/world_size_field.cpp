// The creation dialog's size field: what is typed is refused by the world-size rule, never wrapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/typed_integer.h"
#include "world/world_size_rule.h"

namespace {
// The memory in which exactly the default 16 x 16 world is accepted.
constexpr uint64_t kRoomFor16 = kWorldMemoryShare * (kWorldFixedBytes + 256 * kWorldBytesPerChunk);

TEST(WorldSizeField, TextIsRefusedLikeTheSizeItReads) {
    const std::string tooSmall = "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side";
    const std::string tooLarge =
        "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available";
    // Numbers beyond 32 bits get the same refusal as any size out of range.
    struct Case {
        const char* text;
        std::string refusal;
    } texts[] = {
        {"16", ""},
        {" +16 ", ""},
        {"4294967297", tooLarge},
        {"99999999999", tooLarge},
        {"2147483648", tooLarge},
        {"99999999999999999999999", tooLarge},
        {"-4294967295", tooSmall},
        {"-99999999999999999999999", tooSmall},
        {"", "World size must be from 1 to 16 chunks: type a whole number"},
        {"1.5", "World size must be from 1 to 16 chunks: type a whole number"},
        {"4*4", "World size must be from 1 to 16 chunks: type a whole number"},
    };
    for (const Case& c : texts) EXPECT_EQ(worldSizeTextRefusal(c.text, kRoomFor16), c.refusal) << c.text;
}
}  // namespace
