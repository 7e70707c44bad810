// Terrain and tree passes of one chunk.
// Each pass draws from its own MT19937-64 seeded from the chunk position and GLOBAL_WORLD_SEED;
// worlds are reproducible only with exactly these draws in exactly these loop orders.
#include <cstdint>
#include <random>

#include "world/chunk.h"
#include "world/noise.h"
#include "world/world_creation.h"

namespace {
constexpr int kCells = WorldChunk::kCellCount;

// A uniform draw from 0..n-1 the way the standard uniform integer distribution makes it from a
// 64-bit engine: multiply into 128 bits, reject products whose low half lies below 2^64 mod n.
// Written out because the distribution's algorithm is not fixed by the standard.
uint64_t draw(std::mt19937_64& generator, uint64_t n) {
    const uint64_t threshold = (0 - n) % n;
    for (;;) {
        const unsigned __int128 product = static_cast<unsigned __int128>(generator()) * n;
        if (static_cast<uint64_t>(product) >= threshold) return static_cast<uint64_t>(product >> 64);
    }
}

// Chunk coordinates are whole numbers stored as floats; the seed arithmetic wraps modulo 2^64.
uint64_t chunkSeed(const vec3& position, uint64_t xFactor, uint64_t zFactor) {
    const uint64_t cx = static_cast<uint64_t>(static_cast<int64_t>(position.x));
    const uint64_t cz = static_cast<uint64_t>(static_cast<int64_t>(position.z));
    return (cx * xFactor) ^ (cz * zFactor) ^ static_cast<uint64_t>(GLOBAL_WORLD_SEED);
}

uint64_t terrainSeed(const vec3& position) { return chunkSeed(position, 73856093u, 19349663u); }
uint64_t treeSeed(const vec3& position) { return chunkSeed(position, 341873128712ull, 132897987541ull); }

// The passes decide types column by column (the draw order) into a small local array, then write
// the cells once in index order, so the chunk's memory is swept sequentially.
struct TypeGrid {
    uint8_t types[kCells];
};

void writeCells(WorldChunk& chunk, const TypeGrid& grid) {
    const float baseX = chunk.position.x * 32.0f + 1.0f;
    const float baseZ = chunk.position.z * 32.0f + 1.0f;
    WorldBlock* cell = chunk.blocks;
    for (int y = 0; y < 64; ++y) {
        const float py = static_cast<float>(y * 2 + 1);
        for (int z = 0; z < 16; ++z) {
            const float pz = static_cast<float>(z * 2) + baseZ;
            for (int x = 0; x < 16; ++x, ++cell) {
                cell->GenerateNewBlock(vec3(static_cast<float>(x * 2) + baseX, py, pz),
                                       static_cast<BLOCK_TYPE>(grid.types[cell - chunk.blocks]));
            }
        }
    }
}

// Fills one column of the grid: AIR above the surface, GRASS on it, three layers of DIRT, and
// below them one draw per cell deciding between stone and ore.
template <typename Ore>
void fillColumn(TypeGrid& grid, int x, int z, int surface, Ore ore) {
    const int column = z * 16 + x;
    for (int y = 0; y < 64; ++y) {
        uint8_t type;
        if (y > surface)
            type = AIR;
        else if (y == surface)
            type = GRASS;
        else if (y >= surface - 3)
            type = DIRT;
        else
            type = ore();
        grid.types[y * 256 + column] = type;
    }
}
}  // namespace

void WorldChunk::GenerateByLocalChunk(ChunkType type) {
    switch (type) {
        case CHUNK_DEFAULT:
            GenerateChunk();
            break;
        case CHUNK_ISLAND:
            GenerateFunny();
            break;
        case CHUNK_FLAT:
            GenerateFlat();
            break;
    }
    GenerateTrees();
}

void WorldChunk::GenerateChunk() {
    std::mt19937_64 generator(terrainSeed(position));
    TypeGrid grid;
    auto ore = [&generator]() -> uint8_t {
        switch (draw(generator, 151)) {
            case 150: return GOLD_ORE;
            case 50: return IRON_ORE;
            case 100: return TIN_ORE;
            default: return STONE;
        }
    };
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const float bx = position.x * 16.0f + static_cast<float>(x);
            const float bz = position.z * 16.0f + static_cast<float>(z);
            const float s = 0.03f;
            const float o1 = perlinNoise(s * bx, s * bz);
            const float o2 = perlinNoise(2.0f * (s * bx), 2.0f * (s * bz));
            const float o3 = perlinNoise(4.0f * (s * bx), 4.0f * (s * bz));
            const float h = ((0.0f + o1 + 0.5f * o2 + 0.25f * o3) / 1.75f - 0.5f) * 2.0f * 18.0f;
            int surface = static_cast<int>(h) + 24;
            if (surface > 63) surface = 63;
            if (surface <= 0) surface = 1;
            fillColumn(grid, x, z, surface, ore);
        }
    }
    writeCells(*this, grid);
}

void WorldChunk::GenerateFunny() {
    std::mt19937_64 generator(terrainSeed(position));
    TypeGrid grid;
    auto ore = [&generator]() -> uint8_t { return draw(generator, 51) == 50 ? GOLD_ORE : STONE; };
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const float bx = position.x * 16.0f + static_cast<float>(x);
            const float bz = position.z * 16.0f + static_cast<float>(z);
            const float m = perlinNoise(0.008f * bx, 0.008f * bz);
            const float s = 0.05f;
            const float nA = perlinNoise(s * bx, s * bz);
            const float nB = perlinNoise(2.0f * (s * bx), 2.0f * (s * bz));
            const float nC = perlinNoise(4.0f * (s * bx), 4.0f * (s * bz));
            if (m <= 0.55f) {
                for (int y = 0; y < 64; ++y) grid.types[y * 256 + z * 16 + x] = AIR;
                continue;
            }
            const int a = static_cast<int>((m - 0.55f) / 0.45f * 24.0f);
            const int d = static_cast<int>(((0.0f + nA + 0.5f * nB + 0.25f * nC) / 1.75f - 0.5f) * 2.0f * 18.0f);
            int surface = a + d + 24;
            if (surface > 63) surface = 63;
            fillColumn(grid, x, z, surface, ore);
        }
    }
    writeCells(*this, grid);
}

void WorldChunk::GenerateFlat() {
    std::mt19937_64 generator(terrainSeed(position));
    TypeGrid grid;
    for (int i = 0; i < kCells; ++i) {
        const int y = i >> 8;
        uint8_t type;
        if (y <= 20)
            type = (i != 0 && draw(generator, 51) == 50) ? GOLD_ORE : STONE;
        else if (y <= 23)
            type = DIRT;
        else if (y == 24)
            type = GRASS;
        else
            type = AIR;
        grid.types[i] = type;
    }
    writeCells(*this, grid);
}

void WorldChunk::GenerateTrees() {
    std::mt19937_64 generator(treeSeed(position));
    const float baseX = position.x * 32.0f + 1.0f;
    const float baseZ = position.z * 32.0f + 1.0f;
    auto put = [&](int x, int y, int z, BLOCK_TYPE type) {
        blocks[y * 256 + z * 16 + x].GenerateNewBlock(
            vec3(static_cast<float>(x * 2) + baseX, static_cast<float>(y * 2 + 1), static_cast<float>(z * 2) + baseZ),
            type);
    };

    // Topmost grass of every column, found in one sweep down the layers; a tree marks the
    // columns it writes into for a fresh scan, since its leaves may cover a later column's grass.
    int topGrass[256];
    bool rescan[256];
    int pending = 256;
    for (int c = 0; c < 256; ++c) {
        topGrass[c] = -1;
        rescan[c] = false;
    }
    for (int y = 63; y >= 0 && pending > 0; --y) {
        const WorldBlock* layer = blocks + y * 256;
        for (int c = 0; c < 256; ++c) {
            if (topGrass[c] < 0 && layer[c].type == GRASS) {
                topGrass[c] = y;
                --pending;
            }
        }
    }

    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const int column = z * 16 + x;
            int g = topGrass[column];
            if (rescan[column]) {
                g = -1;
                for (int y = 63; y >= 0; --y) {
                    if (blocks[y * 256 + column].type == GRASS) {
                        g = y;
                        break;
                    }
                }
            }
            if (g < 0) continue;
            const uint64_t roll = draw(generator, 101);
            if (roll > 1 || x < 2 || x > 13 || z < 2 || z > 13) continue;

            for (int y = g + 1; y <= g + 4 && y < 64; ++y) put(x, y, z, LOG);
            if (g + 3 <= 63)
                for (int lx = x - 1; lx <= x + 1; ++lx)
                    for (int lz = z - 1; lz <= z + 1; ++lz)
                        if (lx != x || lz != z) put(lx, g + 3, lz, LEAVES);
            if (g + 4 <= 63)
                for (int lx = x - 1; lx <= x + 1; ++lx)
                    for (int lz = z - 1; lz <= z + 1; ++lz) put(lx, g + 4, lz, LEAVES);
            if (g + 5 <= 63) put(x, g + 5, z, LEAVES);
            for (int lx = x - 1; lx <= x + 1; ++lx)
                for (int lz = z - 1; lz <= z + 1; ++lz) rescan[lz * 16 + lx] = true;
        }
    }
}
