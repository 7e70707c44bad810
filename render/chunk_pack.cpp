// Packing a chunk's batches into the compact vertex.
#include "render/chunk_pack.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "world/chunk.h"
#include "world/world.h"

namespace {
// Compares bit patterns rather than values: -0.0 does not match 0.0, so an accepted number comes
// back from packing exactly as it was.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Level 0..15 whose value level / 15 is exactly `value`, or -1.
int lightLevel(float value) {
    static const struct Levels {
        float values[16];
        Levels() {
            for (int i = 0; i < 16; ++i) values[i] = static_cast<float>(i) / 15.0f;
        }
    } levels;
    const float scaled = value * 15.0f;
    // Negated so that NaN fails too, and placed before the cast, which is undefined for NaN or
    // huge values. A scaled value of 15.5 still rounds to 16, so the level is checked again before
    // it indexes the table.
    if (!(scaled >= 0.0f && scaled <= 15.5f)) return -1;
    const int level = static_cast<int>(scaled + 0.5f);
    return level <= 15 && sameBits(levels.values[level], value) ? level : -1;
}

int directionOf(const vec3& normal) {
    for (int d = 0; d < 6; ++d) {
        const vec3& n = face_block_offsets[d];
        if (sameBits(normal.x, n.x) && sameBits(normal.y, n.y) && sameBits(normal.z, n.z)) return d;
    }
    return -1;
}

int texBit(float value) {
    if (sameBits(value, 0.0f)) return 0;
    if (sameBits(value, 1.0f)) return 1;
    return -1;
}

// The whole number `value` is, if it lies in [low, high] and converts back to the same bits, or -1 << 20.
constexpr int kNotWhole = -(1 << 20);
int wholeNumber(float value, int low, int high) {
    // The range test keeps NaN and out-of-range floats away from the cast. 2.5 truncates to 2 and
    // then fails the bit comparison; so does -0.0, because 0 converts back to +0.0.
    if (!(value >= static_cast<float>(low) && value <= static_cast<float>(high))) return kNotWhole;
    const int whole = static_cast<int>(value);
    return sameBits(static_cast<float>(whole), value) ? whole : kNotWhole;
}

bool isQuadBatch(const BatchHandler& batch) {
    const auto& indices = batch.GetIndices();
    const size_t vertices = batch.GetVertices().size();
    if (vertices % 4 != 0 || indices.size() != vertices / 4 * 6) return false;
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    // Index 7 belongs to face 1, so it must be 4 + kQuad[1] = 5. An empty batch passes without
    // entering the loop.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != (i / 6) * 4 + kQuad[i % 6]) return false;
    return true;
}

bool packFace(const ModelVertex* corners, uint32_t texture, PackedVertex* out) {
    for (int i = 0; i < 4; ++i) {
        const ModelVertex& v = corners[i];
        const int u = texBit(v.texture.x), t = texBit(v.texture.y);
        const int sky = lightLevel(v.light.x), block = lightLevel(v.light.y);
        const int direction = directionOf(v.normal);
        const int x = wholeNumber(v.position.x, INT16_MIN, INT16_MAX), y = wholeNumber(v.position.y, 0, 32767),
                  z = wholeNumber(v.position.z, INT16_MIN, INT16_MAX);
        if (u < 0 || t < 0 || sky < 0 || block < 0 || direction < 0 || x == kNotWhole || y == kNotWhole ||
            z == kNotWhole)
            return false;
        // The fields fill the word exactly: 1 + 1 + 3 + 4 + 4 + 4 + 15 = 32 bits, so the texture
        // index must stay below 16 or it would spill into the sky level. For example u 1, v 0,
        // direction 2 and texture 3 give 1 + 8 + 96 = 105 in the low nine bits.
        out[i] = PackedVertex{static_cast<int16_t>(x), static_cast<int16_t>(z),
                              static_cast<uint32_t>(u) | static_cast<uint32_t>(t) << 1 |
                                  static_cast<uint32_t>(direction) << 2 | texture << 5 |
                                  static_cast<uint32_t>(sky) << 9 | static_cast<uint32_t>(block) << 13 |
                                  static_cast<uint32_t>(y) << 17};
    }
    return true;
}
// The section of a face: its block's layer, found from the face's centre stepped back along its normal.
int sectionOf(const ModelVertex* corners) {
    // Corners 0 and 2 are taken as opposite, so their mean is the face's centre. A top face at y
    // 10 and a bottom face at y 8 both step back to 9, which gives layer 4 and section 2.
    const float centreY = (corners[0].position.y + corners[2].position.y) * 0.5f - corners[0].normal.y;
    const float layer = std::floor(centreY * 0.5f);
    if (!(layer >= 0.0f)) return 0;
    return layer >= 64.0f ? kSections - 1 : static_cast<int>(layer) / kSectionLayers;
}

// The quarter of its chunk a face's cell lies in: the face's centre stepped back half a cell along
// its normal, then the cell's place in its 16 x 16 column grid.
int quarterOf(const PackedVertex* face) {
    const vec3 inside =
        (PackedPosition(face[0]) + PackedPosition(face[2])) * 0.5f - face_block_offsets[(face[0].bits >> 2) & 7u];
    // Floor and the mask handle negative coordinates: x -1 is cell -1, and -1 & 15 is 15, in the
    // upper half, where plain truncation would have given cell 0.
    const int cellX = static_cast<int>(std::floor(inside.x * 0.5f)), cellZ = static_cast<int>(std::floor(inside.z * 0.5f));
    return ((cellX & 15) >= 8 ? 1 : 0) | ((cellZ & 15) >= 8 ? 2 : 0);
}

// With `first` set, corner 0 replaces the old bounds instead of being merged with them. extend
// derives `first` from the mask bit, so it has to read that bit before setting it.
void grow(vec3& lo, vec3& hi, bool first, const PackedVertex* face) {
    for (int i = 0; i < 4; ++i) {
        const vec3 p = PackedPosition(face[i]);
        lo = first && i == 0 ? p : glm::min(lo, p);
        hi = first && i == 0 ? p : glm::max(hi, p);
    }
}

void extend(PackedChunk& out, int section, const PackedVertex* face) {
    grow(out.sectionMin[section], out.sectionMax[section], !(out.sectionsWithFaces & (1u << section)), face);
    out.sectionsWithFaces = static_cast<SectionMask>(out.sectionsWithFaces | (1u << section));
    const int quarter = quarterOf(face);
    grow(out.quarterMin[section][quarter], out.quarterMax[section][quarter],
         !(out.quartersWithFaces[section] & (1u << quarter)), face);
    out.quartersWithFaces[section] = static_cast<uint8_t>(out.quartersWithFaces[section] | (1u << quarter));
}
}  // namespace

static_assert(sizeof(kPackedBatchTextures) / sizeof(int) == WorldChunk::kBatchCount, "a texture for every batch");

bool PackChunk(const WorldChunk& chunk, PackedChunk& out) {
    out = PackedChunk();
    size_t faces = 0;
    // Counting the faces of all batches first lets the vertices be allocated once, so `write`
    // stays valid throughout. A false from here or from packFace leaves `out` incomplete, and its
    // contents must not be used.
    for (const BatchHandler& batch : chunk.batches) {
        if (!isQuadBatch(batch)) return false;
        faces += batch.GetVertices().size() / 4;
    }
    out.vertices.resize(faces * 4);
    PackedVertex* write = out.vertices.data();
    bool layered = true;
    for (int k = 0; k < WorldChunk::kBatchCount; ++k) {
        const int texture = kPackedBatchTextures[k];
        const uint32_t first = static_cast<uint32_t>((write - out.vertices.data()) / 4);
        if (texture == kGlassTexture) out.solidCount = first;
        const auto& vertices = chunk.batches[static_cast<size_t>(texture)].GetVertices();
        int section = 0;
        out.sectionStart[k][0] = first;
        for (size_t q = 0; q < vertices.size() / 4; ++q, write += 4) {
            if (!packFace(vertices.data() + q * 4, static_cast<uint32_t>(texture), write)) return false;
            const int s = sectionOf(vertices.data() + q * 4);
            if (s < section) layered = false;
            // Skipped sections get a start as well, which makes them empty ranges. Faces in
            // sections 0, 0 and 3 with first 100 give starts 100, 102, 102, 102, and the loop
            // after the faces sets the remaining entries to 103.
            for (; section < s; ++section) out.sectionStart[k][section + 1] = first + static_cast<uint32_t>(q);
            extend(out, s, write);
        }
        for (; section < kSections; ++section)
            out.sectionStart[k][section + 1] = first + static_cast<uint32_t>(vertices.size() / 4);
    }
    out.glassCount = static_cast<uint32_t>(faces) - out.solidCount;
    if (!layered) {
        // One section holding everything, with the whole chunk's bounds.
        for (int k = 0; k < WorldChunk::kBatchCount; ++k) {
            // Entry 0 still holds the batch's first face, so section 0 becomes the whole batch and
            // the later sections are empty.
            const uint32_t end = out.sectionStart[k][kSections];
            for (int i = 1; i <= kSections; ++i) out.sectionStart[k][i] = end;
        }
        // With the masks cleared, extend starts new bounds instead of growing those already
        // gathered per section.
        out.sectionsWithFaces = 0;
        for (uint8_t& quarters : out.quartersWithFaces) quarters = 0;
        for (const PackedVertex* v = out.vertices.data(); v < write; v += 4) extend(out, 0, v);
    }
    if (!out.vertices.empty()) {
        out.boundsMin = out.boundsMax = PackedPosition(out.vertices[0]);
        for (const PackedVertex& v : out.vertices) {
            out.boundsMin = glm::min(out.boundsMin, PackedPosition(v));
            out.boundsMax = glm::max(out.boundsMax, PackedPosition(v));
        }
    }
    return true;
}
