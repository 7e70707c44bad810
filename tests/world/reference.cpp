/*
 * Builds small block worlds, lights them, turns them into quads and applies single-block edits.
 * Generation fills each chunk from noise and seeded random draws, then light spreads through
 * queues of positions, and the meshes are built last because they read the types and light of
 * neighbouring cells, across chunk borders too. An edit changes the cell, then repairs light, then
 * rebuilds the meshes of the chunks collected in world.dirtyChunks, the state that light and edit
 * code share. A cell is 2 units wide and a chunk is 16 x 64 x 16 cells, so a chunk spans 32 units
 * in x and z.
 */
#include "reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/batch.h"

#include "world/faces.h"
#include "world/noise.h"
#include "world/world_creation.h"

namespace ref {
namespace {
// Types that light passes through. GenerateBatch uses a narrower test of its own, in which LEAVES
// hide the face behind them.
bool transparent(BLOCK_TYPE type) { return type == LEAVES || type == GLASS || type == AIR; }

uint8_t emission(BLOCK_TYPE type) {
    // Indexed by type - 7, so type 7 gives 8 and type 11 gives 14. Some types in the range give 0,
    // which is why callers also test the result against 0.
    const uint8_t table[5] = {8, 4, 0, 0, 14};
    if (type >= FURNACE && type <= YELLOW_LAMP) return table[type - 7];
    return 0;
}

// Grid column and row of a position, or false outside the grid.
bool gridCell(const World& world, const vec3& p, float& gx, float& gz, int& chunk) {
    // Floor keeps negative positions in their own chunk: x = -1 gives -0.03125 and so column -1,
    // where truncation would give 0. Adding halfSize then shifts the range to start at 0.
    gx = std::floor(p.x * 0.03125f);
    gz = std::floor(p.z * 0.03125f);
    const int column = static_cast<int>(gx) + world.halfSize;
    const int row = static_cast<int>(gz) + world.halfSize;
    if (column < 0 || row < 0 || column >= world.size || row >= world.size) return false;
    chunk = row * world.size + column;
    return true;
}

// Uniform over 0 to n - 1; n must not be 0, since n - 1 would wrap. State passes from one call to
// the next through the generator alone, so the order of calls decides which cell gets which value.
uint64_t draw(std::mt19937_64& generator, uint64_t n) {
    std::uniform_int_distribution<uint64_t> distribution(0, n - 1);
    return distribution(generator);
}

uint64_t seedOf(const WorldChunk& chunk, int64_t xFactor, int64_t zFactor) {
    const int64_t cx = static_cast<int64_t>(chunk.position.x);
    const int64_t cz = static_cast<int64_t>(chunk.position.z);
    // The products are taken unsigned, so negative coordinates and large factors wrap instead of
    // overflowing. Multiplication binds tighter than ^, and chunk (0, 0) gets the plain world
    // seed.
    return static_cast<uint64_t>(cx) * static_cast<uint64_t>(xFactor) ^
           static_cast<uint64_t>(cz) * static_cast<uint64_t>(zFactor) ^ static_cast<uint64_t>(GLOBAL_WORLD_SEED);
}

void put(WorldChunk& chunk, int x, int y, int z, BLOCK_TYPE type) {
    // x runs fastest, then z, then y: cell (x 1, y 2, z 3) is 512 + 48 + 1 = 561. centreOf undoes
    // this.
    chunk.blocks[y * 256 + z * 16 + x].GenerateNewBlock(type);
}

// The centre of a chunk's cell, from the chunk's position and the cell's local coordinates.
vec3 centreOf(const WorldChunk& chunk, int index) {
    // Index 561 gives x = 1, z = 35 & 15 = 3 and y = 2.
    const int x = index & 15, z = (index >> 4) & 15, y = index >> 8;
    return vec3(x * 2 + chunk.position.x * 16 * 2 + 1, y * 2 + 1, z * 2 + chunk.position.z * 16 * 2 + 1);
}

// Fills one column from the bottom up, calling ore() once for each cell more than 3 below the
// surface. Surface 24 gives grass at 24, dirt at 21 to 23 and 21 calls for layers 0 to 20. The
// number of draws therefore depends on the height, and a changed height shifts the draws of later
// columns.
template <typename Ore>
void column(WorldChunk& chunk, int x, int z, int surface, Ore ore) {
    for (int y = 0; y < 64; ++y) {
        if (y > surface)
            put(chunk, x, y, z, AIR);
        else if (y == surface)
            put(chunk, x, y, z, GRASS);
        else if (y >= surface - 3)
            put(chunk, x, y, z, DIRT);
        else
            put(chunk, x, y, z, ore());
    }
}
}  // namespace

WorldBlock* GetBlockAt(World& world, const vec3& p) {
    float gx, gz;
    int chunk;
    if (!gridCell(world, p, gx, gz, chunk)) return nullptr;
    // Floor sends a y just below 0 to layer -1, which is refused.
    const float layer = std::floor(p.y * 0.5f);
    if (layer < 0.0f || layer > 63.0f) return nullptr;
    // gx was floored, so the difference is not negative: x = -1 has gx = -1, leaving 31 and local
    // cell 15.
    const vec3 local(std::trunc((p.x - gx * 32) * 0.5f), layer, std::trunc((p.z - gz * 32) * 0.5f));
    return world.chunks[static_cast<size_t>(chunk)].GetLocalBlockPtr(local);
}

BLOCK_TYPE GetBlockTypeAt(World& world, const vec3& p) {
    float gx, gz;
    int chunk;
    if (!gridCell(world, p, gx, gz, chunk)) return AIR;
    // Truncation differs from GetBlockAt just below the world: y = -1 gives -0.5 and then -0,
    // which is not less than 0, so layer 0 is read.
    const float layer = std::trunc(p.y * 0.5f);
    if (layer < 0.0f || layer > 63.0f) return AIR;
    const vec3 local(std::trunc((p.x - gx * 32) * 0.5f), layer, std::trunc((p.z - gz * 32) * 0.5f));
    return world.chunks[static_cast<size_t>(chunk)].GetLocalBlockType(local);
}

// Height plays no part, so a position above or below the cells still yields the chunk of its
// column. MarkChunkDirtyAt inherits this.
int GetChunkIndexAt(const World& world, const vec3& p) {
    float gx, gz;
    int chunk;
    return gridCell(world, p, gx, gz, chunk) ? chunk : -1;
}

void MarkChunkDirtyAt(World& world, const vec3& p) {
    const int chunk = GetChunkIndexAt(world, p);
    if (chunk != -1) world.dirtyChunks.insert(chunk);
}

void GenerateChunk(WorldChunk& chunk, const NoiseTable& noise) {
    // Columns go x first, then z, each from the bottom up. Changing that order hands the draws to
    // other cells.
    std::mt19937_64 generator(seedOf(chunk, 73856093, 19349663));
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            // World-wide cell coordinates let the noise run on across chunk borders.
            const float bx = chunk.position.x * 16 + x, bz = chunk.position.z * 16 + z;
            const float s = 0.03f;
            const float o1 = perlinNoise(noise, s * bx, s * bz);
            const float o2 = perlinNoise(noise, 2 * (s * bx), 2 * (s * bz));
            const float o3 = perlinNoise(noise, 4 * (s * bx), 4 * (s * bz));
            float h = 0;
            h += o1;
            h += 0.5f * o2;
            h += 0.25f * o3;
            // 1.75 is the sum of the weights 1, 0.5 and 0.25. A weighted sum of 0.875 gives 0 and
            // one of 1.75 gives 18, so the surface lands on 24 or 42.
            h = (h / 1.75f - 0.5f) * 2 * 18;
            // The cast truncates towards zero before 24 is added: h = -0.7 gives 24, not 23.
            int surface = static_cast<int>(h) + 24;
            if (surface > 63) surface = 63;
            // Surface 1 is the lowest allowed, leaving dirt at layer 0 and grass above it.
            if (surface <= 0) surface = 1;
            column(chunk, x, z, surface, [&]() {
                // One draw decides among all the ores, so each has 1 chance in 151 and every cell
                // costs exactly one draw.
                const uint64_t roll = draw(generator, 151);
                if (roll == 150) return GOLD_ORE;
                if (roll == 50) return IRON_ORE;
                if (roll == 100) return TIN_ORE;
                return STONE;
            });
        }
}

void GenerateFunny(WorldChunk& chunk, const NoiseTable& noise) {
    std::mt19937_64 generator(seedOf(chunk, 73856093, 19349663));
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const float bx = chunk.position.x * 16 + x, bz = chunk.position.z * 16 + z;
            const float m = perlinNoise(noise, 0.008f * bx, 0.008f * bz);
            const float s = 0.05f;
            const float nA = perlinNoise(noise, s * bx, s * bz);
            const float nB = perlinNoise(noise, 2 * (s * bx), 2 * (s * bz));
            const float nC = perlinNoise(noise, 4 * (s * bx), 4 * (s * bz));
            // An empty column takes no draws, so the next solid column continues the sequence
            // where the last one stopped.
            if (m <= 0.55f) {
                for (int y = 0; y < 64; ++y) put(chunk, x, y, z, AIR);
                continue;
            }
            // Raises the ground with the distance above the threshold: m = 0.55 adds 0, m = 0.775
            // about 12 and m = 1 about 24.
            const int a = static_cast<int>((m - 0.55f) / 0.45f * 24);
            const int d = static_cast<int>(((0 + nA + 0.5f * nB + 0.25f * nC) / 1.75f - 0.5f) * 2 * 18);
            // Both parts were truncated separately, so fractions of 0.6 and 0.6 add nothing, where
            // truncating their sum would add 1.
            int surface = a + d + 24;
            if (surface > 63) surface = 63;
            column(chunk, x, z, surface, [&]() { return draw(generator, 51) == 50 ? GOLD_ORE : STONE; });
        }
}

// Draws go in cell index order (y, z, x) here, unlike the column order of the noise terrains.
void GenerateFlat(WorldChunk& chunk) {
    std::mt19937_64 generator(seedOf(chunk, 73856093, 19349663));
    for (int y = 0; y < 64; ++y)
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                BLOCK_TYPE type = AIR;
                if (y <= 20) {
                    type = STONE;
                    // The short circuit leaves cell (0, 0, 0) as stone without a draw, so the
                    // first draw belongs to x = 1. A chunk takes 21 * 256 - 1 = 5375 draws.
                    if (!(x == 0 && y == 0 && z == 0) && draw(generator, 51) == 50) type = GOLD_ORE;
                } else if (y <= 23) {
                    type = DIRT;
                } else if (y == 24) {
                    type = GRASS;
                }
                put(chunk, x, y, z, type);
            }
}

// Runs on finished terrain, since it looks for the topmost GRASS of each column. Its own seed
// factors give it a sequence apart from the ore draws. A canopy can overwrite the grass of a
// neighbouring column not yet visited, which changes that column's draw, so the loop order
// matters.
void GenerateTrees(WorldChunk& chunk) {
    std::mt19937_64 generator(seedOf(chunk, 341873128712, 132897987541));
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            int g = -1;
            for (int y = 63; y >= 0; --y)
                if (chunk.blocks[y * 256 + z * 16 + x].type == GRASS) {
                    g = y;
                    break;
                }
            if (g < 0) continue;
            // Drawn before the border test, so every column with grass uses one draw, even where
            // no tree may stand. Rolls 0 and 1 grow a tree, 2 chances in 101.
            const uint64_t roll = draw(generator, 101);
            // Trunks at 2 to 13 keep the canopy, one cell wider on each side, inside this chunk.
            if (!(roll <= 1 && x >= 2 && x <= 13 && z >= 2 && z <= 13)) continue;
            for (int y = g + 1; y <= g + 4; ++y)
                if (y < 64) put(chunk, x, y, z, LOG);
            if (g + 3 <= 63)
                for (int lx = x - 1; lx <= x + 1; ++lx)
                    for (int lz = z - 1; lz <= z + 1; ++lz)
                        if (!(lx == x && lz == z)) put(chunk, lx, g + 3, lz, LEAVES);
            // This full 3 x 3 layer also replaces the top log. With grass at 24, logs remain at 25
            // to 27, leaves ring layer 27, fill 28 and cap 29.
            if (g + 4 <= 63)
                for (int lx = x - 1; lx <= x + 1; ++lx)
                    for (int lz = z - 1; lz <= z + 1; ++lz) put(chunk, lx, g + 4, lz, LEAVES);
            if (g + 5 <= 63) put(chunk, x, g + 5, z, LEAVES);
        }
}

void GenerateByLocalChunk(WorldChunk& chunk, ChunkType type, const NoiseTable& noise) {
    if (type == CHUNK_DEFAULT) GenerateChunk(chunk, noise);
    if (type == CHUNK_ISLAND) GenerateFunny(chunk, noise);
    if (type == CHUNK_FLAT) GenerateFlat(chunk);
    // Trees follow every terrain type, and must come last because they search for its grass.
    GenerateTrees(chunk);
}

// Spreads breadth first from the queued cells and leaves the queue empty.
void PropagateSkyLight(World& world, Queue& queue) {
    while (!queue.empty()) {
        const LightNode node = queue.front();
        queue.pop();
        WorldBlock* cell = GetBlockAt(world, node.position);
        if (cell == nullptr) continue;
        // The level is read from the cell, not the node, so a cell raised after it was queued
        // spreads its latest value. That is why nodes are pushed with level 0.
        const int level = cell->skyLight;
        for (int d = 0; d < 6; ++d) {
            const vec3 position = node.position + face_block_offsets[d] * 2.0f;
            WorldBlock* next = GetBlockAt(world, position);
            if (next == nullptr || !transparent(next->type)) continue;
            // Direction 3 keeps the full level and the other five lose 2, so 15 becomes 13, then
            // 11. From level 1 the target is -1, which no cell is below, so the cast never sees a
            // negative number.
            const int target = d == 3 ? level : level - 2;
            // Pushing on a strict increase alone makes the loop end.
            if (next->skyLight < target) {
                next->skyLight = static_cast<uint8_t>(target);
                MarkChunkDirtyAt(world, position);
                queue.push({position, 0});
            }
        }
    }
}

void PropagateBlockLight(World& world, Queue& queue) {
    while (!queue.empty()) {
        const LightNode node = queue.front();
        queue.pop();
        WorldBlock* cell = GetBlockAt(world, node.position);
        if (cell == nullptr) continue;
        const int level = cell->blockLight;
        for (int d = 0; d < 6; ++d) {
            const vec3 position = node.position + face_block_offsets[d] * 2.0f;
            WorldBlock* next = GetBlockAt(world, position);
            if (next == nullptr || !transparent(next->type)) continue;
            // Block light loses 1 in every direction, and a cell is written if it gains: level 14
            // raises a neighbour below 13 to 13.
            if (next->blockLight + 1 < level) {
                next->blockLight = static_cast<uint8_t>(level - 1);
                MarkChunkDirtyAt(world, position);
                queue.push({position, 0});
            }
        }
    }
}

void InitSkyLight(World& world) {
    Queue queue;
    for (int i = 0; i < world.size; ++i)
        for (int j = 0; j < world.size; ++j)
            for (int k = 0; k < 16; ++k)
                for (int l = 0; l < 16; ++l) {
                    const float x = static_cast<float>(((j - world.halfSize) * 16 + k) * 2 + 1);
                    const float z = static_cast<float>(((i - world.halfSize) * 16 + l) * 2 + 1);
                    int level = 15;
                    for (int y = 63; y >= 0; --y) {
                        const vec3 position(x, y * 2 + 1, z);
                        // The loops cover exactly the grid and its 64 layers, so there is a cell
                        // at each position.
                        WorldBlock* cell = GetBlockAt(world, position);
                        if (transparent(cell->type)) {
                            cell->skyLight = static_cast<uint8_t>(level);
                            if (level != 0) queue.push({position, 0});
                        } else {
                            // Everything below the first opaque cell starts dark, and gets light
                            // just from the spreading that follows the loops.
                            level = 0;
                        }
                    }
                }
    PropagateSkyLight(world, queue);
}

// Clears the light that may have come from this cell, then lets what remains flow back. The
// removal queue carries each cell's level from before it was cleared, because the cell itself
// already reads 0. Brighter neighbours have another source and go to refill, which waits until
// clearing is done so that fresh light is not cleared again.
void RemoveSkyLight(World& world, vec3 position) {
    WorldBlock* cell = GetBlockAt(world, position);
    if (cell == nullptr || cell->skyLight == 0) return;
    Queue removal, refill;
    removal.push({position, cell->skyLight});
    cell->skyLight = 0;
    MarkChunkDirtyAt(world, position);
    while (!removal.empty()) {
        const LightNode node = removal.front();
        removal.pop();
        for (int d = 0; d < 6; ++d) {
            const vec3 p = node.position + face_block_offsets[d] * 2.0f;
            WorldBlock* next = GetBlockAt(world, p);
            if (next == nullptr) continue;
            const int nextLevel = next->skyLight;
            if (nextLevel == 0) continue;
            // Light keeps its level in direction 3, so an equal neighbour there may depend on this
            // cell. From level 15 that side clears up to 15 and the others up to 14.
            const int limit = d == 3 ? node.level : node.level - 1;
            if (nextLevel <= limit) {
                next->skyLight = 0;
                MarkChunkDirtyAt(world, p);
                removal.push({p, static_cast<uint8_t>(nextLevel)});
            } else {
                refill.push({p, 0});
            }
        }
    }
    PropagateSkyLight(world, refill);
}

void RemoveBlockLight(World& world, vec3 position) {
    WorldBlock* cell = GetBlockAt(world, position);
    if (cell == nullptr || cell->blockLight == 0) return;
    Queue removal, refill;
    removal.push({position, cell->blockLight});
    cell->blockLight = 0;
    MarkChunkDirtyAt(world, position);
    while (!removal.empty()) {
        const LightNode node = removal.front();
        removal.pop();
        for (int d = 0; d < 6; ++d) {
            const vec3 p = node.position + face_block_offsets[d] * 2.0f;
            WorldBlock* next = GetBlockAt(world, p);
            if (next == nullptr) continue;
            const int nextLevel = next->blockLight;
            if (nextLevel == 0) continue;
            // Spread light is at least 1 lower than its source, so an equal or brighter neighbour
            // is lit from elsewhere.
            if (nextLevel >= node.level) {
                refill.push({p, 0});
            } else if (next->type >= FURNACE && next->type <= YELLOW_LAMP && emission(next->type) >= nextLevel) {
                refill.push({p, 0});
            } else {
                next->blockLight = 0;
                MarkChunkDirtyAt(world, p);
                removal.push({p, static_cast<uint8_t>(nextLevel)});
            }
        }
    }
    PropagateBlockLight(world, refill);
}

// The cell must already hold the new type, because the refill passes skip it by its type. Types
// that let light through need no update.
void UpdateLightAfterPlace(World& world, vec3 position, BLOCK_TYPE type) {
    if (type == LEAVES || type == GLASS || type == AIR) return;
    RemoveSkyLight(world, position);
    RemoveBlockLight(world, position);
    if (type >= FURNACE && type <= YELLOW_LAMP && emission(type) != 0) {
        WorldBlock* cell = GetBlockAt(world, position);
        if (cell == nullptr) return;
        // Set after RemoveBlockLight, which would otherwise clear the emitter's own level.
        cell->blockLight = emission(type);
        MarkChunkDirtyAt(world, position);
        Queue queue;
        queue.push({position, 0});
        PropagateBlockLight(world, queue);
    }
}

// Light flows into the opened cell from its lit neighbours, so the cell must already be
// see-through. A neighbour with block light 8 gives it 7.
void UpdateLightAfterRemove(World& world, vec3 position) {
    Queue sky, block;
    for (int d = 0; d < 6; ++d) {
        const vec3 p = position + face_block_offsets[d] * 2.0f;
        WorldBlock* next = GetBlockAt(world, p);
        if (next == nullptr) continue;
        if (next->skyLight != 0) sky.push({p, 0});
        if (next->blockLight != 0) block.push({p, 0});
    }
    PropagateSkyLight(world, sky);
    PropagateBlockLight(world, block);
}

namespace {
// The compact vertex of a ModelVertex the templates built, in the chunk `origin` belongs to.
PackedVertex pack(const ModelVertex& v, const vec3& origin, int texture) {
    int direction = 0;
    for (int d = 0; d < 6; ++d)
        if (face_block_offsets[d] == v.normal) direction = d;
    // Rounding recovers the whole level from the fraction over 15, where truncation could drop to
    // the level below.
    const auto level = [](float light) { return static_cast<uint32_t>(std::lround(light * 15.0f)); };
    // From the lowest bit: texture x and y one bit each, direction 3 bits, texture 4, sky light 4,
    // block light 4, then height. Texture corner (1, 0), direction 3, texture 2, sky 15, block 0
    // and height 50 give 1 + 12 + 64 + 7680 + 6553600 = 6561357.
    return PackedVertex{static_cast<int16_t>(v.position.x - origin.x), static_cast<int16_t>(v.position.z - origin.z),
                        static_cast<uint32_t>(v.texture.x) | static_cast<uint32_t>(v.texture.y) << 1 |
                            static_cast<uint32_t>(direction) << 2 | static_cast<uint32_t>(texture) << 5 |
                            level(v.light.x) << 9 | level(v.light.y) << 13 | static_cast<uint32_t>(v.position.y) << 17};
}

void storeBatches(WorldChunk& chunk, const std::array<BatchHandler, WorldChunk::kBatchCount>& batches) {
    ChunkMesh& mesh = chunk.mesh;
    mesh.origin = vec3(chunk.position.x * 32.0f, 0.0f, chunk.position.z * 32.0f);
    mesh.vertices.clear();
    // Vertices of all batches share one array in draw order, while the face counts are indexed by
    // texture.
    for (int texture : kBatchDrawOrder) {
        const BatchHandler& batch = batches[static_cast<size_t>(texture)];
        mesh.faces[static_cast<size_t>(texture)] = static_cast<uint32_t>(batch.GetVertices().size() / 4);
        // Face k must use vertices 4k + 0, 1, 2, 0, 2, 3, because the mesh keeps face counts and
        // no indices. Index entry 7 belongs to face 1 and must be 4 + 1 = 5.
        for (size_t i = 0; i < batch.GetIndices().size(); ++i)
            if (batch.GetIndices()[i] != i / 6 * 4 + std::array<uint32_t, 6>{0, 1, 2, 0, 2, 3}[i % 6])
                ADD_FAILURE() << "the templates are not quads";
        for (const ModelVertex& v : batch.GetVertices()) {
            mesh.vertices.push_back(pack(v, mesh.origin, texture));
            const ModelVertex back = UnpackVertex(mesh.vertices.back(), mesh.origin);
            // The comparison is by bytes, so even 0 against -0 counts as a difference. The failure
            // is recorded and the loop goes on.
            if (std::memcmp(&back, &v, sizeof v) != 0) ADD_FAILURE() << "a vertex the compact vertex cannot hold";
        }
    }
}
}  // namespace

void GenerateBatch(WorldChunk& chunk) {
    std::array<BatchHandler, WorldChunk::kBatchCount> batches;
    // Cell order, then face order, fixes the vertex order in each batch, which the mesh comparison
    // depends on.
    for (int index = 0; index < WorldChunk::kCellCount; ++index) {
        const WorldBlock& block = chunk.blocks[index];
        if (block.type == AIR || block.type > 14 || block.type < 0) continue;
        const vec3 centre = centreOf(chunk, index);
        for (int j = 0; j < 6; ++j) {
            // Full light stands for a missing neighbour, so faces on the edge of the world are
            // drawn fully lit.
            float sky = 1.0f, light = 1.0f;
            if (chunk.world != nullptr) {
                const WorldBlock* next = GetBlockAt(*chunk.world, centre + face_block_offsets[j] * 2.0f);
                if (next != nullptr) {
                    if (next->type != AIR && next->type != GLASS) continue;
                    sky = static_cast<float>(next->skyLight) / 15.0f;
                    light = static_cast<float>(next->blockLight) / 15.0f;
                }
            }
            // A copy, so that setting the light leaves the shared template unchanged. The
            // templates must have been built before.
            ModelMesh face = block_faces[static_cast<size_t>(j)];
            for (ModelVertex& vertex : face.vertices) vertex.light = vec2(sky, light);
            batches[static_cast<size_t>(GetFaceTextureIndex(block.type, static_cast<FaceDirection>(j)))].PushMesh(
                face, centre);
        }
    }
    for (BatchHandler& batch : batches) batch.Build();
    storeBatches(chunk, batches);
}

void GenerateTestWorld(World& world, ChunkType type, unsigned int seed) {
    // The seed shapes the noise, while ore and tree draws take GLOBAL_WORLD_SEED through seedOf.
    const NoiseTable noise(static_cast<int>(seed));
    vec3 p(-world.halfSize, 0, -world.halfSize);
    for (int i = 0; i < world.chunkCount; ++i) {
        WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
        chunk.world = &world;
        chunk.SetPosition(p);
        GenerateByLocalChunk(chunk, type, noise);
        p.x += 1;
        // x runs fastest, then z, which matches the row * size + column index that gridCell
        // computes.
        if (p.x == world.size - world.halfSize) {
            p.x = -world.halfSize;
            p.z += 1;
        }
    }
    // Light crosses chunk borders, so all chunks must be filled first, and the meshes need the
    // final light. Chunks marked during spreading stay in dirtyChunks after this function.
    InitSkyLight(world);
    for (WorldChunk& chunk : world.chunks) GenerateBatch(chunk);
}

namespace {
// Position to chunk and local coordinates with the truncating layer rule; false when outside the
// grid or the chunk.
bool resolveForEdit(World& world, const vec3& p, WorldChunk*& chunk, vec3& local) {
    float gx, gz;
    int index;
    if (!gridCell(world, p, gx, gz, index)) return false;
    local = vec3(std::trunc((p.x - gx * 32) * 0.5f), std::trunc(p.y * 0.5f), std::trunc((p.z - gz * 32) * 0.5f));
    if (local.x < 0 || local.x >= 16 || local.y < 0 || local.y >= 64 || local.z < 0 || local.z >= 16) return false;
    chunk = &world.chunks[static_cast<size_t>(index)];
    return true;
}

void markAround(World& world, const vec3& position) {
    MarkChunkDirtyAt(world, position);
    // A block on a chunk border also shows or hides a face of the neighbouring chunk, even if no
    // light changes there.
    for (int j = 0; j < 6; ++j) MarkChunkDirtyAt(world, position + face_block_offsets[j] * 2.0f);
}
}  // namespace

bool AddBlockAt(World& world, const vec3& position, BLOCK_TYPE type) {
    WorldChunk* chunk;
    vec3 local;
    if (!resolveForEdit(world, position, chunk, local)) return false;
    // An occupied cell is refused before anything has changed.
    if (chunk->GetLocalBlockType(local) != AIR) return false;
    chunk->AddLocalBlock(local, type);
    UpdateLightAfterPlace(world, position, type);
    markAround(world, position);
    RebatchDirtyChunks(world);
    return true;
}

bool RemoveBlockAt(World& world, const vec3& position) {
    WorldChunk* chunk;
    vec3 local;
    if (!resolveForEdit(world, position, chunk, local)) return false;
    // Read before the block is removed, since the emission test below needs the old type.
    const BLOCK_TYPE removed = chunk->GetLocalBlockType(local);
    chunk->RemoveBlockLocal(local);
    // The emitter's glow goes first; otherwise neighbours still lit by it would feed it back into
    // the opened cell.
    if (emission(removed) != 0) RemoveBlockLight(world, position);
    UpdateLightAfterRemove(world, position);
    markAround(world, position);
    RebatchDirtyChunks(world);
    return true;
}

void RebatchDirtyChunks(World& world) {
    // GenerateBatch adds nothing to dirtyChunks, so the set can be walked directly and cleared
    // afterwards.
    for (int index : world.dirtyChunks) GenerateBatch(world.chunks[static_cast<size_t>(index)]);
    world.dirtyChunks.clear();
}

}  // namespace ref
