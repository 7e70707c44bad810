#pragma once
// Quads on the GPU in an 8-byte vertex, with shared index buffers, drawn by face ranges.
// Contract:
//  - The vertex is two 16-bit signed integers (attribute 0, read as floats, unnormalized) followed
//    by one 32-bit unsigned word (attribute 1, read as an integer): 8 bytes, tightly packed.
//  - Every quad is four consecutive vertices drawn as two triangles 0 1 2 and 0 2 3, so the index
//    data is a fixed pattern: face f uses 4f + (0 1 2 0 2 3). GLQuadIndices holds that pattern
//    once for every mesh: 16-bit for meshes of at most kShortFaces faces, 32-bit (grown on demand)
//    above. Growing replaces the buffer's storage under the same name, so meshes made before see it.
//  - GLCompactQuads owns one vertex array and its vertex buffer; faces are drawn by ranges of face
//    numbers, in the order given, with the bound program and textures. Move-only; with no current
//    context nothing is created, drawn or released.
//  - bind() leaves the mesh's vertex array bound for any number of draws; unbind() binds none.
#include <cstddef>
#include <cstdint>

class GLQuadIndices {
public:
    static constexpr uint32_t kShortFaces = 16384;
    GLQuadIndices() = default;
    ~GLQuadIndices();
    GLQuadIndices(const GLQuadIndices&) = delete;
    GLQuadIndices& operator=(const GLQuadIndices&) = delete;
    // Binds, to the bound vertex array, an element buffer covering `faces` faces.
    void bindFor(uint32_t faces);

private:
    unsigned short_ = 0, long_ = 0;
    uint32_t longFaces_ = 0;
};

class GLCompactQuads {
public:
    GLCompactQuads() = default;
    ~GLCompactQuads() { release(); }
    GLCompactQuads(const GLCompactQuads&) = delete;
    GLCompactQuads& operator=(const GLCompactQuads&) = delete;
    GLCompactQuads(GLCompactQuads&& other) noexcept;
    GLCompactQuads& operator=(GLCompactQuads&& other) noexcept;

    // `vertices` holds 4 * faces vertices of 8 bytes; faces must be at least 1.
    void upload(const void* vertices, uint32_t faces, GLQuadIndices& indices);
    void release();
    bool empty() const { return vao_ == 0; }
    size_t bytes() const { return bytes_; }

    void bind() const;
    static void unbind();
    // One draw of `ranges` stretches of faces: first[i], count[i] faces each.
    void drawRanges(const uint32_t* first, const uint32_t* count, int ranges) const;
    void draw(uint32_t first, uint32_t count) const { drawRanges(&first, &count, 1); }

private:
    unsigned vao_ = 0, vbo_ = 0;
    bool shortIndices_ = true;
    size_t bytes_ = 0;
};
