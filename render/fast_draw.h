#pragma once
// The fast path: the reference image from fewer faces, fewer draws and less blending.
// Contract:
//  - draw() culls and orders the chunks (render/view_culling.h), then draws each packed chunk's
//    visible sections over the texture array (render/world_program.h): the stretches of the solid
//    batches in their own order, merged where they meet, then its glass with the blending the caller
//    left on. Solid batches are one draw, without discard when all their textures are fully opaque;
//    a chunk within 48 units that also has other textures is drawn in one call per run of batches
//    that one program draws (the order kept), so its opaque faces keep early depth rejection.
//    Blending is off for everything else when every other texture's alpha is 0 or 1. A chunk the
//    compact vertex cannot hold is drawn the reference way in its turn.
//  - leanShader false draws with the basic shader's text instead of the lean programs, and
//    fadeProgramsAlways with the lean programs that can fade even when nothing fades, to compare.
//  - Occlusion culling (render/occlusion_pass.h) runs when enabled and exact: chunks in front-to-back
//    order, blending off, a depth test that keeps the nearest fragment, the near plane within a unit
//    of the eye, and more than one chunk in view. The tests run every frame: they cost about a
//    millisecond, and even a few hidden sections of a view across open land save more.
//  - Without a world program (no shader, textures of other sizes) the world is drawn the reference way.
//  - Leaves what the reference path leaves: the basic shader bound with the camera's and the
//    reference uniforms, texture 6 on unit 0, blending as it was; no vertex array or texture array.
#include <vector>

#include "render/occlusion.h"
#include "render/view_culling.h"
#include "render/world_program.h"
#include "render/world_renderer.h"

class World;
struct ViewCamera;

namespace WorldRenderer {
class ChunkUploads;

class FastPath {
public:
    bool occlusion = true;
    bool leanShader = true;
    bool fadeProgramsAlways = false;
    void draw(World& world, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats, bool& uploaded);

private:
    WorldProgram program_;
    OcclusionTester occluder_;
    std::vector<Visible> visible_;
};
}  // namespace WorldRenderer
