#pragma once
// Shared helpers of the world tests: a fixture with the face templates built and the world seed
// at 0, small hand-made worlds, and comparisons that name the first difference they find.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitBlockFaces();
        CurrentGlobalWorld::SetGlobalWorldSeed(0);
    }
};

// Centre of the cell at whole-world cell coordinates (x, layer, z).
inline vec3 Centre(int x, int y, int z) { return vec3(x * 2 + 1, y * 2 + 1, z * 2 + 1); }

// The cell at whole-world cell coordinates; the world must contain it.
inline WorldBlock& CellAt(World& world, int x, int y, int z) { return *world.GetBlockAt(Centre(x, y, z)); }

// Places every chunk and fills the world with one type at full sky light 0, without generation.
inline void FillWorld(World& world, BLOCK_TYPE type) {
    for (int i = 0; i < world.chunkCount; ++i) {
        WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
        chunk.world = &world;
        chunk.SetPosition(vec3(i % world.size - world.halfSize, 0, i / world.size - world.halfSize));
        for (int c = 0; c < WorldChunk::kCellCount; ++c) {
            const vec3 local(c & 15, c >> 8, (c >> 4) & 15);
            chunk.AddLocalBlock(local, type);
            chunk.blocks[c].skyLight = 0;
            chunk.blocks[c].blockLight = 0;
        }
    }
}

inline ::testing::AssertionResult SameCells(const World& a, const World& b) {
    if (a.chunkCount != b.chunkCount) return ::testing::AssertionFailure() << "chunk counts differ";
    for (int c = 0; c < a.chunkCount; ++c) {
        // A cell's position follows from its chunk's.
        if (a.chunks[static_cast<size_t>(c)].position != b.chunks[static_cast<size_t>(c)].position)
            return ::testing::AssertionFailure() << "chunk " << c << ": positions differ";
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            const WorldBlock& x = a.chunks[static_cast<size_t>(c)].blocks[i];
            const WorldBlock& y = b.chunks[static_cast<size_t>(c)].blocks[i];
            if (x.type != y.type || x.skyLight != y.skyLight || x.blockLight != y.blockLight)
                return ::testing::AssertionFailure()
                       << "chunk " << c << " cell " << i << " (x " << (i & 15) << " y " << (i >> 8) << " z "
                       << ((i >> 4) & 15) << "): type " << x.type << " vs " << y.type << ", sky " << int(x.skyLight)
                       << " vs " << int(y.skyLight) << ", block " << int(x.blockLight) << " vs " << int(y.blockLight);
        }
    }
    return ::testing::AssertionSuccess();
}

// The two chunks' meshes are the same: every batch's face count, and every vertex bit for bit,
// both as the compact vertex and as the engine's ModelVertex it stands for.
inline ::testing::AssertionResult SameBatches(const WorldChunk& a, const WorldChunk& b) {
    for (int t = 0; t < WorldChunk::kBatchCount; ++t) {
        if (a.BatchIndexCount(t) != b.BatchIndexCount(t))
            return ::testing::AssertionFailure()
                   << "texture " << t << ": index count " << a.BatchIndexCount(t) << " vs " << b.BatchIndexCount(t);
        const std::vector<ModelVertex> x = a.BatchVertices(t), y = b.BatchVertices(t);
        if (x.size() != y.size() ||
            (!x.empty() && std::memcmp(x.data(), y.data(), x.size() * sizeof(ModelVertex)) != 0))
            return ::testing::AssertionFailure() << "texture " << t << ": vertices";
    }
    if (a.mesh.vertices.size() != b.mesh.vertices.size() ||
        (!a.mesh.vertices.empty() && std::memcmp(a.mesh.vertices.data(), b.mesh.vertices.data(),
                                                 a.mesh.vertices.size() * sizeof(PackedVertex)) != 0))
        return ::testing::AssertionFailure() << "compact vertices";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameMeshes(const World& a, const World& b) {
    for (int c = 0; c < a.chunkCount; ++c) {
        ::testing::AssertionResult same = SameBatches(a.chunks[static_cast<size_t>(c)],
                                                      b.chunks[static_cast<size_t>(c)]);
        if (!same) return ::testing::AssertionFailure() << "chunk " << c << ", " << same.message();
    }
    return ::testing::AssertionSuccess();
}

// The world tool's digest of a world (tools/worldgen.cpp): FNV-1a over every cell's type byte, sky
// light and block light, chunks and cells in index order.
inline uint64_t WorldDigest(const World& world) {
    uint64_t digest = 0xcbf29ce484222325ull;
    for (int c = 0; c < world.chunkCount; ++c)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            const WorldBlock& cell = world.chunks[static_cast<size_t>(c)].blocks[i];
            for (const uint8_t byte : {static_cast<uint8_t>(cell.type & 0xff), static_cast<uint8_t>(cell.skyLight),
                                       static_cast<uint8_t>(cell.blockLight)}) {
                digest ^= byte;
                digest *= 0x100000001b3ull;
            }
        }
    return digest;
}

// Reference worlds of size 16, as the world tool prints them for `--type T --seed S --size 16`;
// seed 0 of each type is also checked against the tool itself (tools/CMakeLists.txt).
struct ReferenceWorld {
    ChunkType type;
    int64_t seed;
    uint64_t digest;
};
inline constexpr ReferenceWorld kReferenceWorlds[] = {
    {CHUNK_FLAT, 0, 0x3f3a4896bcdaf073ull},    {CHUNK_DEFAULT, 0, 0x693900c66a6f94ebull},
    {CHUNK_ISLAND, 0, 0xd1db434e1a2d6a5bull},  {CHUNK_DEFAULT, 13738, 0x3347c496dfcf9faeull},
    {CHUNK_ISLAND, -9, 0x32877dd0c886c1eeull},
};

// Quads in one chunk's batch of a texture.
inline int Quads(const WorldChunk& chunk, int texture) { return chunk.BatchIndexCount(texture) / 6; }

inline int TotalQuads(const WorldChunk& chunk) {
    int total = 0;
    for (int t = 0; t < WorldChunk::kBatchCount; ++t) total += Quads(chunk, t);
    return total;
}
