#include "engine/text.h"

#include <epoxy/gl.h>

#include <cmath>

// Debian's Dear ImGui is built against the system stb and expects the engine to provide both.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/gl_state.h"
#include "engine/image.h"
#include "engine/texture.h"

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
// Pixel fonts are baked one texel per font pixel and sampled with nearest filtering: at the
// font's design size every glyph pixel lands on a whole screen pixel, so the text stays crisp.
constexpr int kOversample = 1;
}  // namespace

GLText::GLText() = default;

GLText::~GLText() {
    if (texture_ != 0 && GLNative::hasContext()) glDeleteTextures(1, &texture_);
}

bool GLText::loadFromFile(const std::string& path, int size) {
    std::vector<unsigned char> font;
    if (size <= 0 || !readWholeFile(path, font) || font.empty()) return false;

    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(font.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, font.data(), offset)) return false;
    // `size` is the em in drawing units, so a font drawn on an 8-pixel grid is exact at size 8.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size * kOversample));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // stb's baker takes a pixel height (ascent - descent); give it the one that yields our em.
    const float pixelHeight = static_cast<float>(ascent - descent) * scale;
    atlasWidth_ = 1024;
    atlasHeight_ = 64;
    std::vector<stbtt_bakedchar> baked(kCharCount);
    int result = -1;
    while (atlasHeight_ <= 4096) {
        atlas_.assign(static_cast<size_t>(atlasWidth_) * atlasHeight_, 0);
        result = stbtt_BakeFontBitmap(font.data(), offset, pixelHeight, atlas_.data(), atlasWidth_, atlasHeight_,
                                      kFirstChar, kCharCount, baked.data());
        if (result > 0) break;
        atlasHeight_ *= 2;
    }
    if (result <= 0) return false;

    ascent_ = std::round(ascent * scale) / kOversample;
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = glyphs_[i];
        g.x0 = b.xoff / kOversample;
        g.y0 = b.yoff / kOversample + ascent_;
        g.x1 = g.x0 + (b.x1 - b.x0) / static_cast<float>(kOversample);
        g.y1 = g.y0 + (b.y1 - b.y0) / static_cast<float>(kOversample);
        g.u0 = b.x0 / static_cast<float>(atlasWidth_);
        g.v0 = b.y0 / static_cast<float>(atlasHeight_);
        g.u1 = b.x1 / static_cast<float>(atlasWidth_);
        g.v1 = b.y1 / static_cast<float>(atlasHeight_);
        g.advance = b.xadvance / kOversample;
    }
    size_ = size;
    loaded_ = true;
    dirty_ = true;
    if (GLNative::hasContext()) {
        // The atlas is coverage only; expand it to white RGBA so the ui shaders can tint it.
        std::vector<unsigned char> rgba(atlas_.size() * 4);
        for (size_t i = 0; i < atlas_.size(); ++i) {
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = atlas_[i];
        }
        texture_ = GLNative::uploadPixelArtTexture(texture_, atlasWidth_, atlasHeight_, rgba.data());
    }
    return true;
}

void GLText::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        dirty_ = true;
    }
}

float GLText::getTextWidth(float scale) const {
    if (!loaded_) return 0.0f;
    float width = 0.0f;
    for (unsigned char c : text_) {
        if (c >= kFirstChar && c < kFirstChar + kCharCount) width += glyphs_[c - kFirstChar].advance;
    }
    return width * scale;
}

void GLText::draw(float x, float y, float scale) {
    if (!loaded_ || !GLNative::hasContext() || text_.empty()) return;
    if (dirty_ || x != drawnX_ || y != drawnY_ || scale != drawnScale_) {
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
        float pen = 0.0f;
        for (unsigned char c : text_) {
            if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
            const Glyph& g = glyphs_[c - kFirstChar];
            const uint32_t base = static_cast<uint32_t>(vertices.size() / 5);
            const float left = x + (pen + g.x0) * scale, right = x + (pen + g.x1) * scale;
            const float top = y + g.y0 * scale, bottom = y + g.y1 * scale;
            const float quad[20] = {left,  top,    0, g.u0, g.v0, right, top,    0, g.u1, g.v0,
                                    right, bottom, 0, g.u1, g.v1, left,  bottom, 0, g.u0, g.v1};
            vertices.insert(vertices.end(), quad, quad + 20);
            const uint32_t quadIndices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            indices.insert(indices.end(), quadIndices, quadIndices + 6);
            pen += g.advance;
        }
        buffers_.upload(vertices.data(), vertices.size() / 5, 5, indices.data(), indices.size());
        indexCount_ = static_cast<int>(indices.size());
        drawnX_ = x;
        drawnY_ = y;
        drawnScale_ = scale;
        dirty_ = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), indexCount_);
}
