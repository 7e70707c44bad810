#include "world/chunk_digest.h"

#include "world/world.h"

namespace {
constexpr uint64_t kOffset = 0xcbf29ce484222325ull;  // 64-bit FNV-1a
constexpr uint64_t kPrime = 0x100000001b3ull;

uint64_t Mix(uint64_t digest, uint8_t byte) { return (digest ^ byte) * kPrime; }
}  // namespace

uint64_t ChunkCellsDigest(const WorldChunk& chunk) {
    uint64_t digest = kOffset;
    for (int i = 0; i < WorldChunk::kCellCount; ++i) {
        const WorldBlock& cell = chunk.blocks[i];
        digest = Mix(digest, static_cast<uint8_t>(static_cast<int8_t>(cell.GetType())));
        digest = Mix(digest, static_cast<uint8_t>(cell.skyLight | (cell.blockLight << 4)));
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
