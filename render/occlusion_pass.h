#pragma once
// Occlusion culling of the visible chunks' sections against what the nearest ones hide.
// Contract:
//  - DrawWithOcclusionTests() takes the visible chunks front to back (render/view_culling.h) and
//    draws them through `drawSections` (a chunk and the sections of it to draw, in the chunk's own
//    order). First, untested: of the nearest chunks (the kNearChunks nearest, and any within
//    kNearDistance), the sections within kOccluderBand of the eye's height or around the eye; of the
//    others, a whole chunk whose padded bounds hold the eye. Then one read-back of the depth buffer
//    (render/occlusion.h) tests every other section on the padded boxes of its quarters with faces;
//    a section is hidden when all its boxes are. A chunk with sections left to draw is drawn again
//    whole, the sections drawn first included, in its own order: faces of one chunk meeting on an
//    edge at the same depth are decided by their order, so at every pixel the last of the nearest
//    fragments wins, as in one pass.
//  - Exact only when the image is the nearest opaque fragment at each pixel: the caller runs it only
//    with no glass or partial alpha in view, a depth test that keeps the nearest fragment, and a near
//    plane whose corners lie within a unit of the eye.
//  - The statistics count chunks drawn and hidden, sections tested and hidden.
#include <functional>
#include <vector>

#include "engine/math.h"
#include "render/frame_stats.h"
#include "render/view_culling.h"

class OcclusionTester;

namespace WorldRenderer {
// Chunks drawn before any is tested for occlusion.
constexpr size_t kNearChunks = 4;
constexpr float kNearDistance = 64.0f;
// Of the nearest chunks, the sections this far above or below the eye (padding included) are drawn
// first, untested: at the eye's height lies most of what hides the rest.
constexpr float kOccluderBand = 24.0f;
// Sections are tested on their bounds grown by this much. The test itself allows for the
// rasterizer's rounding (a pixel around the box, a few steps of depth); the padding is a margin
// on top, worth a step of 24-bit depth even at the far plane.
constexpr float kOcclusionPad = 1.0f;

using DrawSections = std::function<void(const Visible& chunk, SectionMask sections)>;

void DrawWithOcclusionTests(OcclusionTester& tester, const std::vector<Visible>& visible, const vec3& eye,
                            const mat4& viewProjection, const DrawSections& drawSections, FrameStats& stats);
}  // namespace WorldRenderer
