#pragma once
// Reading the depth buffer being drawn back into memory.
// Contract:
//  - readDepthBuffer() reads the bound draw framebuffer's depth inside the current viewport as
//    32-bit unsigned integers (rows bottom up, the form GL_UNSIGNED_INT depth comes in), waiting
//    for the drawing so far, and answers the viewport it read. It answers false (and reads nothing)
//    without a context, with an empty viewport, on a framebuffer with less than 24 bits of depth
//    (or none), or when the read fails.
//  - GL's state is left as it was: framebuffer bindings, the pixel-pack buffer and pack settings.
//    Error flags raised before the call are cleared.
#include <cstdint>
#include <vector>

namespace GLNative {
struct DepthArea {
    int x = 0, y = 0, width = 0, height = 0;
};
bool readDepthBuffer(std::vector<uint32_t>& depth, DepthArea& area);
}  // namespace GLNative
