/*
 * Keeps one indexed triangle mesh on the GPU and draws it. The first upload creates the GL names
 * and records the attribute layout in the vertex array; later uploads only replace the data, so
 * floatsPerVertex must stay the same until release(). Moves swap in 0 for the source's names,
 * which leaves them a single owner.
 */
#include "engine/gl_buffers.h"

#include <epoxy/gl.h>

#include <utility>

#include "engine/gl_state.h"

GLManualBuffers::~GLManualBuffers() { release(); }

GLManualBuffers::GLManualBuffers(GLManualBuffers&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), vbo_(std::exchange(other.vbo_, 0)), ebo_(std::exchange(other.ebo_, 0)) {}

GLManualBuffers& GLManualBuffers::operator=(GLManualBuffers&& other) noexcept {
    if (this != &other) {
        // The names held so far must go first, or overwriting them would leak their GL objects.
        release();
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ebo_ = std::exchange(other.ebo_, 0);
    }
    return *this;
}

void GLManualBuffers::release() {
    // Names can only exist if a context created them; a context that is gone took them along.
    if (vao_ != 0 && GLNative::hasContext()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
    }
    // Zeroed even without a context, so a second release() does nothing and the next upload()
    // starts afresh.
    vao_ = vbo_ = ebo_ = 0;
}

void GLManualBuffers::upload(const float* vertices, size_t vertexCount, int floatsPerVertex, const uint32_t* indices,
                             size_t indexCount) {
    if (!GLNative::hasContext()) return;
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array stores this binding, so it has to be bound already; the vertex buffer
        // is captured by glVertexAttribPointer below instead.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        const GLsizei stride = floatsPerVertex * static_cast<GLsizei>(sizeof(float));
        auto attribute = [&](GLuint index, GLint size, int offsetFloats) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats) * sizeof(float)));
        };
        // The stride is 40 bytes here, and light starts at float 8, which is byte 32.
        if (floatsPerVertex == 10) {  // ModelVertex: position, texture, normal, light
            attribute(0, 3, 0);
            attribute(1, 2, 3);
            attribute(2, 3, 5);
            attribute(3, 2, 8);
        } else {  // x y z u v
            attribute(0, 3, 0);
            attribute(1, 2, 3);
            glVertexAttrib3f(2, 0.0f, 0.0f, 1.0f);
            glVertexAttrib2f(3, 1.0f, 1.0f);
        }
    } else {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * floatsPerVertex * sizeof(float)), vertices,
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices,
                 GL_STATIC_DRAW);
    // Unbinding keeps a later index buffer binding elsewhere from replacing the one stored in this
    // vertex array.
    glBindVertexArray(0);
}

namespace GLImmediateRender {
void drawElements(GLBuffers buffers, int count) {
    if (!GLNative::hasContext() || buffers.vao == 0 || count <= 0) return;
    glBindVertexArray(buffers.vao);
    // With an index buffer bound, the null pointer means byte offset 0 into it.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
}  // namespace GLImmediateRender
