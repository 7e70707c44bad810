#pragma once
// The world's drawing: the basic shader's image from fewer faces, fewer draws and less blending.
// Contract:
//  - draw() culls and orders the chunks (render/view_culling.h), then draws each chunk's visible
//    sections over the texture array (render/world_program.h): the stretches of the solid batches
//    in their own order, merged where they meet, then its glass with blending. Solid batches are one
//    draw, without discard when all their textures are fully opaque; a chunk within 48 units that
//    also has other textures is drawn in one call per run of batches that one program draws (the
//    order kept), so its opaque faces keep early depth rejection. Blending is off for everything
//    else when every other texture's alpha is 0 or 1.
//  - drawChunk() draws one chunk whole, every section, in the same way.
//  - leanShader false draws with the basic shader's text instead of the lean programs, and
//    fadeProgramsAlways with the lean programs that can fade even when nothing fades, to compare.
//  - Occlusion culling (render/occlusion_pass.h) runs when enabled and exact: chunks in front-to-back
//    order, no partial alpha in view, the near plane within a unit of the eye, and more than one
//    chunk in view. The tests run every frame: they cost about a millisecond, and even a few hidden
//    sections of a view across open land save more.
//  - Without a world program (no shader, textures of other sizes) the world is not drawn; the
//    program's preparation logs why, once.
//  - GL state: each draw is one pass (engine/gl_pass.h): the depth test (LEQUAL) and depth writes on,
//    blending with source alpha for glass, no culling; what it changed, bindings included, is put
//    back as it was. Nothing depends on what an earlier pass left, and no uniform of any other
//    program is touched.
#include <vector>

#include "render/occlusion.h"
#include "render/view_culling.h"
#include "render/world_program.h"

class World;
class WorldChunk;
struct ViewCamera;

namespace WorldRenderer {
class ChunkUploads;
struct FrameStats;

class FastPath {
public:
    bool occlusion = true;
    bool leanShader = true;
    bool fadeProgramsAlways = false;
    void draw(World& world, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats, bool& uploaded);
    void drawChunk(WorldChunk& chunk, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats,
                   bool& uploaded);

private:
    // Binds the programs and the texture array for this camera; false without a world program.
    bool begin(const ViewCamera& camera);
    void drawSections(const Visible& chunk, SectionMask sections, bool blendSolid, FrameStats& stats);

    WorldProgram program_;
    OcclusionTester occluder_;
    std::vector<Visible> visible_;
};
}  // namespace WorldRenderer
