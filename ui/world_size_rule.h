#pragma once
// Which world sizes the creation dialog accepts.
// Contract: a world is size x size chunks, and each chunk costs about kWorldBytesPerChunk of
// memory while it is generated (its 16 x 64 x 16 cells, its meshes and its share of the light
// queue). A size is accepted when it is at least 1 and its chunks fit in the available
// physical memory measured when Create is pressed; anything else is refused with a message
// that names the accepted range and the reason. Everything here except
// availablePhysicalMemory() is pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One chunk's cells: 16 x 64 x 16 cells of 20 bytes each.
inline constexpr uint64_t kWorldCellBytesPerChunk = 16384ull * 20ull;
// Cells plus meshes plus the creation's light queue, estimated generously as twice the cells.
inline constexpr uint64_t kWorldBytesPerChunk = 2ull * kWorldCellBytesPerChunk;
// Keeps size * size (the chunk count, a signed 32-bit value in the world) from overflowing.
inline constexpr int kWorldSizeHardLimit = 46340;

// The largest side length whose world fits in availableBytes; 0 when not even one chunk fits.
int maxWorldSize(uint64_t availableBytes);
bool acceptWorldSize(int size, uint64_t availableBytes);
// Why a size is refused, naming the accepted range; empty when the size is accepted.
std::string worldSizeRefusal(int size, uint64_t availableBytes);
// Shown when creating a world ran out of memory although the size had been accepted.
std::string worldCreationOutOfMemoryMessage(int size, uint64_t availableBytes);

// The MemAvailable figure of a /proc/meminfo text, in bytes; nothing when it is absent.
std::optional<uint64_t> parseMemAvailable(std::string_view meminfo);
// Physical memory available right now: /proc/meminfo where it exists, else the free pages
// the C library reports; nothing when neither can be read.
std::optional<uint64_t> availablePhysicalMemory();
