#include "world/chunk_digest.h"

#include <cstring>

#include "world/world.h"

namespace {
constexpr uint64_t kOffset = 0xcbf29ce484222325ull;  // 64-bit FNV-1a
constexpr uint64_t kPrime = 0x100000001b3ull;

uint64_t Mix(uint64_t digest, uint8_t byte) { return (digest ^ byte) * kPrime; }
}  // namespace

uint64_t ChunkCellsDigest(const WorldChunk& chunk) {
    // Four cells at a time: a server digests chunks in the time of its steps. The cells' two bytes
    // (a type, and both light levels as the two halves of a byte) are taken as they lie in memory,
    // which the cell's layout fixes on every x86-64 build (world/block.h).
    static_assert(sizeof(WorldBlock) == 2, "a cell is two bytes");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(chunk.blocks);
    uint64_t digest = kOffset;
    for (size_t at = 0; at < sizeof(WorldBlock) * WorldChunk::kCellCount; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        digest = (digest ^ word) * kPrime;
        digest ^= digest >> 29;
    }
    return digest;
}

uint64_t WorldCellsDigest(const World& world) {
    uint64_t digest = kOffset;
    for (const WorldChunk& chunk : world.chunks) {
        const uint64_t d = ChunkCellsDigest(chunk);
        for (int b = 0; b < 8; ++b) digest = Mix(digest, static_cast<uint8_t>(d >> (8 * b)));
    }
    return digest;
}
