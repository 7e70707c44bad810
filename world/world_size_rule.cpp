/*
 * Turns an amount of available memory into the largest square world it can hold, and words the
 * refusals that quote this limit. The acceptance test and the messages all go through
 * maxWorldSize, so they agree as long as they are given the same byte count. Nothing is stored
 * between calls.
 */
#include "world/world_size_rule.h"

#include <algorithm>
#include <cmath>

namespace {
std::string range(int max) { return "World size must be from 1 to " + std::to_string(max) + " chunks: "; }
}  // namespace

// With 8 GiB available the share is 4096 MiB; less the fixed 192 MiB, 3904 MiB holds 13880 chunks,
// so the side is 117 (117 * 117 = 13689, 118 * 118 = 13924).
int maxWorldSize(uint64_t availableBytes) {
    const uint64_t share = availableBytes / kWorldMemoryShare;
    // Without this return the unsigned subtraction below would wrap round to an enormous chunk
    // count.
    if (share < kWorldFixedBytes) return 0;
    const uint64_t chunks = (share - kWorldFixedBytes) / kWorldBytesPerChunk;
    // Start from the floating-point root and correct it, so the result is exact for any input.
    uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(chunks)));
    while (side > 0 && side * side > chunks) --side;
    while ((side + 1) * (side + 1) <= chunks) ++side;
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow.
    return static_cast<int>(std::min<uint64_t>(side, kWorldSizeHardLimit));
}

bool acceptWorldSize(int64_t size, uint64_t availableBytes) {
    return size >= 1 && size <= maxWorldSize(availableBytes);
}

std::string worldSizeRefusal(int64_t size, uint64_t availableBytes) {
    const int max = maxWorldSize(availableBytes);
    // Tested first, as the range text would otherwise read "from 1 to 0".
    if (max < 1) return "Not even a 1 chunk world fits in the memory available: close other programs and try again";
    if (size < 1) return range(max) + "a world needs at least 1 chunk per side";
    if (size > max) return range(max) + "larger worlds do not fit in the memory available";
    return {};
}

std::string worldSizeNotANumberRefusal(uint64_t availableBytes) {
    const int max = maxWorldSize(availableBytes);
    // The 1 is only a filler: this branch of worldSizeRefusal returns before looking at the size.
    if (max < 1) return worldSizeRefusal(1, availableBytes);
    return range(max) + "type a whole number";
}

std::string worldCreationOutOfMemoryMessage(int64_t size, uint64_t availableBytes) {
    const int max = maxWorldSize(availableBytes);
    std::string text = "A world of size " + std::to_string(size) + " ran out of memory while it was created";
    if (max < 1) return text + ": not even a 1 chunk world fits in the memory available now";
    return text + ": world size must be from 1 to " + std::to_string(max) + " chunks with the memory available now";
}
