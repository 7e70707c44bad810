#include "engine/text.h"

#include <epoxy/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "engine/asset_file.h"
#include "engine/gl_state.h"
#include "engine/texture.h"

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
// Pixel fonts are baked one texel per font pixel and sampled with nearest filtering: at the
// font's design size every glyph pixel lands on a whole screen pixel, so the text stays crisp.
// Outlines are drawn unhinted, so a pixel font's squares come out exactly as designed.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
constexpr int kAtlasWidth = 1024, kMaxAtlasHeight = 4096;
// No glyph of a sane font at the sizes text is drawn at comes near this.
constexpr unsigned kMaxGlyphPixels = 256;
constexpr size_t kMaxFontBytes = size_t{64} << 20;

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDone>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDone>;

// A glyph's coverage bitmap and where it sits, before it is placed in the atlas.
struct Rendered {
    std::vector<unsigned char> coverage;
    unsigned width = 0, rows = 0;
    int left = 0, top = 0;
    float advance = 0.0f;
};

bool renderGlyph(FT_Face face, unsigned long code, Rendered& out) {
    if (FT_Load_Char(face, code, kLoadFlags) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > kMaxGlyphPixels || bitmap.rows > kMaxGlyphPixels) return false;
    if (bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr ||
                            static_cast<unsigned>(std::abs(bitmap.pitch)) < bitmap.width))
        return false;
    out.width = bitmap.width;
    out.rows = bitmap.rows;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The unhinted advance, so pens move by the design width scaled, not a rounded one.
    out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    if (std::abs(out.left) > 4 * static_cast<int>(kMaxGlyphPixels) ||
        std::abs(out.top) > 4 * static_cast<int>(kMaxGlyphPixels) || !std::isfinite(out.advance) ||
        std::fabs(out.advance) > 4.0f * kMaxGlyphPixels)
        return false;
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (unsigned y = 0; y < out.rows; ++y) {
        // A negative pitch lists the rows bottom-up from the buffer's start.
        const unsigned row = bitmap.pitch < 0 ? out.rows - 1 - y : y;
        const unsigned char* source = bitmap.buffer + static_cast<size_t>(row) * std::abs(bitmap.pitch);
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<size_t>(y) * out.width);
    }
    return true;
}
}  // namespace

GLText::GLText() = default;

GLText::~GLText() {
    if (texture_ != 0 && GLNative::hasContext()) glDeleteTextures(1, &texture_);
}

bool GLText::loadFromFile(const std::string& path, int size) {
    std::vector<unsigned char> font;
    return size > 0 && readAssetFile(path, font, kMaxFontBytes) && loadFromMemory(font.data(), font.size(), size);
}

bool GLText::loadFromMemory(const unsigned char* data, size_t length, int size) {
    if (data == nullptr || length == 0 || size <= 0 || size > 64) return false;
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) return false;
    Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), data, static_cast<FT_Long>(length), 0, &rawFace) != 0) return false;
    Face face(rawFace);
    if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0) return false;
    // `size` is the em in drawing units, so a font drawn on an 8-pixel grid is exact at size 8.
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size)) != 0) return false;
    Rendered rendered[kCharCount];
    for (int i = 0; i < kCharCount; ++i)
        if (!renderGlyph(face.get(), static_cast<unsigned long>(kFirstChar + i), rendered[i])) return false;
    // Counts are what the game draws. FreeType reads a damaged character map or glyph index as
    // missing or empty glyphs rather than failing, so a font whose digits draw nothing is damaged.
    for (int digit = '0'; digit <= '9'; ++digit) {
        const Rendered& r = rendered[digit - kFirstChar];
        if (FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(digit)) == 0 || r.width == 0 || r.rows == 0 ||
            std::none_of(r.coverage.begin(), r.coverage.end(), [](unsigned char c) { return c != 0; }))
            return false;
    }

    // Shelf packing with a one-texel gap, so nearest sampling never picks up a neighbour.
    int penX = 1, penY = 1, shelf = 0;
    int placedX[kCharCount], placedY[kCharCount];
    for (int i = 0; i < kCharCount; ++i) {
        const int w = static_cast<int>(rendered[i].width), h = static_cast<int>(rendered[i].rows);
        if (penX + w + 1 > kAtlasWidth) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        placedX[i] = penX;
        placedY[i] = penY;
        penX += w + 1;
        shelf = std::max(shelf, h);
    }
    int height = 64;
    while (height < penY + shelf + 1) height *= 2;
    if (height > kMaxAtlasHeight) return false;

    atlasWidth_ = kAtlasWidth;
    atlasHeight_ = height;
    atlas_.assign(static_cast<size_t>(atlasWidth_) * atlasHeight_, 0);
    ascent_ = std::round(static_cast<float>(face->ascender) * size / face->units_per_EM);
    for (int i = 0; i < kCharCount; ++i) {
        const Rendered& r = rendered[i];
        for (unsigned y = 0; y < r.rows; ++y)
            std::copy(r.coverage.begin() + static_cast<size_t>(y) * r.width,
                      r.coverage.begin() + static_cast<size_t>(y + 1) * r.width,
                      atlas_.begin() + static_cast<size_t>(placedY[i] + y) * atlasWidth_ + placedX[i]);
        Glyph& g = glyphs_[i];
        g.x0 = static_cast<float>(r.left);
        g.y0 = static_cast<float>(-r.top) + ascent_;
        g.x1 = g.x0 + static_cast<float>(r.width);
        g.y1 = g.y0 + static_cast<float>(r.rows);
        g.u0 = placedX[i] / static_cast<float>(atlasWidth_);
        g.v0 = placedY[i] / static_cast<float>(atlasHeight_);
        g.u1 = (placedX[i] + static_cast<float>(r.width)) / atlasWidth_;
        g.v1 = (placedY[i] + static_cast<float>(r.rows)) / atlasHeight_;
        g.advance = r.advance;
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
