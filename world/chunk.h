#pragma once
// WorldChunk: a 16 x 64 x 16 column of cells and the 15 mesh batches built from it.
// Contract:
//  - Cell index of local (x, y, z) is y*256 + z*16 + x; x = i & 15, z = (i >> 4) & 15, y = i >> 8.
//  - Local coordinates are whole numbers carried as floats; each is range-checked as a float
//    (x, z in [0, 16), y in [0, 64)). Reads out of range resolve to cell 0; writes out of range
//    do nothing.
//  - A cell's world position is its centre, (x*2 + p.x*32 + 1, y*2 + 1, z*2 + p.z*32 + 1) for chunk
//    position p: GetBlockPosition computes it from the index (the cells do not store it).
//  - A chunk owns its cells and batches (or, inside a World, borrows its slice of the world's one
//    cell allocation); it is movable, never copied.
//  - The mesh (its 15 batches in the compact vertex the renderer draws, world/chunk_mesh.h) is CPU
//    data only (GenerateBatch never touches the GPU, so it may run on any thread); each rebuild
//    gives meshVersion a new, process-wide unique value. BatchVertices(t) is batch t as the engine's
//    ModelVertex, BatchIndexCount(t) its index count (six per face, kept after upload). DebugShow
//    hands the chunk to the caller's drawer (world/draw_hooks.h).
//  - Freshly allocated cells are all-zero: no light, type 0. Generation writes every cell before
//    anything reads it.
#include <array>
#include <cstdint>

#include "engine/math.h"
#include "world/block.h"
#include "world/chunk_mesh.h"
#include "world/world_units.h"

enum ChunkType {
    CHUNK_FLAT = 0,
    CHUNK_DEFAULT = 1,
    CHUNK_ISLAND = 2,
};

class World;
class WorldDrawer;
struct NoiseTable;
struct ViewCamera;

class WorldChunk {
public:
    static constexpr int kSizeX = WorldUnits::kChunkBlocks;
    static constexpr int kSizeY = WorldUnits::kLayers;
    static constexpr int kSizeZ = WorldUnits::kChunkBlocks;
    static constexpr int kLayerCells = kSizeX * kSizeZ;
    static constexpr int kCellCount = kLayerCells * kSizeY;
    static constexpr int kBatchCount = kMeshBatches;

    WorldChunk();
    explicit WorldChunk(const vec3& position);
    ~WorldChunk();
    WorldChunk(WorldChunk&& other) noexcept;
    WorldChunk& operator=(WorldChunk&& other) noexcept;
    WorldChunk(const WorldChunk&) = delete;
    WorldChunk& operator=(const WorldChunk&) = delete;

    void SetPosition(const vec3& newPosition) { position = newPosition; }

    uint64_t GetLocalBlockIndex(const vec3& local) const;
    BLOCK_TYPE GetLocalBlockType(const vec3& local) const;
    WorldBlock* GetLocalBlockPtr(const vec3& local);
    // The centre of cell `index` (0..16383) in world units.
    vec3 GetBlockPosition(int index) const {
        using namespace WorldUnits;
        return vec3(static_cast<float>((index & 15) * kBlockUnits) + position.x * kChunkSize + 1.0f,
                    static_cast<float>((index >> 8) * kBlockUnits + 1),
                    static_cast<float>(((index >> 4) & 15) * kBlockUnits) + position.z * kChunkSize + 1.0f);
    }
    void AddLocalBlock(const vec3& local, BLOCK_TYPE type);
    void RemoveBlockLocal(const vec3& local);

    // Meshing (world/faces.cpp) and drawing with the caller's drawer (world/draw_hooks.cpp).
    void GenerateBatch();
    // A new meshVersion without a mesh: the chunk of a world that keeps none changed.
    void MarkChangedWithoutMesh();
    void DebugShow(const ViewCamera& camera, WorldDrawer& drawer);
    std::vector<ModelVertex> BatchVertices(int texture) const { return ::BatchVertices(mesh, texture); }
    int BatchIndexCount(int texture) const {
        return texture >= 0 && texture < kBatchCount ? static_cast<int>(mesh.faces[static_cast<size_t>(texture)]) * 6
                                                     : 0;
    }

    // Terrain and tree passes (world/generators.cpp). The default and island terrains sample the
    // noise field they are given (world/noise.h); flat terrain and trees draw only from the seed.
    // All 64 bits of `worldSeed` enter each pass's generator seed; the forms without it use the
    // game's seed, GLOBAL_WORLD_SEED.
    void GenerateByLocalChunk(ChunkType type, const NoiseTable& noise, int64_t worldSeed);
    void GenerateChunk(const NoiseTable& noise, int64_t worldSeed);
    void GenerateFunny(const NoiseTable& noise, int64_t worldSeed);
    void GenerateFlat(int64_t worldSeed);
    void GenerateTrees(int64_t worldSeed);
    void GenerateByLocalChunk(ChunkType type, const NoiseTable& noise);
    void GenerateChunk(const NoiseTable& noise);
    void GenerateFunny(const NoiseTable& noise);
    void GenerateFlat();
    void GenerateTrees();

    WorldBlock* blocks = nullptr;  // kCellCount cells in index order
    vec3 position{0.0f};           // chunk units (cx, 0, cz)
    ChunkMesh mesh;
    uint64_t meshVersion = 0;        // 0: never meshed
    WorldDrawer* drawnBy = nullptr;  // the drawer keeping GPU data for this chunk; not owned, never moved
    World* world = nullptr;          // not owned

private:
    friend class World;
    struct BorrowCells {};
    // A chunk inside a World: its cells are a slice of the world's single allocation.
    WorldChunk(BorrowCells, WorldBlock* cells) : blocks(cells), ownsBlocks_(false) {}

    void releaseCells();

    bool ownsBlocks_ = true;
};
