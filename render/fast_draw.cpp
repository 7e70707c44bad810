// The fast path's frame: culling, order, occlusion, and one draw per chunk over the texture array.
#include "render/fast_draw.h"

#include "engine/gl_pass.h"
#include "engine/gl_pipeline.h"
#include "engine/gl_state.h"
#include "engine/view_camera.h"
#include "render/chunk_upload.h"
#include "render/occlusion_pass.h"
#include "render/frame_stats.h"
#include "world/world.h"

namespace WorldRenderer {
namespace {
// Chunks nearer than this (centre to eye) may be drawn in several calls, so that their fully opaque
// faces go through the program without discard: near chunks cover most of the screen. Farther ones
// with faces of other textures take one call with discard: there the calls cost more than the pixels.
constexpr float kSplitDistance = 48.0f;

// Draws the solid batches' stretches of the given sections, in the batches' own order: one call for
// each run of batches that one program draws (fully opaque textures without discard, the rest with).
void drawSolidSections(const ChunkGpu& gpu, SectionMask sections, const WorldProgram& program, bool split,
                       FrameStats& stats) {
    constexpr int kMaxRanges = (WorldChunk::kBatchCount - 1) * kSections;
    uint32_t first[kMaxRanges], count[kMaxRanges];
    int ranges = 0;
    uint32_t rangeEnd = 0;
    bool runOpaque = false;
    const auto flush = [&] {
        if (ranges == 0) return;
        if (runOpaque)
            program.bindOpaque();
        else
            program.bindCutout();
        gpu.quads.drawRanges(first, count, ranges);
        ++stats.drawCalls;
        ranges = 0;
    };
    const ChunkLayout& layout = gpu.layout;
    bool allOpaque = true;
    for (int k = 0; k + 1 < WorldChunk::kBatchCount; ++k)
        allOpaque = allOpaque && (program.opaque(kBatchDrawOrder[k]) ||
                                  layout.sectionStart[k][0] == layout.sectionStart[k][kSections]);
    for (int k = 0; k + 1 < WorldChunk::kBatchCount; ++k) {
        const bool opaque = allOpaque || (split && program.opaque(kBatchDrawOrder[k]));
        for (int section = 0; section < kSections; ++section) {
            if (!(sections & (1u << section))) continue;
            const uint32_t start = layout.sectionStart[k][section], end = layout.sectionStart[k][section + 1];
            if (start == end) continue;
            if (ranges > 0 && opaque != runOpaque) flush();
            runOpaque = opaque;
            if (ranges > 0 && rangeEnd == start) {
                count[ranges - 1] += end - start;
            } else {
                first[ranges] = start;
                count[ranges] = end - start;
                ++ranges;
            }
            rangeEnd = end;
            stats.facesSubmitted += end - start;
        }
    }
    flush();
}
}  // namespace

bool FastPath::begin(const ViewCamera& camera) {
    if (!program_.prepare()) return false;
    program_.setLean(leanShader);
    program_.setFadeAlways(fadeProgramsAlways);
    program_.use(camera);
    GLNative::setActiveTexture(0);
    program_.textureArray().bind();
    return true;
}

void FastPath::drawSections(const Visible& v, SectionMask sections, bool blendSolid, FrameStats& stats) {
    const ChunkGpu& gpu = *v.gpu;
    gpu.quads.bind();
    program_.setOrigin(gpu.layout.origin);
    drawSolidSections(gpu, sections, program_, v.distance < kSplitDistance, stats);
    if (gpu.layout.glassCount != 0) {
        program_.bindCutout();
        if (!blendSolid) GLNative::setBlending(true);
        gpu.quads.draw(gpu.layout.solidCount, gpu.layout.glassCount);
        ++stats.drawCalls;
        stats.facesSubmitted += gpu.layout.glassCount;
        if (!blendSolid) GLNative::setBlending(false);
    }
}

void FastPath::draw(World& world, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats, bool& uploaded) {
    const GLPass pass;
    const bool glassInView = CollectVisible(world, camera, uploads, uploaded, visible_);
    if (!begin(camera)) return;
    const bool keepOrder = KeepMeshOrder(world, camera.eye, glassInView);
    if (!keepOrder) OrderFrontToBack(visible_);

    // With only alpha 0 or 1 outside the glass, blending changes nothing there: off but for glass.
    const bool blendSolid = !program_.binaryAlpha();
    GLNative::setBlending(blendSolid);
    const DrawSections drawOne = [&](const Visible& v, SectionMask sections) {
        drawSections(v, sections, blendSolid, stats);
    };
    const bool testOcclusion = occlusion && !keepOrder && !blendSolid && NearPlaneReach(camera.projection) < 1.0f &&
                               visible_.size() > 1;
    if (testOcclusion) {
        DrawWithOcclusionTests(occluder_, visible_, camera.eye, camera.projection * camera.view, drawOne, stats);
    } else {
        for (const Visible& v : visible_) drawOne(v, v.sections);
        stats.chunksDrawn += static_cast<int>(visible_.size());
    }
}

void FastPath::drawChunk(WorldChunk& chunk, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats,
                         bool& uploaded) {
    const GLPass pass;
    ChunkGpu* gpu = uploads.prepare(chunk, uploaded);
    if (gpu == nullptr || gpu->quads.empty() || !begin(camera)) return;
    const bool blendSolid = !program_.binaryAlpha();
    GLNative::setBlending(blendSolid);
    drawSections(Visible{gpu, 0, 0.0f, static_cast<SectionMask>(~SectionMask(0))},
                 static_cast<SectionMask>(~SectionMask(0)), blendSolid, stats);
    ++stats.chunksDrawn;
}
}  // namespace WorldRenderer
