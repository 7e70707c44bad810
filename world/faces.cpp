// Face templates, face textures and the chunk mesher.
//
// The mesher decides which faces exist with row bitmasks (16 cells per row, neighbours in the
// chunk by index arithmetic, the four neighbouring chunks only at the borders) and emits them in
// the mesh's fixed order: cells in index order, directions +x, -x, +y, -y, +z, -z, each into the
// batch of its texture, at its cell's centre (computed from the chunk and the index), written
// straight into the compact vertex the renderer draws (world/chunk_mesh.h). A chunk outside a
// world's array takes the plain lookup through the world instead.
#include "world/faces.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "world/block_properties.h"
#include "world/chunk.h"
#include "world/world.h"
#include "world/world_units.h"

std::array<ModelMesh, 6> block_faces;

namespace {
// Unique across chunks and worlds, so a chunk moved into another world is never mistaken for the
// one whose mesh was uploaded before.
uint64_t NextMeshVersion() {
    static std::atomic<uint64_t> lastVersion{0};
    return ++lastVersion;
}
}  // namespace

namespace {
using WorldUnits::kLayerCells, WorldUnits::kLayers, WorldUnits::kTopLayer;
constexpr int kCells = WorldChunk::kCellCount;

constexpr float kCorners[6][4][3] = {
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}, {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
};
constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

constexpr uint32_t kMeshed = BlockPropertyMask(&BlockProperties::meshed);
constexpr uint32_t kShowsFaces = BlockPropertyMask(&BlockProperties::showsNeighbourFaces);
inline bool meshed(BLOCK_TYPE type) { return InBlockMask(kMeshed, type); }
inline bool showsFaces(BLOCK_TYPE type) { return InBlockMask(kShowsFaces, type); }
constexpr bool meshedValuesNameBatches() {
    for (const BlockProperties& row : kBlockProperties)
        for (uint8_t texture : row.faceTextures)
            if (row.meshed && texture >= WorldChunk::kBatchCount) return false;
    return true;
}
static_assert(meshedValuesNameBatches(), "every face of a drawn value goes into one of the chunk's batches");

// Per direction and corner: the corner's offset from the cell's centre and the bits of the compact
// vertex that do not depend on the cell (texture coordinate and direction).
struct CornerTable {
    int offset[6][4][3];
    uint32_t bits[6][4];
    CornerTable() {
        for (int d = 0; d < 6; ++d)
            for (int i = 0; i < 4; ++i) {
                for (int a = 0; a < 3; ++a) offset[d][i][a] = static_cast<int>(kCorners[d][i][a]);
                bits[d][i] = static_cast<uint32_t>(kTexCoords[i][0]) | static_cast<uint32_t>(kTexCoords[i][1]) << 1 |
                             static_cast<uint32_t>(d) << 2;
            }
    }
};
const CornerTable& corners() {
    static const CornerTable table;
    return table;
}

// Finished vertices of one batch, gathered before they are appended in one go. Reused from chunk
// to chunk (one set per thread), so meshing allocates nothing once the largest chunk has been seen.
struct Stage {
    std::vector<PackedVertex> vertices;
    size_t count = 0;  // vertices in use
    PackedVertex* grow(size_t n) {
        if (count + n > vertices.size()) vertices.resize((count + n) * 2);
        PackedVertex* out = vertices.data() + count;
        count += n;
        return out;
    }
};

// Writes each face found as four compact vertices into the stage of its texture. Light levels are
// the cell's (15, 15 for outside the world: exactly the 1.0 the outside is lit with).
struct QuadEmitter {
    Stage* stages;
    void operator()(int cell, int direction, int texture, uint8_t sky, uint8_t block) const {
        const CornerTable& table = corners();
        const int x = (cell & 15) * 2 + 1, y = (cell >> 8) * 2 + 1, z = ((cell >> 4) & 15) * 2 + 1;
        const uint32_t lit = static_cast<uint32_t>(texture) << 5 | static_cast<uint32_t>(sky & 15) << 9 |
                             static_cast<uint32_t>(block & 15) << 13;
        PackedVertex* out = stages[texture].grow(4);
        for (int i = 0; i < 4; ++i) {
            const int* at = table.offset[direction][i];
            out[i] = PackedVertex{static_cast<int16_t>(x + at[0]), static_cast<int16_t>(z + at[2]),
                                  table.bits[direction][i] | lit | static_cast<uint32_t>(y + at[1]) << 17};
        }
    }
};

// The face templates are built (InitBlockFaces): MakeFaces's quads, which the corner table holds.
bool templatesBuilt() {
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (const ModelMesh& mesh : block_faces) {
        if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
        for (int i = 0; i < 6; ++i)
            if (mesh.indices[static_cast<size_t>(i)] != kQuad[i]) return false;
    }
    return true;
}

// Texture per value and direction for the meshed values 0..14.
struct TextureTable {
    uint8_t index[15][6];
    TextureTable() {
        for (int t = 0; t < 15; ++t)
            for (int d = 0; d < 6; ++d)
                index[t][d] = static_cast<uint8_t>(
                    GetFaceTextureIndex(static_cast<BLOCK_TYPE>(t), static_cast<FaceDirection>(d)));
    }
};
const TextureTable& textures() {
    static const TextureTable table;
    return table;
}

// The plain procedure: neighbours through World::GetBlockAt at the cell's centre plus twice the
// direction.
template <typename Emit>
void meshCellByLookup(const WorldChunk& chunk, int index, const Emit& emit) {
    const WorldBlock& block = chunk.blocks[index];
    const vec3 centre = chunk.GetBlockPosition(index);
    for (int d = 0; d < 6; ++d) {
        uint8_t sky = 15, light = 15;
        if (chunk.world != nullptr) {
            const WorldBlock* next = chunk.world->GetBlockAt(centre + face_block_offsets[d] * WorldUnits::kBlockSize);
            if (next != nullptr) {
                if (!showsFaces(next->type)) continue;
                sky = next->skyLight;
                light = next->blockLight;
            }
        }
        emit(index, d, textures().index[block.type][d], sky, light);
    }
}

// Face masks of one chunk inside a world. Row bits: bit x+1 for column x in -1..16 (the columns
// -1 and 16 belong to the neighbouring chunks); a set bit means a face shows toward that cell.
template <typename Emit>
void collectFacesInWorld(const WorldChunk& chunk, int slot, const Emit& emit) {
    const World& world = *chunk.world;
    const int column = slot % world.size;
    const int row = slot / world.size;
    const WorldBlock* cells = chunk.blocks;
    const WorldBlock* xMinus = column > 0 ? world.chunks[static_cast<size_t>(slot - 1)].blocks : nullptr;
    const WorldBlock* xPlus = column + 1 < world.size ? world.chunks[static_cast<size_t>(slot + 1)].blocks : nullptr;
    const WorldBlock* zMinus = row > 0 ? world.chunks[static_cast<size_t>(slot - world.size)].blocks : nullptr;
    const WorldBlock* zPlus = row + 1 < world.size ? world.chunks[static_cast<size_t>(slot + world.size)].blocks
                                                   : nullptr;

    // Per thread, as chunks are meshed on several at once.
    thread_local uint32_t open[kLayers][18];
    thread_local uint16_t solid[kLayers][16];
    constexpr uint32_t kAllOpen = 0x3FFFFu;

    for (int y = 0; y < kLayers; ++y) {
        const int layer = y * kLayerCells;
        for (int z = 0; z < 16; ++z) {
            const WorldBlock* line = cells + layer + z * 16;
            uint32_t openBits = 0;
            uint32_t solidBits = 0;
            for (int x = 0; x < 16; ++x) {
                const BLOCK_TYPE type = line[x].type;
                openBits |= static_cast<uint32_t>(showsFaces(type)) << (x + 1);
                solidBits |= static_cast<uint32_t>(meshed(type)) << x;
            }
            openBits |= (xMinus == nullptr || showsFaces(xMinus[layer + z * 16 + 15].type)) ? 1u : 0u;
            openBits |= (xPlus == nullptr || showsFaces(xPlus[layer + z * 16].type)) ? (1u << 17) : 0u;
            open[y][z + 1] = openBits;
            solid[y][z] = static_cast<uint16_t>(solidBits);
        }
        uint32_t before = 0, after = 0;
        for (int x = 0; x < 16; ++x) {
            before |= static_cast<uint32_t>(zMinus == nullptr || showsFaces(zMinus[layer + 240 + x].type)) << (x + 1);
            after |= static_cast<uint32_t>(zPlus == nullptr || showsFaces(zPlus[layer + x].type)) << (x + 1);
        }
        open[y][0] = before;
        open[y][17] = after;
    }

    const TextureTable& texture = textures();
    for (int y = 0; y < kLayers; ++y) {
        for (int z = 0; z < 16; ++z) {
            const uint32_t fast = solid[y][z];
            if (fast == 0) continue;
            const uint32_t here = open[y][z + 1];
            uint32_t mask[6];
            mask[0] = fast & (here >> 2);
            mask[1] = fast & here;
            mask[2] = fast & (y < kTopLayer ? open[y + 1][z + 1] >> 1 : kAllOpen);
            mask[3] = fast & (y > 0 ? open[y - 1][z + 1] >> 1 : kAllOpen);
            mask[4] = fast & (open[y][z + 2] >> 1);
            mask[5] = fast & (open[y][z] >> 1);
            uint32_t any = (mask[0] | mask[1] | mask[2] | mask[3] | mask[4] | mask[5]) & 0xFFFFu;
            for (; any != 0; any &= any - 1) {
                const int x = __builtin_ctz(any);
                const int index = y * kLayerCells + z * 16 + x;
                const uint8_t* faceTexture = texture.index[cells[index].type];
                for (int d = 0; d < 6; ++d) {
                    if (!(mask[d] & (1u << x))) continue;
                    const WorldBlock* next = nullptr;
                    switch (d) {
                    case 0: next = x < 15 ? &cells[index + 1] : (xPlus ? &xPlus[index - 15] : nullptr); break;
                    case 1: next = x > 0 ? &cells[index - 1] : (xMinus ? &xMinus[index + 15] : nullptr); break;
                    case 2: next = y < kTopLayer ? &cells[index + kLayerCells] : nullptr; break;
                    case 3: next = y > 0 ? &cells[index - kLayerCells] : nullptr; break;
                    case 4: next = z < 15 ? &cells[index + 16] : (zPlus ? &zPlus[index - 240] : nullptr); break;
                    default: next = z > 0 ? &cells[index - 16] : (zMinus ? &zMinus[index + 240] : nullptr); break;
                    }
                    emit(index, d, faceTexture[d], next ? next->skyLight : uint8_t(15),
                         next ? next->blockLight : uint8_t(15));
                }
            }
        }
    }
}

int slotInWorld(const WorldChunk& chunk) {
    const World* world = chunk.world;
    if (world == nullptr || world->size <= 0 || world->chunks.empty()) return -1;
    const WorldChunk* first = world->chunks.data();
    if (&chunk < first || &chunk >= first + world->chunks.size()) return -1;
    const int slot = static_cast<int>(&chunk - first);
    return slot < world->chunkCount ? slot : -1;
}

template <typename Emit>
void collectFaces(const WorldChunk& chunk, const Emit& emit) {
    const int slot = slotInWorld(chunk);
    if (slot >= 0) {
        collectFacesInWorld(chunk, slot, emit);
        return;
    }
    for (int index = 0; index < kCells; ++index)
        if (meshed(chunk.blocks[index].type)) meshCellByLookup(chunk, index, emit);
}
}  // namespace

ModelMesh MakeFaces(FaceDirection direction) {
    ModelMesh mesh;
    const int d = static_cast<int>(direction);
    if (d < 0 || d > 5) return mesh;
    for (int i = 0; i < 4; ++i) {
        ModelVertex vertex;
        vertex.position = vec3(kCorners[d][i][0], kCorners[d][i][1], kCorners[d][i][2]);
        vertex.texture = vec2(kTexCoords[i][0], kTexCoords[i][1]);
        vertex.normal = face_block_offsets[d];
        vertex.light = vec2(0.0f, 0.0f);
        mesh.vertices.push_back(vertex);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

void InitBlockFaces() {
    for (int i = 0; i < 6; ++i) block_faces[static_cast<size_t>(i)] = MakeFaces(static_cast<FaceDirection>(i));
}

int GetFaceTextureIndex(BLOCK_TYPE type, FaceDirection direction) {
    // Values outside the block table name themselves, like the table's rows without faces.
    if (static_cast<unsigned>(type) >= static_cast<unsigned>(kBlockValueCount)) return static_cast<int>(type);
    return kBlockProperties[type].faceTextures[direction];
}

void WorldChunk::GenerateBatch() {
    mesh.faces = {};
    mesh.origin = vec3(position.x * WorldUnits::kChunkSize, 0.0f, position.z * WorldUnits::kChunkSize);
    // Before the face templates are built there is no geometry.
    if (!templatesBuilt()) {
        mesh.vertices.clear();
    } else {
        thread_local Stage stages[kBatchCount];
        for (Stage& stage : stages) stage.count = 0;
        collectFaces(*this, QuadEmitter{stages});
        size_t total = 0;
        for (const Stage& stage : stages) total += stage.count;
        mesh.vertices.resize(total);
        PackedVertex* write = mesh.vertices.data();
        for (int texture : kBatchDrawOrder) {
            const Stage& stage = stages[texture];
            std::copy(stage.vertices.data(), stage.vertices.data() + stage.count, write);
            write += stage.count;
            mesh.faces[static_cast<size_t>(texture)] = static_cast<uint32_t>(stage.count / 4);
        }
    }
    meshVersion = NextMeshVersion();
}

void WorldChunk::MarkChangedWithoutMesh() { meshVersion = NextMeshVersion(); }
