#pragma once
// Which world sizes the creation dialog (and the world tool) accept.
// Contract: a world is size x size chunks, and each chunk costs kWorldBytesPerChunk of resident
// memory once the world is created and drawn. A size is accepted when it is at least 1 and its
// chunks fit in half the memory available when Create is pressed: the other half is left for
// the creation's own peaks, the graphics driver and play. The memory available is the least of
// the system's MemAvailable and the room under every memory cgroup limit above the process
// (cgroup v2 memory.max / memory.high, or v1 memory.limit_in_bytes, less what the group uses
// beyond its reclaimable file cache), since on Linux an overshoot ends in the out-of-memory
// killer, not in an allocation failure the game could catch. Anything else is refused with a
// message that names the accepted range and the reason. Everything here except
// availableMemoryForWorlds() is pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One chunk's cells: 16 x 64 x 16 cells of 20 bytes each.
inline constexpr uint64_t kWorldCellBytesPerChunk = 16384ull * 20ull;
// Resident memory per chunk of a created and drawn world: its cells, its meshes and the graphics
// driver's copies of them. Measured as peak resident memory over sizes 16 to 64 (the README's
// "World size limit" section), rounded up.
inline constexpr uint64_t kWorldBytesPerChunk = 704ull * 1024ull;
// A world may take 1 / kWorldMemoryShare of the memory available.
inline constexpr uint64_t kWorldMemoryShare = 2;
// Keeps size * size (the chunk count, a signed 32-bit value in the world) from overflowing.
inline constexpr int kWorldSizeHardLimit = 46340;

// The largest side length whose world fits in availableBytes; 0 when not even one chunk fits.
int maxWorldSize(uint64_t availableBytes);
bool acceptWorldSize(int64_t size, uint64_t availableBytes);
// Why a size is refused, naming the accepted range; empty when the size is accepted.
std::string worldSizeRefusal(int64_t size, uint64_t availableBytes);
// The same for the size field's text: refuses what is not a whole number, and never wraps a
// number beyond 32 bits into another size.
std::string worldSizeTextRefusal(std::string_view sizeText, uint64_t availableBytes);
// Shown when creating a world ran out of memory although the size had been accepted.
std::string worldCreationOutOfMemoryMessage(int64_t size, uint64_t availableBytes);

// The MemAvailable figure of a /proc/meminfo text, in bytes; nothing when it is absent.
std::optional<uint64_t> parseMemAvailable(std::string_view meminfo);

// The memory control files of one cgroup, as read (empty when absent). v2 fills max, high,
// current and stat; v1 fills max from memory.limit_in_bytes, current from memory.usage_in_bytes.
struct CgroupMemoryFiles {
    std::string max;
    std::string high;
    std::string current;
    std::string stat;
};
// Room left under this group's limit: the limit less the use that cannot be reclaimed (the
// inactive file cache is given back under pressure); nothing when the group has no limit.
std::optional<uint64_t> cgroupRoom(const CgroupMemoryFiles& files);

// The memory cgroup folders of the process, from its own group up to each hierarchy's root
// (v2 first, then a v1 memory hierarchy), found from /proc/self/cgroup and /proc/self/mountinfo
// texts. Paths are as mounted (absolute).
std::vector<std::string> memoryCgroupFolders(std::string_view procSelfCgroup, std::string_view mountinfo);

// Memory available to this process right now, reading the files under `root` (the file
// system's root; tests give a fake tree): the least of /proc/meminfo's MemAvailable (or the
// free pages the C library reports) and every cgroup's room; nothing when none can be read.
std::optional<uint64_t> availableMemoryForWorlds(const std::string& root = "");
