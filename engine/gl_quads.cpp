/*
 * Builds static meshes of quads and draws chosen runs of their faces through an index pattern that
 * meshes share. An upload fills a vertex buffer, describes its layout in a new vertex array, and
 * has the shared indices bound while that array is current, so the array remembers them. Drawing
 * then needs only the mesh's array bound first, since the draw call does not bind it. The index
 * width picked at upload must match the one used when drawing.
 */
#include "engine/gl_quads.h"

#include <epoxy/gl.h>

#include <utility>
#include <vector>

#include "engine/gl_state.h"

namespace {
template <typename Index>
std::vector<Index> quadPattern(uint32_t faces) {
    // Face 2 starts at vertex 8, so its six indices are 8, 9, 10, 8, 10, 11.
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::vector<Index> out(static_cast<size_t>(faces) * 6);
    for (uint32_t f = 0; f < faces; ++f)
        for (int i = 0; i < 6; ++i)
            out[static_cast<size_t>(f) * 6 + static_cast<size_t>(i)] = static_cast<Index>(f * 4 + kQuad[i]);
    return out;
}
}  // namespace

GLQuadIndices::~GLQuadIndices() {
    if (!GLNative::hasContext()) return;
    if (short_ != 0) glDeleteBuffers(1, &short_);
    if (long_ != 0) glDeleteBuffers(1, &long_);
}

void GLQuadIndices::bindFor(uint32_t faces) {
    if (!GLNative::hasContext()) return;
    // 16384 faces use 65536 vertices, so the largest index is 65535, the last that 16 bits hold.
    if (faces <= kShortFaces) {
        if (short_ == 0) {
            const std::vector<uint16_t> pattern = quadPattern<uint16_t>(kShortFaces);
            glGenBuffers(1, &short_);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, short_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * 2), pattern.data(),
                         GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, short_);
        return;
    }
    // Grows to exactly the count asked for: after 20000 faces, a mesh of 18000 reuses the buffer
    // and one of 30000 refills it.
    if (faces > longFaces_) {
        const std::vector<uint32_t> pattern = quadPattern<uint32_t>(faces);
        if (long_ == 0) glGenBuffers(1, &long_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, long_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * 4), pattern.data(),
                     GL_STATIC_DRAW);
        longFaces_ = faces;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, long_);
}

GLCompactQuads::GLCompactQuads(GLCompactQuads&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      shortIndices_(other.shortIndices_),
      bytes_(std::exchange(other.bytes_, 0)) {}

GLCompactQuads& GLCompactQuads::operator=(GLCompactQuads&& other) noexcept {
    // Without this check a self-move would release the mesh's own buffers.
    if (this != &other) {
        release();
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        shortIndices_ = other.shortIndices_;
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void GLCompactQuads::release() {
    if (vao_ != 0 && GLNative::hasContext()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
    }
    // Cleared even without a context, so the mesh reads as empty and a second release does
    // nothing.
    vao_ = vbo_ = 0;
    bytes_ = 0;
}

void GLCompactQuads::upload(const void* vertices, uint32_t faces, GLQuadIndices& indices) {
    release();
    if (!GLNative::hasContext() || faces == 0) return;
    constexpr GLsizei kStride = 8;
    // The same threshold as in bindFor, so the type drawn with matches the buffer bound there.
    shortIndices_ = faces <= GLQuadIndices::kShortFaces;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    bytes_ = static_cast<size_t>(faces) * 4 * kStride;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes_), vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribIPointer(1, 1, GL_UNSIGNED_INT, kStride, reinterpret_cast<const void*>(uintptr_t{4}));
    indices.bindFor(faces);
    // The element buffer binding belongs to the vertex array, so unbinding keeps later index binds
    // from altering this mesh.
    glBindVertexArray(0);
}

void GLCompactQuads::bind() const {
    if (GLNative::hasContext()) glBindVertexArray(vao_);
}

void GLCompactQuads::unbind() {
    if (GLNative::hasContext()) glBindVertexArray(0);
}

void GLCompactQuads::drawRanges(const uint32_t* first, const uint32_t* count, int ranges) const {
    if (!GLNative::hasContext() || vao_ == 0) return;
    const GLenum type = shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const size_t indexBytes = shortIndices_ ? 2 : 4;
    // A draw's ranges go through a fixed buffer; more than it holds become consecutive draws.
    constexpr int kBlock = 512;
    GLsizei counts[kBlock];
    const void* offsets[kBlock];
    for (int start = 0; start < ranges; start += kBlock) {
        const int n = ranges - start < kBlock ? ranges - start : kBlock;
        for (int i = 0; i < n; ++i) {
            counts[i] = static_cast<GLsizei>(count[start + i] * 6);
            // Offsets are in bytes: a range starting at face 10 begins at 120 with 16-bit indices,
            // 240 with 32-bit.
            offsets[i] = reinterpret_cast<const void*>(static_cast<size_t>(first[start + i]) * 6 * indexBytes);
        }
        if (n == 1)
            glDrawElements(GL_TRIANGLES, counts[0], type, offsets[0]);
        else
            glMultiDrawElements(GL_TRIANGLES, counts, type, offsets, n);
    }
}
