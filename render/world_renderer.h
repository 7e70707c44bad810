#pragma once
// WorldRenderer::Renderer: draws worlds and chunks for World::DebugShow and WorldChunk::DebugShow.
// Contract:
//  - One Renderer per window, made after the content registry is loaded, on the thread that owns the
//    GL context, and owned by whoever runs the frames (the game's main, a test, a benchmark). It is
//    the WorldDrawer (world/draw_hooks.h) its owner passes to World::DebugShow(camera, renderer) and
//    to the menu; the world never depends on this library: includes point from here down to world/,
//    content/ and engine/. Destroy it while its context is current; chunks it drew that outlive it
//    are let go of first (their marks cleared).
//  - GPU buffers are the renderer's. A chunk's mesh (already in the compact vertex the mesher writes,
//    world/chunk_mesh.h) is uploaded at draw time, on the drawing thread, the first time the chunk is
//    drawn with a new meshVersion; then the chunk's CPU copy is freed (setKeepCpuMeshes(true) keeps
//    it, for tests and benchmarks that draw the chunks another way too) and, once no mesh holds pool
//    memory, the idle mesh pool is given back (ReleaseIdleBatchMemory). Meshing itself never touches
//    the GPU, so worlds can be created on any thread. A chunk destroyed on another thread is
//    forgotten under the renderer's lock and its buffers freed at the next draw.
//  - The camera comes in with the draw: its view, projection and sky factor go to the world's
//    programs, its eye and frustum decide culling and order. Nothing is read back from the shader.
//  - There is one way of drawing (render/fast_draw.h): chunks and 2-layer sections outside the view
//    are skipped and the rest drawn front to back (render/view_culling.h); sections hidden behind
//    the nearest chunks are skipped (render/occlusion_pass.h); each chunk is one draw (a near one a
//    few) over a texture array and an 8-byte vertex, with lean shaders (render/world_program.h);
//    blending is off except for glass. What is drawn of a chunk keeps the mesh's order, and the
//    chunks keep the world's order whenever glass is in view or the eye is in or next to a non-empty
//    cell: depth ties, where a back face meets a front face on an edge, are decided by order. Back
//    faces are never culled: through holes in the leaves the basic shader's image shows them. The
//    tests hold the image to the plain drawing of every batch with the basic shader, pixel for pixel
//    (fixtures/reference_draw.h).
//  - Each draw is a GL pass of its own (engine/gl_pass.h): it sets the state it needs and puts back
//    what it changed; no other program's uniforms are touched.
#include <cstddef>
#include <mutex>
#include <thread>

#include "render/chunk_upload.h"
#include "render/fast_draw.h"
#include "render/frame_stats.h"
#include "world/draw_hooks.h"

namespace WorldRenderer {
class Renderer final : public WorldDrawer {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void drawWorld(World& world, const ViewCamera& camera) override;
    void drawChunk(WorldChunk& chunk, const ViewCamera& camera) override;
    void forgetChunk(const WorldChunk* chunk) override;

    void setKeepCpuMeshes(bool keep);
    void setOcclusionCulling(bool enabled) { fast_.occlusion = enabled; }
    // The lean world programs (the default) or the basic shader's text; for comparisons.
    void setLeanWorldShader(bool enabled) { fast_.leanShader = enabled; }
    // The lean programs with the fade into the sky compiled in even when nothing fades; for comparisons.
    void setFadeProgramsAlways(bool enabled) { fast_.fadeProgramsAlways = enabled; }

    const FrameStats& lastFrameStats() const { return stats_; }
    size_t gpuBytes();  // vertex bytes the renderer has uploaded and still holds

private:
    template <typename Draw>
    void drawFrame(Draw&& draw);

    std::thread::id drawingThread_;
    std::mutex mutex_;  // guards the uploads against chunks destroyed on other threads
    ChunkUploads uploads_{this};
    FastPath fast_;
    FrameStats stats_;
};
}  // namespace WorldRenderer
