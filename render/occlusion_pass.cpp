// Occlusion culling: the nearest sections drawn first, one depth read-back, the rest tested on it.
#include "render/occlusion_pass.h"

#include <cstdint>

#include "render/chunk_upload.h"
#include "render/occlusion.h"

namespace WorldRenderer {
// (A second round, testing the farther half after drawing the nearer, hid a little more but cost
// more than it saved.)
void DrawWithOcclusionTests(OcclusionTester& tester, const std::vector<Visible>& visible, const vec3& eye,
                            const mat4& viewProjection, const DrawSections& drawSections, FrameStats& stats) {
    struct Pending {
        const Visible* chunk;
        SectionMask sections;    // to test
        SectionMask drawnFirst;  // drawn untested before the test
    };
    std::vector<Pending> pending;
    std::vector<uint8_t> drawn(visible.size(), 0);
    for (size_t i = 0; i < visible.size(); ++i) {
        const Visible& v = visible[i];
        const ChunkLayout& layout = v.gpu->layout;
        const float pad = kOcclusionPad;  // as the tested boxes are grown
        SectionMask untested = 0;
        if (i < kNearChunks || v.distance < kNearDistance) {
            for (int k = 0; k < kSections; ++k) {
                if (!(v.sections & (1u << k))) continue;
                const vec3 lo = layout.sectionMin[k] - vec3(pad), hi = layout.sectionMax[k] + vec3(pad);
                const bool nearEyeHeight = hi.y >= eye.y - kOccluderBand && lo.y <= eye.y + kOccluderBand;
                const bool aroundEye = glm::all(glm::greaterThan(eye, lo - vec3(1.0f))) &&
                                       glm::all(glm::lessThan(eye, hi + vec3(1.0f)));
                if (nearEyeHeight || aroundEye) untested = static_cast<SectionMask>(untested | (1u << k));
            }
        } else {
            const vec3 lo = layout.boundsMin - vec3(pad + 1.0f), hi = layout.boundsMax + vec3(pad + 1.0f);
            if (glm::all(glm::greaterThan(eye, lo)) && glm::all(glm::lessThan(eye, hi))) untested = v.sections;
        }
        if (untested != 0) {
            drawSections(v, untested);
            drawn[i] = 1;
        }
        const SectionMask rest = static_cast<SectionMask>(v.sections & ~untested);
        if (rest != 0) pending.push_back(Pending{&v, rest, untested});
    }

    // A section is tested on a box for each quarter of the chunk it has faces in, hidden when all are.
    std::vector<OcclusionTester::Box> boxes;
    for (const Pending& p : pending) {
        const ChunkLayout& layout = p.chunk->gpu->layout;
        for (int k = 0; k < kSections; ++k) {
            if (!(p.sections & (1u << k))) continue;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (layout.quartersWithFaces[k] & (1u << quarter))
                    boxes.push_back(OcclusionTester::Box{layout.quarterMin[k][quarter] - vec3(kOcclusionPad),
                                                         layout.quarterMax[k][quarter] + vec3(kOcclusionPad)});
        }
    }
    std::vector<char> seen;
    tester.run(viewProjection, boxes, seen);
    size_t tested = 0, hidden = 0, box = 0;
    for (const Pending& p : pending) {
        const ChunkLayout& layout = p.chunk->gpu->layout;
        SectionMask sections = 0;
        for (int k = 0; k < kSections; ++k) {
            if (!(p.sections & (1u << k))) continue;
            bool mayBeSeen = false;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (layout.quartersWithFaces[k] & (1u << quarter)) mayBeSeen = seen[box++] != 0 || mayBeSeen;
            ++tested;
            if (mayBeSeen)
                sections = static_cast<SectionMask>(sections | (1u << k));
            else
                ++hidden;
        }
        if (sections != 0) {
            // Faces of one chunk meeting on an edge at the same depth are decided by their order, so
            // the sections drawn first are drawn again with these, all in the chunk's own order: at
            // every pixel the last of the nearest fragments wins, as in one pass.
            drawSections(*p.chunk, static_cast<SectionMask>(sections | p.drawnFirst));
            drawn[static_cast<size_t>(p.chunk - visible.data())] = 1;
        }
    }
    for (uint8_t d : drawn) (d ? stats.chunksDrawn : stats.chunksOccluded) += 1;
    stats.sectionsTested += static_cast<int>(tested);
    stats.sectionsOccluded += static_cast<int>(hidden);
}

}  // namespace WorldRenderer
