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
#include "engine/utf8.h"

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
// Pixel fonts are baked one texel per font pixel and sampled with nearest filtering: at the
// font's design size every glyph pixel lands on a whole screen pixel, so the text stays crisp.
// Outlines are drawn unhinted, so a pixel font's squares come out exactly as designed.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
constexpr int kAtlasWidth = 1024, kMaxAtlasHeight = 4096;
constexpr int kLastAscii = kFirstChar + kCharCount - 1;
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
// A hollow box over the digit 0's extent, for a font without U+FFFD.
Rendered boxLike(const Rendered& digit) {
    Rendered box = digit;
    for (unsigned y = 0; y < box.rows; ++y)
        for (unsigned x = 0; x < box.width; ++x)
            box.coverage[static_cast<size_t>(y) * box.width + x] =
                (x == 0 || y == 0 || x + 1 == box.width || y + 1 == box.rows) ? 255 : 0;
    return box;
}

// The screen's rule for a glyph corner at v: whole units stay, a half goes to the lower unit.
float wholeUnit(float v) { return std::ceil(v - 0.5f); }
}  // namespace

struct GLText::Face {
    std::vector<unsigned char> bytes;  // what the face reads, for as long as it lives
    Library library;
    ::Face face;
};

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
    auto loaded = std::make_unique<Face>();
    loaded->bytes.assign(data, data + length);
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) return false;
    loaded->library.reset(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(loaded->library.get(), loaded->bytes.data(), static_cast<FT_Long>(length), 0, &rawFace) != 0)
        return false;
    loaded->face.reset(rawFace);
    const FT_Face face = loaded->face.get();
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    // `size` is the em in drawing units, so a font drawn on an 8-pixel grid is exact at size 8.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    // Printable ASCII, then the replacement character.
    Rendered rendered[kCharCount + 1];
    for (int i = 0; i < kCharCount; ++i)
        if (!renderGlyph(face, static_cast<unsigned long>(kFirstChar + i), rendered[i])) return false;
    // Counts are what the game draws. FreeType reads a damaged character map or glyph index as
    // missing or empty glyphs rather than failing, so a font whose digits draw nothing is damaged.
    for (int digit = '0'; digit <= '9'; ++digit) {
        const Rendered& r = rendered[digit - kFirstChar];
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(digit)) == 0 || r.width == 0 || r.rows == 0 ||
            std::none_of(r.coverage.begin(), r.coverage.end(), [](unsigned char c) { return c != 0; }))
            return false;
    }
    Rendered& replacement = rendered[kCharCount];
    if (FT_Get_Char_Index(face, kReplacementCharacter) == 0 || !renderGlyph(face, kReplacementCharacter, replacement) ||
        replacement.width == 0 || replacement.rows == 0)
        replacement = boxLike(rendered['0' - kFirstChar]);

    // Shelf packing with a one-texel gap, so nearest sampling never picks up a neighbour.
    int penX = 1, penY = 1, shelf = 0;
    int placedX[kCharCount + 1], placedY[kCharCount + 1];
    for (int i = 0; i <= kCharCount; ++i) {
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
    penX_ = penX;
    penY_ = penY;
    shelf_ = shelf;
    ascent_ = std::round(static_cast<float>(face->ascender) * size / face->units_per_EM);
    glyphs_.assign(kCharCount + 1, Glyph{});
    for (int i = 0; i <= kCharCount; ++i) {
        const Rendered& r = rendered[i];
        for (unsigned y = 0; y < r.rows; ++y)
            std::copy(r.coverage.begin() + static_cast<size_t>(y) * r.width,
                      r.coverage.begin() + static_cast<size_t>(y + 1) * r.width,
                      atlas_.begin() + static_cast<size_t>(placedY[i] + y) * atlasWidth_ + placedX[i]);
        Glyph& g = glyphs_[static_cast<size_t>(i)];
        g.x0 = static_cast<float>(r.left);
        g.y0 = static_cast<float>(-r.top) + ascent_;
        g.x1 = g.x0 + static_cast<float>(r.width);
        g.y1 = g.y0 + static_cast<float>(r.rows);
        g.advance = r.advance;
        g.atlasX = placedX[i];
        g.atlasY = placedY[i];
        g.width = static_cast<int>(r.width);
        g.rows = static_cast<int>(r.rows);
    }
    replacement_ = kCharCount;
    baked_.clear();
    face_ = std::move(loaded);
    size_ = size;
    loaded_ = true;
    dirty_ = true;
    atlasChanged_ = true;
    uploadAtlas();
    const std::string text = std::move(text_);
    text_.clear();
    setString(text);  // its glyphs from this font
    return true;
}

void GLText::uploadAtlas() {
    if (!atlasChanged_ || !GLNative::hasContext()) return;
    // The atlas is coverage only; expand it to white RGBA so the ui shaders can tint it.
    std::vector<unsigned char> rgba(atlas_.size() * 4);
    for (size_t i = 0; i < atlas_.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = atlas_[i];
    }
    texture_ = GLNative::uploadPixelArtTexture(texture_, atlasWidth_, atlasHeight_, rgba.data());
    atlasChanged_ = false;
}

bool GLText::place(const unsigned char* coverage, int width, int rows, int& atlasX, int& atlasY) {
    if (width > kAtlasWidth - 2) return false;
    int penX = penX_, penY = penY_, shelf = shelf_;
    if (penX + width + 1 > atlasWidth_) {
        penX = 1;
        penY += shelf + 1;
        shelf = 0;
    }
    int height = atlasHeight_;
    while (height < penY + std::max(shelf, rows) + 1) height *= 2;
    if (height > kMaxAtlasHeight) return false;
    if (height != atlasHeight_) {
        // Rows are whole lines of the atlas, so those placed so far stay where they are.
        atlas_.resize(static_cast<size_t>(atlasWidth_) * height, 0);
        atlasHeight_ = height;
    }
    for (int y = 0; y < rows; ++y)
        std::copy(coverage + static_cast<size_t>(y) * width, coverage + static_cast<size_t>(y + 1) * width,
                  atlas_.begin() + static_cast<size_t>(penY + y) * atlasWidth_ + penX);
    atlasX = penX;
    atlasY = penY;
    penX_ = penX + width + 1;
    penY_ = penY;
    shelf_ = std::max(shelf, rows);
    atlasChanged_ = true;
    return true;
}

uint32_t GLText::glyphFor(char32_t c) {
    if (c >= kFirstChar && c <= kLastAscii) return static_cast<uint32_t>(c - kFirstChar);
    if (c < kFirstChar || (c >= 0x80 && c <= 0x9F)) return kNoGlyph;  // control characters
    if (c == kReplacementCharacter) return replacement_;
    if (const auto it = baked_.find(c); it != baked_.end()) return it->second;
    uint32_t index = replacement_;
    const FT_Face face = face_->face.get();
    Rendered r;
    if (FT_Get_Char_Index(face, c) != 0 && renderGlyph(face, c, r)) {
        Glyph g{};
        if (r.width == 0 || r.rows == 0 ||
            place(r.coverage.data(), static_cast<int>(r.width), static_cast<int>(r.rows), g.atlasX, g.atlasY)) {
            g.x0 = static_cast<float>(r.left);
            g.y0 = static_cast<float>(-r.top) + ascent_;
            g.x1 = g.x0 + static_cast<float>(r.width);
            g.y1 = g.y0 + static_cast<float>(r.rows);
            g.advance = r.advance;
            g.width = static_cast<int>(r.width);
            g.rows = static_cast<int>(r.rows);
            index = static_cast<uint32_t>(glyphs_.size());
            glyphs_.push_back(g);
        }
    }
    baked_.emplace(c, index);
    return index;
}

void GLText::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
    line_.clear();
    if (!loaded_) return;
    for (size_t at = 0; at < text_.size();) line_.push_back(glyphFor(NextCodePoint(text_, at)));
}

float GLText::getTextWidth(float scale) const {
    if (!loaded_) return 0.0f;
    float width = 0.0f;
    for (uint32_t index : line_)
        if (index != kNoGlyph) width += glyphs_[index].advance;
    return width * scale;
}

GLText::GlyphImage GLText::glyphImage(char32_t c) const {
    GlyphImage image;
    if (!loaded_) return image;
    uint32_t index = replacement_;
    if (c >= kFirstChar && c <= kLastAscii)
        index = static_cast<uint32_t>(c - kFirstChar);
    else if (const auto it = baked_.find(c); it != baked_.end())
        index = it->second;
    const Glyph& g = glyphs_[index];
    image.left = static_cast<int>(g.x0);
    image.top = static_cast<int>(g.y0);
    image.width = g.width;
    image.rows = g.rows;
    for (int y = 0; y < g.rows; ++y) {
        const auto row = atlas_.begin() + static_cast<size_t>(g.atlasY + y) * atlasWidth_ + g.atlasX;
        image.coverage.insert(image.coverage.end(), row, row + g.width);
    }
    return image;
}

void GLText::draw(float x, float y, float scale) {
    if (!loaded_ || !GLNative::hasContext() || text_.empty()) return;
    uploadAtlas();
    if (dirty_ || x != drawnX_ || y != drawnY_ || scale != drawnScale_) {
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
        float pen = 0.0f;
        for (uint32_t index : line_) {
            if (index == kNoGlyph) continue;
            const Glyph& g = glyphs_[index];
            if (g.width > 0 && g.rows > 0) {
                const uint32_t base = static_cast<uint32_t>(vertices.size() / 5);
                const float left = wholeUnit(x + (pen + g.x0) * scale), top = wholeUnit(y + g.y0 * scale);
                const float right = left + (g.x1 - g.x0) * scale, bottom = top + (g.y1 - g.y0) * scale;
                const float u0 = g.atlasX / static_cast<float>(atlasWidth_);
                const float v0 = g.atlasY / static_cast<float>(atlasHeight_);
                const float u1 = (g.atlasX + static_cast<float>(g.width)) / atlasWidth_;
                const float v1 = (g.atlasY + static_cast<float>(g.rows)) / atlasHeight_;
                const float quad[20] = {left,  top,    0, u0, v0, right, top,    0, u1, v0,
                                        right, bottom, 0, u1, v1, left,  bottom, 0, u0, v1};
                vertices.insert(vertices.end(), quad, quad + 20);
                const uint32_t quadIndices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
                indices.insert(indices.end(), quadIndices, quadIndices + 6);
            }
            pen += g.advance;
        }
        buffers_.upload(vertices.data(), vertices.size() / 5, 5, indices.data(), indices.size());
        indexCount_ = static_cast<int>(indices.size());
        drawnX_ = x;
        drawnY_ = y;
        drawnScale_ = scale;
        dirty_ = false;
    }
    if (indexCount_ == 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), indexCount_);
}
