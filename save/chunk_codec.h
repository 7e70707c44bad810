#pragma once
// Chunk cells to bytes and back, for saved worlds.
// Contract:
//  - A chunk's cells travel as three planes of ChunkCells::kCells bytes each, in the chunk's cell
//    index order (y*256 + z*16 + x): block type, sky light, block light. Planes, not records:
//    long runs of one value per plane are what the compressor feeds on.
//  - EncodeChunkCells writes one zstd frame that carries its content size and a checksum.
//  - DecodeChunkCells accepts exactly one such frame: the checksum must hold, the content must be
//    exactly the planes' size, types must be what a cell can hold (blocks and AIR 0..12, items
//    18..22, which building places as they are, and the planted sapling 23) and light levels 0..15.
//    Anything else answers a ChunkDecodeError and leaves `cells` unspecified; no input crashes it,
//    and it never allocates more than the planes' size whatever a frame header claims.
//  - Safe on any thread: each thread keeps a compression context and a staging buffer of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/world_units.h"

struct ChunkCells {
    static constexpr int kCells = WorldUnits::kChunkCells;
    std::array<uint8_t, kCells> type{};
    std::array<uint8_t, kCells> sky{};
    std::array<uint8_t, kCells> block{};

    bool operator==(const ChunkCells&) const = default;
};

enum class ChunkDecodeError {
    None,
    NotAFrame,       // not zstd, truncated, or bytes after the frame
    NoChecksum,      // a frame written without the checksum this format always sets
    ChecksumFailed,  // the bytes changed after they were written
    WrongSize,       // a frame of another length than a chunk's cells
    BadValue,        // a type or light level no chunk can hold
};

// Words for a player or a log line, e.g. "checksum mismatch".
const char* ChunkDecodeErrorText(ChunkDecodeError error);

// Compression level 3: a 16 x 16 world's chunks in a few milliseconds on one core.
std::vector<uint8_t> EncodeChunkCells(const ChunkCells& cells);
ChunkDecodeError DecodeChunkCells(const uint8_t* data, size_t size, ChunkCells& cells);
