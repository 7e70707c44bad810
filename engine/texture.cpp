#include "engine/texture.h"

#include <epoxy/gl.h>

#include <utility>

#include "engine/gl_state.h"
#include "engine/image.h"

namespace {
// Every texel stays a crisp square: no smoothing up close, no mipmap blur in the distance. Sets the
// bound texture of `target` up and leaves rows of any width readable (unpack alignment 1).
void pixelArtSampling(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
}  // namespace

GLTexture::~GLTexture() {
    if (id_ != 0 && GLNative::hasContext()) glDeleteTextures(1, &id_);
}

GLTexture::GLTexture(GLTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      width_(other.width_),
      height_(other.height_),
      loaded_(std::exchange(other.loaded_, false)) {}

GLTexture& GLTexture::operator=(GLTexture&& other) noexcept {
    if (this != &other) {
        if (id_ != 0 && GLNative::hasContext()) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        width_ = other.width_;
        height_ = other.height_;
        loaded_ = std::exchange(other.loaded_, false);
    }
    return *this;
}

bool GLTexture::loadFromFile(const std::string& path) {
    Image image;
    if (!loadImageFile(path, image)) return false;
    width_ = image.width;
    height_ = image.height;
    loaded_ = true;
    if (!GLNative::hasContext()) return true;
    id_ = GLNative::uploadPixelArtTexture(id_, image.width, image.height, image.pixels.data());
    return true;
}

void GLTexture::loadFromPixels(int width, int height, const unsigned char* rgba) {
    width_ = width;
    height_ = height;
    loaded_ = true;
    if (GLNative::hasContext()) id_ = GLNative::uploadPixelArtTexture(id_, width, height, rgba);
}

void GLTexture::bind() const {
    if (GLNative::hasContext()) glBindTexture(GL_TEXTURE_2D, loaded_ ? id_ : 0);
}

bool GLTexture::readPixels(std::vector<unsigned char>& rgba) const {
    if (!GLNative::hasContext() || !loaded_ || id_ == 0 || width_ <= 0 || height_ <= 0) return false;
    rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    GLint previous = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, id_);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return true;
}

GLTextureArray::~GLTextureArray() {
    if (id_ != 0 && GLNative::hasContext()) glDeleteTextures(1, &id_);
}

void GLTextureArray::upload(int width, int height, int layers, const unsigned char* rgba) {
    if (!GLNative::hasContext()) return;
    if (id_ == 0) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
    pixelArtSampling(GL_TEXTURE_2D_ARRAY);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void GLTextureArray::bind() const {
    if (GLNative::hasContext()) glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
}

void GLTextureArray::unbind() {
    if (GLNative::hasContext()) glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

namespace GLNative {
unsigned uploadPixelArtTexture(unsigned id, int width, int height, const unsigned char* rgba) {
    if (!hasContext()) return id;
    if (id == 0) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    pixelArtSampling(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

void clearDepthBufffer() {
    // The stencil is cleared with the depth although nothing uses it: the two share each 32-bit
    // word of a 24/8 buffer, and Mesa's software rasterizer clears a whole word with plain
    // stores but a depth without its stencil by reading, masking and writing every pixel, which
    // cost more than any other one thing in a frame.
    if (hasContext()) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
void setActiveTexture(int unit) {
    if (hasContext()) glActiveTexture(GL_TEXTURE0 + unit);
}
void bindTexture(unsigned id) {
    if (hasContext()) glBindTexture(GL_TEXTURE_2D, id);
}
}  // namespace GLNative
