// Frustum culling of chunks and sections, and the draw order of what is left.
#include "render/view_culling.h"

#include <algorithm>
#include <cmath>

#include "engine/view_camera.h"
#include "render/chunk_upload.h"
#include "world/world.h"
#include "world/world_units.h"

namespace WorldRenderer {
namespace {
// Six inward-facing planes read straight from the combined clip matrix. They are not normalised,
// so a plane's result is a distance multiplied by the length of its normal, and any tolerance has
// to be scaled the same way.
struct Frustum {
    double planes[6][4];
    explicit Frustum(const mat4& clip) {
        for (int p = 0; p < 6; ++p) {
            const int row = p / 2;
            const double sign = p % 2 == 0 ? 1.0 : -1.0;
            // Matrices are column first, so clip[c][row] walks along a row. Planes 0 and 1 are w +
            // x >= 0 and w - x >= 0; y and z follow in the same way.
            for (int c = 0; c < 4; ++c) planes[p][c] = double(clip[c][3]) + sign * double(clip[c][row]);
        }
    }
    // Conservative: a box is only rejected when it lies a whole unit outside one plane.
    bool mayContain(const vec3& lo, const vec3& hi) const {
        for (const auto& plane : planes) {
            // Take the corner farthest along the plane's inward normal: if even that one is
            // outside, the whole box is.
            const double x = plane[0] >= 0 ? hi.x : lo.x, y = plane[1] >= 0 ? hi.y : lo.y,
                         z = plane[2] >= 0 ? hi.z : lo.z;
            const double reach = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
            // The sum is how much reach changes when the corner moves one unit on all three axes,
            // which keeps the slack right for unnormalised planes.
            if (reach < -(std::fabs(plane[0]) + std::fabs(plane[1]) + std::fabs(plane[2]))) return false;
        }
        return true;
    }
};

// Whether anything around the eye (as far as the near plane's corners reach) is not empty.
bool eyeTouchesBlocks(const World& world, const vec3& eye) {
    // The probed cube is 0.6 wide, less than a 2-unit cell, so its eight corners find every cell
    // it overlaps.
    constexpr float kReach = 0.3f;
    for (int corner = 0; corner < 8; ++corner) {
        const vec3 probe = eye + vec3(corner & 1 ? kReach : -kReach, corner & 2 ? kReach : -kReach,
                                      corner & 4 ? kReach : -kReach);
        const BLOCK_TYPE type = world.GetBlockTypeAt(probe);
        if (type != AIR && type != GLASS) return true;
    }
    return false;
}
}  // namespace

bool CollectVisible(World& world, const ViewCamera& camera, ChunkUploads& uploads, bool& uploaded,
                    std::vector<Visible>& visible) {
    const Frustum frustum(camera.projection * camera.view);
    visible.clear();
    visible.reserve(world.chunks.size());
    bool anyGlass = false;
    for (int i = 0; i < world.chunkCount && static_cast<size_t>(i) < world.chunks.size(); ++i) {
        // Prepared before any culling, so chunks out of view get their meshes uploaded too.
        ChunkGpu* gpu = uploads.prepare(world.chunks[static_cast<size_t>(i)], uploaded);
        if (gpu == nullptr) continue;
        const ChunkLayout& layout = gpu->layout;
        if (gpu->quads.empty() || !frustum.mayContain(layout.boundsMin, layout.boundsMax) ||
            !ChunkWithinDrawDistance(world.chunks[static_cast<size_t>(i)], camera))
            continue;
        SectionMask sections = 0;
        for (int k = 0; k < kSections; ++k)
            if ((layout.sectionsWithFaces & (1u << k)) &&
                frustum.mayContain(layout.sectionMin[k], layout.sectionMax[k]))
                sections = static_cast<SectionMask>(sections | (1u << k));
        if (sections == 0 && layout.glassCount == 0) continue;
        // Counts glass anywhere in a kept chunk, even if the glass itself is out of view.
        anyGlass = anyGlass || layout.glassCount != 0;
        const vec3 centre = (layout.boundsMin + layout.boundsMax) * 0.5f;
        visible.push_back(Visible{gpu, i, glm::length(centre - camera.eye), sections});
    }
    return anyGlass;
}

bool WithinDrawDistance(const vec3& lo, const vec3& hi, const vec3& eye, float distance) {
    if (distance <= 0.0f) return true;
    // Zero while the eye is between the two sides, otherwise the gap to the nearer one: for a box
    // from 32 to 64 and an eye at 20, max(12, 0, -44) gives 12.
    const float dx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x});
    const float dz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
    return dx * dx + dz * dz <= distance * distance;
}

bool ChunkWithinDrawDistance(const WorldChunk& chunk, const ViewCamera& camera) {
    if (camera.drawDistance <= 0.0f) return true;
    // A chunk is 16 x 64 x 16 cells of 2 units, its corner at 32 units per chunk position.
    using WorldUnits::kBlockSize;
    const vec3 lo(chunk.position.x * WorldUnits::kChunkSize, 0.0f, chunk.position.z * WorldUnits::kChunkSize);
    const vec3 hi = lo + vec3(WorldChunk::kSizeX * kBlockSize, WorldChunk::kSizeY * kBlockSize,
                              WorldChunk::kSizeZ * kBlockSize);
    return WithinDrawDistance(lo, hi, camera.eye, camera.drawDistance);
}

vec4 DrawDistanceFade(const ViewCamera& camera) {
    if (camera.drawDistance <= 0.0f) return vec4(0.0f);
    // With a draw distance of 200 the fade starts at 150 and is half done at 175. It is complete
    // where chunks stop being kept, so they don't pop into view.
    return vec4(camera.eye.x, camera.eye.z, camera.drawDistance * 0.75f, camera.drawDistance);
}

bool KeepMeshOrder(const World& world, const vec3& eye, bool glassInView) {
    return glassInView || eyeTouchesBlocks(world, eye);
}

void OrderFrontToBack(std::vector<Visible>& visible) {
    std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
        // std::sort is not stable; the index makes the order of equally distant chunks repeatable.
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
}

float NearPlaneReach(const mat4& projection) {
    // Undoes an OpenGL perspective matrix with depth from -1 to 1: near 0.1 and far 100 give about
    // -0.2002 / -2.002 = 0.1.
    const double n = double(projection[3][2]) / (double(projection[2][2]) - 1.0);
    const double halfWidth = n / double(projection[0][0]), halfHeight = n / double(projection[1][1]);
    return static_cast<float>(std::sqrt(n * n + halfWidth * halfWidth + halfHeight * halfHeight));
}
}  // namespace WorldRenderer
