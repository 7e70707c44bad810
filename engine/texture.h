#pragma once
// GLTexture: a 2-D RGBA texture decoded from a PNG file.
// Contract: loadFromFile returns true when the file decodes as an image (it is then uploaded
// when a GL context is current), false otherwise, leaving the texture unloaded. Pixel-art
// sampling: nearest filtering, no mipmaps. bind() binds to the active unit; an unloaded texture
// binds 0. Move-only (RAII).
#include <cstdint>
#include <string>
#include <vector>

class GLTexture {
public:
    GLTexture() = default;
    ~GLTexture();
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;
    GLTexture(GLTexture&& other) noexcept;
    GLTexture& operator=(GLTexture&& other) noexcept;

    bool loadFromFile(const std::string& path);
    // RGBA8 pixels made in memory (rows top to bottom), sampled as a file's are.
    void loadFromPixels(int width, int height, const unsigned char* rgba);
    void bind() const;
    bool isLoaded() const { return loaded_; }
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned id() const { return id_; }
    // The uploaded pixels as RGBA8, rows in the order they were uploaded; false (and nothing read)
    // without a context or an upload. The 2-D binding and pack settings are left as they were.
    bool readPixels(std::vector<unsigned char>& rgba) const;

private:
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
    bool loaded_ = false;
};

// GLTextureArray: layers of RGBA8 pixel art of one size in one 2-D array texture, sampled like
// GLTexture (nearest, no mipmaps, clamped edges). bind() binds it to the active unit's array target,
// unbind() binds none there. Move-only (RAII); nothing happens without a context.
class GLTextureArray {
public:
    GLTextureArray() = default;
    ~GLTextureArray();
    GLTextureArray(const GLTextureArray&) = delete;
    GLTextureArray& operator=(const GLTextureArray&) = delete;

    // `rgba` holds `layers` images of width x height, one after the other.
    void upload(int width, int height, int layers, const unsigned char* rgba);
    void bind() const;
    static void unbind();
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

namespace GLNative {
// Uploads RGBA8 pixels (rows top to bottom) into texture `id`, creating it when 0, for pixel
// art: nearest sampling, no mipmaps, clamped edges. Returns the texture name.
unsigned uploadPixelArtTexture(unsigned id, int width, int height, const unsigned char* rgba);
void clearDepthBufffer();
void setActiveTexture(int unit);
void bindTexture(unsigned id);
}  // namespace GLNative
