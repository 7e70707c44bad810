/*
 * Turns an amount of available memory into the largest square world, and that limit into a yes or
 * no or a message for the player. maxWorldSize is the single source of the limit for the check and
 * both messages. Separately, availablePhysicalMemory finds the amount, through parseMemAvailable
 * where it can; the size functions never call it, so their caller passes the figure in.
 */
#include "ui/world_size_rule.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

int maxWorldSize(uint64_t availableBytes) {
    const uint64_t chunks = availableBytes / kWorldBytesPerChunk;
    // Start from the floating-point root and correct it, so the result is exact for any input.
    uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(chunks)));
    while (side > 0 && side * side > chunks) --side;
    while ((side + 1) * (side + 1) <= chunks) ++side;
    return static_cast<int>(std::min<uint64_t>(side, kWorldSizeHardLimit));
}

bool acceptWorldSize(int size, uint64_t availableBytes) {
    return size >= 1 && size <= maxWorldSize(availableBytes);
}

std::string worldSizeRefusal(int size, uint64_t availableBytes) {
    const int max = maxWorldSize(availableBytes);
    // Tested first, since the range below would otherwise read "from 1 to 0".
    if (max < 1) return "Not even a 1 chunk world fits in the memory available: close other programs and try again";
    const std::string range = "World size must be from 1 to " + std::to_string(max) + " chunks: ";
    if (size < 1) return range + "a world needs at least 1 chunk per side";
    if (size > max) return range + "larger worlds do not fit in the memory available";
    return {};
}

std::string worldCreationOutOfMemoryMessage(int size, uint64_t availableBytes) {
    // Worked out from the memory left now, so the range can differ from the one the size was
    // accepted under.
    const int max = maxWorldSize(availableBytes);
    std::string text = "A world of size " + std::to_string(size) + " ran out of memory while it was created";
    if (max < 1) return text + ": not even a 1 chunk world fits in the memory available now";
    return text + ": world size must be from 1 to " + std::to_string(max) + " chunks with the memory available now";
}

std::optional<uint64_t> parseMemAvailable(std::string_view meminfo) {
    constexpr std::string_view key = "MemAvailable:";
    size_t at = 0;
    while ((at = meminfo.find(key, at)) != std::string_view::npos) {
        // Only a match at the start of a line counts; a key that merely ends in the same text is
        // stepped over.
        if (at == 0 || meminfo[at - 1] == '\n') break;
        at += key.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    // On a last line without a newline the length comes out huge, and substr cuts it at the end of
    // the text.
    std::istringstream line{std::string(meminfo.substr(at + key.size(), meminfo.find('\n', at) - at - key.size()))};
    uint64_t value = 0;
    std::string unit;
    if (!(line >> value)) return std::nullopt;
    line >> unit;
    // A bare number is taken as bytes, and "2048 kB" gives 2097152. Any other unit yields nothing
    // rather than a wrong scale.
    if (unit.empty()) return value;
    if (unit == "kB") return value * 1024ull;
    return std::nullopt;
}

std::optional<uint64_t> availablePhysicalMemory() {
    std::ifstream file("/proc/meminfo");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (std::optional<uint64_t> bytes = parseMemAvailable(text.str())) return *bytes;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure, which has to be caught before the casts to unsigned.
    if (pages <= 0 || pageSize <= 0) return std::nullopt;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}
