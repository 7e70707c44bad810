#include "engine/texture.h"

#include <epoxy/gl.h>

#include <utility>

#include "engine/gl_state.h"
#include "engine/image.h"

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

void GLTexture::bind() const {
    if (GLNative::hasContext()) glBindTexture(GL_TEXTURE_2D, loaded_ ? id_ : 0);
}

namespace GLNative {
unsigned uploadPixelArtTexture(unsigned id, int width, int height, const unsigned char* rgba) {
    if (!hasContext()) return id;
    if (id == 0) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Every texel stays a crisp square: no smoothing up close, no mipmap blur in the distance.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

void clearDepthBufffer() {
    if (hasContext()) glClear(GL_DEPTH_BUFFER_BIT);
}
void setActiveTexture(int unit) {
    if (hasContext()) glActiveTexture(GL_TEXTURE0 + unit);
}
void bindTexture(unsigned id) {
    if (hasContext()) glBindTexture(GL_TEXTURE_2D, id);
}
}  // namespace GLNative
