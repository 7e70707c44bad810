#pragma once
// World: a square grid of chunks centred on the origin, its point queries, collision test,
// dirty set and block edits. The game world (GLOBAL_WORLD) is the game session's and exists only
// while a game does; nothing here builds a world before one is asked for.
// Contract:
//  - Chunk index i sits at chunk coordinates (i % size - halfSize, 0, i / size - halfSize).
//  - Position to cell: gx = floor(x/32), gz = floor(z/32); column gx + halfSize, row gz + halfSize;
//    local x, z = trunc((x - g*32) * 0.5); layer = trunc(y*0.5) for GetBlockTypeAt / AddBlockAt /
//    RemoveBlockAt and floor(y*0.5) for GetBlockAt.
//  - Outside the grid or the 64 layers: GetBlockTypeAt answers AIR, GetBlockAt null,
//    GetChunkIndexAt -1, edits false. Nothing here throws or allocates per query.
//  - AddBlockAt / RemoveBlockAt update both light channels and rebuild every chunk the edit or the
//    light change touched before they return.
//  - Every chunk's cells are its slice of the world's one zero-filled cell allocation: chunk i's
//    start at CellData() + i * 16384. The lighting's whole-world passes address them so.
//  - A world that keeps no meshes (keepsMeshes false: a server's, or a headless player's) builds
//    none: RebatchDirtyChunks then only gives each dirty chunk a new meshVersion, so that what
//    changed is still told by the versions (save/rebuilt_chunks.h).
//  - Movable (the chunks follow and are re-pointed at their new owner), never copied.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "world/block.h"
#include "world/chunk.h"
#include "world/light.h"

class WorldDrawer;

// The six neighbour directions, in FaceDirection order: +x, -x, +y, -y, +z, -z.
extern const vec3 face_block_offsets[6];

class World {
public:
    World();
    explicit World(int size);
    ~World();
    World(World&& other) noexcept;
    World& operator=(World&& other) noexcept;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    BLOCK_TYPE GetBlockTypeAt(const vec3& position) const;
    WorldBlock* GetBlockAt(const vec3& position);
    const WorldBlock* GetBlockAt(const vec3& position) const;
    int GetChunkIndexAt(const vec3& position) const;
    void MarkChunkDirtyAt(const vec3& position);
    // Whether a box (bottom centre, size) overlaps a cell that stops bodies (world/block.h).
    bool CheckCollision(const vec3& position, const vec3& size) const;
    // The centre of the cell GetBlockTypeAt and the edits resolve `position` to (trunc for the
    // layer), whether or not that cell exists in a world. Anything keyed by cell (furnaces) uses
    // this, so it always names the cell an edit at the same point changed.
    static vec3 CellCentreAt(const vec3& position);
    // The centre of one of this world's cells (as GetBlockAt returns them): the cell records no
    // position of its own, so it follows from where the cell lies in the world's cell array.
    vec3 GetBlockPosition(const WorldBlock& cell) const;

    // Block edits (world/world_edits.cpp).
    bool AddBlockAt(const vec3& position, BLOCK_TYPE type);
    bool RemoveBlockAt(const vec3& position);
    void RebatchDirtyChunks();

    // Draws the world as seen by `camera` with the caller's drawer (world/draw_hooks.h).
    void DebugShow(const ViewCamera& camera, WorldDrawer& drawer);

    // World creation (world/world_creation.cpp): `noiseSeed` seeds the noise field, all 64 bits of
    // `worldSeed` the chunks' generators. The shorter forms take the world seed from
    // GLOBAL_WORLD_SEED, and without a noise seed its low 32 bits.
    void GenerateTestWorld(ChunkType type, unsigned int noiseSeed, int64_t worldSeed);
    void GenerateTestWorld(ChunkType type, unsigned int seed);
    void GenerateTestWorld(ChunkType type);

    std::vector<WorldChunk> chunks;  // chunkCount chunks in index order
    std::unordered_set<int> dirtyChunks;
    bool keepsMeshes = true;
    // The light operations' work queues for this world's edits (world/light.h): storage only,
    // empty between calls, so a moved world starts afresh with its own.
    LightScratch lightScratch;
    int size = 0;
    int chunkCount = 0;
    int halfSize = 0;

    // First cell of the world's single cell allocation: chunk i's cells start at i * 16384.
    WorldBlock* CellData() { return cells_.cells; }
    const WorldBlock* CellData() const { return cells_.cells; }

private:
    // Owns the one zero-filled allocation all chunks' cells live in.
    struct CellSlab {
        WorldBlock* cells = nullptr;
        size_t bytes = 0;
        CellSlab() = default;
        explicit CellSlab(size_t cellCount);
        ~CellSlab();
        CellSlab(CellSlab&& other) noexcept;
        CellSlab& operator=(CellSlab&& other) noexcept;
    };

    void adoptChunksOf(const World* previousOwner);

    CellSlab cells_;
};
