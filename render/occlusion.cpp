/*
 * Condenses the depth drawn so far into a hierarchy and turns its verdict on each box into a flag
 * at the same index.
 */
#include "render/occlusion.h"

#include "engine/depth_readback.h"

void OcclusionTester::run(const mat4& viewProjection, const std::vector<Box>& boxes, std::vector<char>& mayBeSeen) {
    // Sized before either early return, so the caller can index the flags by box in every case.
    mayBeSeen.assign(boxes.size(), 1);
    if (boxes.empty()) return;
    GLNative::DepthArea area;
    if (!GLNative::readDepthBuffer(depth_, area)) return;  // no depth to read: everything may be seen

    hierarchy_.build(depth_.data(), area.width, area.height);
    const DepthHierarchy::Viewport viewport{area.x, area.y, area.width, area.height};
    for (size_t i = 0; i < boxes.size(); ++i)
        mayBeSeen[i] = hierarchy_.hides(boxes[i].min, boxes[i].max, viewProjection, viewport) ? 0 : 1;
}
