// Terrain and tree passes of one chunk.
// Each pass draws from its own MT19937-64 seeded from the chunk position and the world seed it is
// given (the forms without one take GLOBAL_WORLD_SEED), and the default and island terrains sample
// the noise field they are given; worlds are reproducible only with exactly these draws in exactly
// these loop orders.
//
// Every form runs one pass (generate below): it decides types into a 16 KB byte grid (the draws
// follow the column order) and writes the cells once, in index order, so the chunk's memory is
// swept sequentially a single time.
#include <cstdint>
#include <cstring>

#include "world/block_properties.h"
#include "world/chunk.h"
#include "world/generation_internal.h"
#include "world/mt64.h"
#include "world/noise.h"
#include "world/tree_shape.h"
#include "world/world_creation.h"
#include "world/world_units.h"

namespace {
using namespace WorldUnits;
constexpr int kCells = WorldChunk::kCellCount;

struct TypeGrid {
    uint8_t types[kCells];
    // The terrain's grass layer per column (z * 16 + x), or -1 for an empty column; the tree pass
    // starts from it instead of scanning the column.
    int8_t surface[kLayerCells];
};

// Chunk coordinates are whole numbers stored as floats; the seed arithmetic wraps modulo 2^64.
uint64_t chunkSeed(const vec3& position, int64_t worldSeed, uint64_t xFactor, uint64_t zFactor) {
    const uint64_t cx = static_cast<uint64_t>(static_cast<int64_t>(position.x));
    const uint64_t cz = static_cast<uint64_t>(static_cast<int64_t>(position.z));
    return (cx * xFactor) ^ (cz * zFactor) ^ static_cast<uint64_t>(worldSeed);
}
uint64_t terrainSeed(const vec3& position, int64_t worldSeed) {
    return chunkSeed(position, worldSeed, 73856093u, 19349663u);
}
uint64_t treeSeed(const vec3& position, int64_t worldSeed) {
    return chunkSeed(position, worldSeed, 341873128712ull, 132897987541ull);
}

constexpr uint32_t kPassesLight = BlockPropertyMask(&BlockProperties::transparentForLight);
inline bool transparent(int type) { return InBlockMask(kPassesLight, type); }

// One column: AIR above the surface, GRASS on it, three layers of DIRT, and under them one draw
// per cell (lowest first) between stone and ore. The surface layer is recorded for the tree pass.
template <typename Ore>
void fillColumn(TypeGrid& grid, int x, int z, int surface, Ore ore) {
    uint8_t* column = grid.types + z * kChunkBlocks + x;
    const int dirtFrom = surface - 3 > 0 ? surface - 3 : 0;
    int y = 0;
    for (; y < dirtFrom; ++y) column[y * kLayerCells] = ore();
    for (; y < surface; ++y) column[y * kLayerCells] = DIRT;
    if (surface >= 0 && surface < kLayers) column[surface * kLayerCells] = GRASS;
    for (y = surface + 1 > 0 ? surface + 1 : 0; y < kLayers; ++y) column[y * kLayerCells] = AIR;
    grid.surface[z * kChunkBlocks + x] = static_cast<int8_t>(surface);
}

void terrainDefault(const vec3& position, int64_t worldSeed, const NoiseTable& noise, TypeGrid& grid) {
    Mt19937_64 generator(terrainSeed(position, worldSeed));
    auto ore = [&generator]() -> uint8_t {
        switch (DrawBelow(generator, 151)) {
        case 150: return GOLD_ORE;
        case 50: return IRON_ORE;
        case 100: return TIN_ORE;
        default: return STONE;
        }
    };
    for (int x = 0; x < kChunkBlocks; ++x) {
        for (int z = 0; z < kChunkBlocks; ++z) {
            const float bx = position.x * kChunkBlocksF + static_cast<float>(x);
            const float bz = position.z * kChunkBlocksF + static_cast<float>(z);
            const float s = 0.03f;
            const float o1 = perlinNoise(noise, s * bx, s * bz);
            const float o2 = perlinNoise(noise, 2.0f * (s * bx), 2.0f * (s * bz));
            const float o3 = perlinNoise(noise, 4.0f * (s * bx), 4.0f * (s * bz));
            const float h = ((0.0f + o1 + 0.5f * o2 + 0.25f * o3) / 1.75f - 0.5f) * 2.0f * 18.0f;
            int surface = static_cast<int>(h) + 24;
            if (surface > kTopLayer) surface = kTopLayer;
            if (surface <= 0) surface = 1;
            fillColumn(grid, x, z, surface, ore);
        }
    }
}

void terrainIsland(const vec3& position, int64_t worldSeed, const NoiseTable& noise, TypeGrid& grid) {
    Mt19937_64 generator(terrainSeed(position, worldSeed));
    auto ore = [&generator]() -> uint8_t { return DrawBelow(generator, 51) == 50 ? GOLD_ORE : STONE; };
    for (int x = 0; x < kChunkBlocks; ++x) {
        for (int z = 0; z < kChunkBlocks; ++z) {
            const float bx = position.x * kChunkBlocksF + static_cast<float>(x);
            const float bz = position.z * kChunkBlocksF + static_cast<float>(z);
            const float m = perlinNoise(noise, 0.008f * bx, 0.008f * bz);
            if (m <= 0.55f) {
                // The detail samples of an empty column are taken and discarded; sampling has no
                // side effects, so they are skipped.
                for (int y = 0; y < kLayers; ++y) grid.types[y * kLayerCells + z * kChunkBlocks + x] = AIR;
                grid.surface[z * kChunkBlocks + x] = -1;
                continue;
            }
            const float s = 0.05f;
            const float nA = perlinNoise(noise, s * bx, s * bz);
            const float nB = perlinNoise(noise, 2.0f * (s * bx), 2.0f * (s * bz));
            const float nC = perlinNoise(noise, 4.0f * (s * bx), 4.0f * (s * bz));
            const int a = static_cast<int>((m - 0.55f) / 0.45f * 24.0f);
            const int d = static_cast<int>(((0.0f + nA + 0.5f * nB + 0.25f * nC) / 1.75f - 0.5f) * 2.0f * 18.0f);
            int surface = a + d + 24;
            if (surface > kTopLayer) surface = kTopLayer;
            fillColumn(grid, x, z, surface, ore);
        }
    }
}

void terrainFlat(const vec3& position, int64_t worldSeed, TypeGrid& grid) {
    Mt19937_64 generator(terrainSeed(position, worldSeed));
    // Layers 0..20: the very first cell is stone without a draw, every other cell draws.
    grid.types[0] = STONE;
    for (int i = 1; i < 21 * kLayerCells; ++i) grid.types[i] = DrawBelow(generator, 51) == 50 ? GOLD_ORE : STONE;
    std::memset(grid.types + 21 * kLayerCells, DIRT, 3 * kLayerCells);
    std::memset(grid.types + 24 * kLayerCells, GRASS, kLayerCells);
    std::memset(grid.types + 25 * kLayerCells, AIR, (kLayers - 25) * kLayerCells);
    std::memset(grid.surface, 24, sizeof grid.surface);
}

// `noise` may be null for the flat terrain, which samples none.
bool terrain(const vec3& position, ChunkType type, int64_t worldSeed, const NoiseTable* noise, TypeGrid& grid) {
    switch (type) {
    case CHUNK_DEFAULT: terrainDefault(position, worldSeed, *noise, grid); return true;
    case CHUNK_ISLAND: terrainIsland(position, worldSeed, *noise, grid); return true;
    case CHUNK_FLAT: terrainFlat(position, worldSeed, grid); return true;
    }
    return false;
}

// The tree pass over a grid. With `surfaceKnown`, the grid's surface table holds each column's
// topmost grass (as the terrain passes leave it); otherwise the columns are scanned.
void growTrees(const vec3& position, int64_t worldSeed, TypeGrid& grid, bool surfaceKnown) {
    Mt19937_64 generator(treeSeed(position, worldSeed));
    auto put = [&](int x, int y, int z, uint8_t type) { grid.types[y * kLayerCells + z * kChunkBlocks + x] = type; };
    // Topmost grass of every column; a tree marks the columns it writes into for a fresh scan,
    // since its leaves may cover a later column's grass.
    int topGrass[kLayerCells];
    bool rescan[kLayerCells] = {};
    if (surfaceKnown) {
        for (int c = 0; c < kLayerCells; ++c) topGrass[c] = grid.surface[c];
    } else {
        int pending = kLayerCells;
        for (int& g : topGrass) g = -1;
        for (int y = kTopLayer; y >= 0 && pending > 0; --y) {
            const uint8_t* layer = grid.types + y * kLayerCells;
            for (int c = 0; c < kLayerCells; ++c)
                if (topGrass[c] < 0 && layer[c] == GRASS) {
                    topGrass[c] = y;
                    --pending;
                }
        }
    }
    for (int x = 0; x < kChunkBlocks; ++x) {
        for (int z = 0; z < kChunkBlocks; ++z) {
            const int column = z * kChunkBlocks + x;
            int g = topGrass[column];
            if (rescan[column]) {
                g = -1;
                for (int y = kTopLayer; y >= 0; --y)
                    if (grid.types[y * kLayerCells + column] == GRASS) {
                        g = y;
                        break;
                    }
            }
            if (g < 0) continue;
            const uint64_t roll = DrawBelow(generator, 101);
            if (roll > 1 || x < 2 || x > 13 || z < 2 || z > 13) continue;

            ForEachTreeCell(g, [&](int dx, int y, int dz, BLOCK_TYPE type) {
                put(x + dx, y, z + dz, static_cast<uint8_t>(type));
            });
            for (int lx = x - 1; lx <= x + 1; ++lx)
                for (int lz = z - 1; lz <= z + 1; ++lz) rescan[lz * kChunkBlocks + lx] = true;
        }
    }
}

enum class Passes { TerrainAndTrees, TerrainOnly, TreesOnly };

// The one generation pass. The terrain of `type` into the grid (the chunk's current cells
// instead for TreesOnly, or for a value that names no terrain), the trees over it, then every cell
// written once, in index order. With `roofs`, the sky light's column pass runs on the same sweep:
// roofs[column] gets the layer of the column's topmost opaque cell (-1 for none), every
// transparent cell above it sky light 15 and every one under it 0; opaque cells keep their level.
void generate(WorldChunk& chunk, ChunkType type, const NoiseTable* noise, int64_t worldSeed, Passes passes,
              int8_t* roofs) {
    TypeGrid grid;
    const bool fromTerrain = passes != Passes::TreesOnly && terrain(chunk.position, type, worldSeed, noise, grid);
    if (!fromTerrain)
        for (int i = 0; i < kCells; ++i) grid.types[i] = static_cast<uint8_t>(chunk.blocks[i].type);
    if (passes != Passes::TerrainOnly) growTrees(chunk.position, worldSeed, grid, fromTerrain);

    if (roofs != nullptr) {
        int pending = kLayerCells;
        for (int c = 0; c < kLayerCells; ++c) roofs[c] = -1;
        for (int y = kTopLayer; y >= 0 && pending > 0; --y) {
            const uint8_t* layer = grid.types + y * kLayerCells;
            for (int c = 0; c < kLayerCells; ++c)
                if (roofs[c] < 0 && !transparent(layer[c])) {
                    roofs[c] = static_cast<int8_t>(y);
                    --pending;
                }
        }
    }

    WorldBlock* cell = chunk.blocks;
    const uint8_t* type_ = grid.types;
    for (int y = 0; y < kLayers; ++y)
        for (int c = 0; c < kLayerCells; ++c, ++cell, ++type_) {
            cell->GenerateNewBlock(static_cast<BLOCK_TYPE>(*type_));
            if (roofs != nullptr && transparent(*type_)) cell->skyLight = y > roofs[c] ? 15 : 0;
        }
}
}  // namespace

void WorldChunk::GenerateByLocalChunk(ChunkType type, const NoiseTable& noise, int64_t worldSeed) {
    generate(*this, type, &noise, worldSeed, Passes::TerrainAndTrees, nullptr);
}
void WorldChunk::GenerateChunk(const NoiseTable& noise, int64_t worldSeed) {
    generate(*this, CHUNK_DEFAULT, &noise, worldSeed, Passes::TerrainOnly, nullptr);
}
void WorldChunk::GenerateFunny(const NoiseTable& noise, int64_t worldSeed) {
    generate(*this, CHUNK_ISLAND, &noise, worldSeed, Passes::TerrainOnly, nullptr);
}
void WorldChunk::GenerateFlat(int64_t worldSeed) {
    generate(*this, CHUNK_FLAT, nullptr, worldSeed, Passes::TerrainOnly, nullptr);
}
void WorldChunk::GenerateTrees(int64_t worldSeed) {
    generate(*this, CHUNK_FLAT, nullptr, worldSeed, Passes::TreesOnly, nullptr);
}

void WorldChunk::GenerateByLocalChunk(ChunkType type, const NoiseTable& noise) {
    GenerateByLocalChunk(type, noise, GLOBAL_WORLD_SEED);
}
void WorldChunk::GenerateChunk(const NoiseTable& noise) { GenerateChunk(noise, GLOBAL_WORLD_SEED); }
void WorldChunk::GenerateFunny(const NoiseTable& noise) { GenerateFunny(noise, GLOBAL_WORLD_SEED); }
void WorldChunk::GenerateFlat() { GenerateFlat(GLOBAL_WORLD_SEED); }
void WorldChunk::GenerateTrees() { GenerateTrees(GLOBAL_WORLD_SEED); }

void worldgen::GenerateWithSkyColumns(WorldChunk& chunk, ChunkType type, const NoiseTable& noise, int64_t worldSeed,
                                      int8_t* roofs) {
    generate(chunk, type, &noise, worldSeed, Passes::TerrainAndTrees, roofs);
}
