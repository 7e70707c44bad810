#pragma once
// A digest of a chunk's cells: every cell's type and both light levels, in cell index order, as the
// cells lie in memory.
// Contract: two chunks have the same digest when their cells and light are the same (and, but for
// a 64-bit collision, only then); the meshes play no part. Pure; safe on any thread.
#include <cstdint>

class World;
class WorldChunk;

uint64_t ChunkCellsDigest(const WorldChunk& chunk);
// Every chunk's digest folded together in index order: the whole world's cells and light.
uint64_t WorldCellsDigest(const World& world);
