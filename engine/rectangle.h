#pragma once
// GLManualRectangle: one textured quad of four vertices (x, y, z, u, v), drawn as two triangles.
// Contract: the default quad spans (0, 0) to (1, 1) with the full texture, v = 0 at y = 0.
// The GPU buffers are created lazily on the first getNativeBuffers() with a current context,
// so rectangles may be constructed anywhere. Move-only (RAII).
#include "engine/gl_buffers.h"

class GLManualRectangle {
public:
    GLManualRectangle();
    GLManualRectangle(const float* data, int bytes);  // 20 floats: 4 x (x, y, z, u, v)
    GLManualRectangle(GLManualRectangle&&) noexcept = default;
    GLManualRectangle& operator=(GLManualRectangle&&) noexcept = default;
    GLManualRectangle(const GLManualRectangle&) = delete;
    GLManualRectangle& operator=(const GLManualRectangle&) = delete;

    GLBuffers getNativeBuffers();

private:
    float data_[20];
    GLManualBuffers buffers_;
};
