// Face templates, face textures, the chunk mesher and drawing.
//
// The mesher decides which faces exist with row bitmasks (16 cells per row, neighbours in the
// chunk by index arithmetic, the four neighbouring chunks only at the borders) and emits them in
// the documented order: cells in index order, directions +x, -x, +y, -y, +z, -z, each into the
// batch of its texture. A block whose stored position is not its cell's centre, a chunk outside a
// world's array, or non-quad face templates take the documented lookup through the world instead.
#include "world/faces.h"

#include <cstdint>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/gl_buffers.h"
#include "engine/texture.h"
#include "world/chunk.h"
#include "world/world.h"

std::array<ModelMesh, 6> block_faces;

namespace {
constexpr int kCells = WorldChunk::kCellCount;

constexpr float kCorners[6][4][3] = {
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
};
constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

inline bool meshed(BLOCK_TYPE type) { return type >= 0 && type <= 14 && type != AIR; }
inline bool showsFaces(BLOCK_TYPE type) { return type == AIR || type == GLASS; }

// One face found by the mesher; light levels are the cell's bytes (15, 15 for outside the world,
// which gives exactly the 1.0 the outside is lit with).
struct Face {
    uint16_t cell;
    uint8_t direction;
    uint8_t texture;
    uint8_t sky;
    uint8_t block;
};

std::vector<Face>& faceScratch() {
    static std::vector<Face> faces;
    return faces;
}

const float* lightTable() {
    static const struct Table {
        float values[256];
        Table() {
            for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) / 15.0f;
        }
    } table;
    return table.values;
}

bool templatesAreQuads() {
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (const ModelMesh& mesh : block_faces) {
        if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
        for (int i = 0; i < 6; ++i)
            if (mesh.indices[i] != kQuad[i]) return false;
    }
    return true;
}

vec3 centreOf(const vec3& chunkPosition, int index) {
    return vec3(static_cast<float>((index & 15) * 2) + chunkPosition.x * 32.0f + 1.0f,
                static_cast<float>((index >> 8) * 2 + 1),
                static_cast<float>(((index >> 4) & 15) * 2) + chunkPosition.z * 32.0f + 1.0f);
}

// The documented procedure: neighbours through World::GetBlockAt at the stored position plus twice
// the direction, and a copy of the face template pushed whole.
void meshCellByLookup(const WorldChunk& chunk, int index, std::vector<Face>& faces) {
    const WorldBlock& block = chunk.blocks[index];
    for (int d = 0; d < 6; ++d) {
        uint8_t sky = 15, light = 15;
        if (chunk.world != nullptr) {
            const WorldBlock* next = chunk.world->GetBlockAt(block.position + face_block_offsets[d] * 2.0f);
            if (next != nullptr) {
                if (!showsFaces(next->type)) continue;
                sky = next->skyLight;
                light = next->blockLight;
            }
        }
        faces.push_back({static_cast<uint16_t>(index), static_cast<uint8_t>(d),
                         static_cast<uint8_t>(GetFaceTextureIndex(block.type, static_cast<FaceDirection>(d))), sky,
                         light});
    }
}

// Face masks of one chunk inside a world. Row bits: bit x+1 for column x in -1..16 (the columns
// -1 and 16 belong to the neighbouring chunks); a set bit means a face shows toward that cell.
void collectFacesInWorld(const WorldChunk& chunk, int slot, std::vector<Face>& faces) {
    const World& world = *chunk.world;
    const int column = slot % world.size;
    const int row = slot / world.size;
    const WorldBlock* cells = chunk.blocks;
    const WorldBlock* xMinus = column > 0 ? world.chunks[static_cast<size_t>(slot - 1)].blocks : nullptr;
    const WorldBlock* xPlus = column + 1 < world.size ? world.chunks[static_cast<size_t>(slot + 1)].blocks : nullptr;
    const WorldBlock* zMinus = row > 0 ? world.chunks[static_cast<size_t>(slot - world.size)].blocks : nullptr;
    const WorldBlock* zPlus =
        row + 1 < world.size ? world.chunks[static_cast<size_t>(slot + world.size)].blocks : nullptr;
    const vec3 slotPosition(static_cast<float>(column - world.halfSize), 0.0f,
                            static_cast<float>(row - world.halfSize));

    static uint32_t open[64][18];
    static uint16_t solid[64][16];
    static uint16_t misplaced[64][16];
    constexpr uint32_t kAllOpen = 0x3FFFFu;

    for (int y = 0; y < 64; ++y) {
        const int layer = y * 256;
        for (int z = 0; z < 16; ++z) {
            const WorldBlock* line = cells + layer + z * 16;
            uint32_t openBits = 0;
            uint32_t solidBits = 0;
            for (int x = 0; x < 16; ++x) {
                const BLOCK_TYPE type = line[x].type;
                openBits |= static_cast<uint32_t>(showsFaces(type)) << (x + 1);
                solidBits |= static_cast<uint32_t>(meshed(type)) << x;
            }
            openBits |= xMinus == nullptr || showsFaces(xMinus[layer + z * 16 + 15].type) ? 1u : 0u;
            openBits |= xPlus == nullptr || showsFaces(xPlus[layer + z * 16].type) ? (1u << 17) : 0u;
            open[y][z + 1] = openBits;
            uint32_t misplacedBits = 0;
            for (uint32_t bits = solidBits; bits != 0; bits &= bits - 1) {
                const int x = __builtin_ctz(bits);
                const int index = layer + z * 16 + x;
                const vec3 centre = centreOf(slotPosition, index);
                const vec3& stored = cells[index].position;
                if (stored.x != centre.x || stored.y != centre.y || stored.z != centre.z) misplacedBits |= 1u << x;
            }
            solid[y][z] = static_cast<uint16_t>(solidBits);
            misplaced[y][z] = static_cast<uint16_t>(misplacedBits);
        }
        uint32_t before = 0, after = 0;
        for (int x = 0; x < 16; ++x) {
            before |= static_cast<uint32_t>(zMinus == nullptr || showsFaces(zMinus[layer + 240 + x].type)) << (x + 1);
            after |= static_cast<uint32_t>(zPlus == nullptr || showsFaces(zPlus[layer + x].type)) << (x + 1);
        }
        open[y][0] = before;
        open[y][17] = after;
    }

    const float* unusedLight = nullptr;
    (void)unusedLight;
    for (int y = 0; y < 64; ++y) {
        for (int z = 0; z < 16; ++z) {
            const uint32_t fast = static_cast<uint32_t>(solid[y][z] & ~misplaced[y][z]);
            if (fast == 0 && misplaced[y][z] == 0) continue;
            const uint32_t row0 = open[y][z + 1];
            uint32_t mask[6];
            mask[0] = fast & (row0 >> 2);
            mask[1] = fast & row0;
            mask[2] = fast & (y < 63 ? open[y + 1][z + 1] >> 1 : kAllOpen);
            mask[3] = fast & (y > 0 ? open[y - 1][z + 1] >> 1 : kAllOpen);
            mask[4] = fast & (open[y][z + 2] >> 1);
            mask[5] = fast & (open[y][z] >> 1);
            uint32_t any = (mask[0] | mask[1] | mask[2] | mask[3] | mask[4] | mask[5] | misplaced[y][z]) & 0xFFFFu;
            for (; any != 0; any &= any - 1) {
                const int x = __builtin_ctz(any);
                const int index = y * 256 + z * 16 + x;
                if (misplaced[y][z] & (1u << x)) {
                    meshCellByLookup(chunk, index, faces);
                    continue;
                }
                const BLOCK_TYPE type = cells[index].type;
                for (int d = 0; d < 6; ++d) {
                    if (!(mask[d] & (1u << x))) continue;
                    const WorldBlock* next = nullptr;
                    switch (d) {
                        case 0: next = x < 15 ? &cells[index + 1] : (xPlus ? &xPlus[index - 15] : nullptr); break;
                        case 1: next = x > 0 ? &cells[index - 1] : (xMinus ? &xMinus[index + 15] : nullptr); break;
                        case 2: next = y < 63 ? &cells[index + 256] : nullptr; break;
                        case 3: next = y > 0 ? &cells[index - 256] : nullptr; break;
                        case 4: next = z < 15 ? &cells[index + 16] : (zPlus ? &zPlus[index - 240] : nullptr); break;
                        default: next = z > 0 ? &cells[index - 16] : (zMinus ? &zMinus[index + 240] : nullptr); break;
                    }
                    faces.push_back({static_cast<uint16_t>(index), static_cast<uint8_t>(d),
                                     static_cast<uint8_t>(GetFaceTextureIndex(type, static_cast<FaceDirection>(d))),
                                     next ? next->skyLight : uint8_t(15), next ? next->blockLight : uint8_t(15)});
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
    switch (type) {
        case GRASS:
            if (direction == FACE_POS_Y) return 12;
            if (direction == FACE_NEG_Y) return 1;
            return 0;
        case LOG:
            return (direction == FACE_POS_Y || direction == FACE_NEG_Y) ? 14 : 3;
        case FURNACE:
            return direction == FACE_POS_X ? 7 : 13;
        default:
            return static_cast<int>(type);
    }
}

void WorldChunk::GenerateBatch() {
    for (BatchHandler& batch : batches) batch.Clear();
    std::vector<Face>& faces = faceScratch();
    faces.clear();

    const bool quads = templatesAreQuads();
    const int slot = slotInWorld(*this);
    if (quads && slot >= 0) {
        collectFacesInWorld(*this, slot, faces);
    } else {
        for (int index = 0; index < kCells; ++index)
            if (meshed(blocks[index].type)) meshCellByLookup(*this, index, faces);
    }

    const float* light = lightTable();
    if (quads) {
        size_t counts[kBatchCount] = {};
        for (const Face& face : faces) ++counts[face.texture];
        for (int i = 0; i < kBatchCount; ++i)
            if (counts[i] != 0) batches[static_cast<size_t>(i)].Reserve(counts[i] * 4, counts[i] * 6);
        for (const Face& face : faces)
            batches[face.texture].PushQuad(block_faces[face.direction].vertices.data(), blocks[face.cell].position,
                                           light[face.sky], light[face.block]);
    } else {
        // Templates that are not plain quads (or not built yet): push copies of them whole.
        ModelMesh copy;
        for (const Face& face : faces) {
            copy = block_faces[face.direction];
            for (ModelVertex& vertex : copy.vertices) vertex.light = vec2(light[face.sky], light[face.block]);
            batches[face.texture].PushMesh(copy, blocks[face.cell].position);
        }
    }
    for (BatchHandler& batch : batches) batch.Build();
}

void WorldChunk::DebugShow() {
    // Without loaded content (tests, tools) there is nothing to draw with.
    if (VorrelContent::shaders == nullptr || VorrelContent::shaderUniforms == nullptr ||
        VorrelContent::textures == nullptr)
        return;
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.setMat4(uniforms.basicModel, Math::identity());
    shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
    shader.setInt(uniforms.basicUsingSecondTexture, 0);
    shader.setFloat(uniforms.basicLightOverride, -1.0f);
    // Glass last, so the blocks behind it are already in the depth buffer.
    static constexpr int kDrawOrder[kBatchCount] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};
    for (int i : kDrawOrder) {
        GLNative::setActiveTexture(0);
        VorrelContent::textures[i].bind();
        BatchHandler& batch = batches[static_cast<size_t>(i)];
        const int count = batch.GetNativeIndexCount();
        GLImmediateRender::drawElements(batch.GetManualBuffers().getNativeBuffers(), count);
    }
}

void World::DebugShow() {
    for (int i = 0; i < chunkCount && static_cast<size_t>(i) < chunks.size(); ++i) chunks[static_cast<size_t>(i)].DebugShow();
}
