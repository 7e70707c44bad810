#pragma once
// GPU vertex/index buffers of the engine.
// Contract: GLManualBuffers owns one vertex array, one vertex buffer and one index buffer.
// It is move-only: a copy can never release the same GL names twice. Without a current
// GL context nothing is created or released and the handle stays 0.
#include <cstddef>
#include <cstdint>

// Opaque by-value handle passed to GLImmediateRender::drawElements.
struct GLBuffers {
    uint32_t vao = 0;
};

class GLManualBuffers {
public:
    GLManualBuffers() = default;
    ~GLManualBuffers();
    GLManualBuffers(const GLManualBuffers&) = delete;
    GLManualBuffers& operator=(const GLManualBuffers&) = delete;
    GLManualBuffers(GLManualBuffers&& other) noexcept;
    GLManualBuffers& operator=(GLManualBuffers&& other) noexcept;

    // Uploads interleaved vertices (floatsPerVertex floats each; the attribute layout is
    // chosen by floatsPerVertex: 10 = ModelVertex, 5 = x y z u v) and 32-bit indices.
    void upload(const float* vertices, size_t vertexCount, int floatsPerVertex, const uint32_t* indices,
                size_t indexCount);
    void release();
    GLBuffers getNativeBuffers() const { return GLBuffers{vao_}; }

private:
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0;
};

namespace GLImmediateRender {
// Draws `count` indices as triangles with the bound shader and textures; nothing without a context.
void drawElements(GLBuffers buffers, int count);
}  // namespace GLImmediateRender
