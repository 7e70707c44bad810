#pragma once
// Which world sizes the creation dialog and the world tool accept.
// Contract: a world is size x size chunks; creating and drawing it costs kWorldFixedBytes plus
// kWorldBytesPerChunk per chunk of resident memory at its peak. A size is accepted when it is at
// least 1 and that cost fits in half the memory available when Create is pressed
// (engine/available_memory.h): the other half is left for what the measurements missed, the graphics
// driver and play, since on Linux an overshoot ends in the out-of-memory killer, not in an
// allocation failure the game could catch. Anything else is refused with a message that names
// the accepted range and the reason. Everything here is pure.
#include <cstdint>
#include <string>

// One chunk's cells: 16 x 64 x 16 cells of 2 bytes each.
inline constexpr uint64_t kWorldCellBytesPerChunk = 16384ull * 2ull;
// Peak resident memory of creating and drawing a world: a part that grows with the chunks
// (cells, meshes and the graphics driver's copies of them, which exist together until the CPU
// copies are released after upload) and a part that does not (the renderer's buffers and mesh
// pools). Measured over sizes 16 to 64 (docs/performance.md, "World size limit"), rounded up: from
// size 16 to 32 to 64 the game's peak grows by 232 and 261 KiB a chunk.
inline constexpr uint64_t kWorldBytesPerChunk = 288ull * 1024ull;
inline constexpr uint64_t kWorldFixedBytes = 192ull * 1024ull * 1024ull;
// A world may take 1 / kWorldMemoryShare of the memory available.
inline constexpr uint64_t kWorldMemoryShare = 2;
// Keeps size * size (the chunk count, a signed 32-bit value in the world) from overflowing.
inline constexpr int kWorldSizeHardLimit = 46340;

// The largest side length whose world fits in availableBytes; 0 when not even one chunk fits.
int maxWorldSize(uint64_t availableBytes);
bool acceptWorldSize(int64_t size, uint64_t availableBytes);
// Why a size is refused, naming the accepted range; empty when the size is accepted.
std::string worldSizeRefusal(int64_t size, uint64_t availableBytes);
// Why a size that is not a whole number (as typed) is refused, naming the accepted range.
std::string worldSizeNotANumberRefusal(uint64_t availableBytes);
// Shown when creating a world ran out of memory although the size had been accepted.
std::string worldCreationOutOfMemoryMessage(int64_t size, uint64_t availableBytes);
