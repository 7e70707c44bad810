// Engine objects with a real GL context: uploads, ownership, and the .ico reader.
#include <epoxy/gl.h>

#include <cmath>
#include <string>

#include "engine/gl_buffers.h"
#include "engine/model.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/shader.h"
#include "engine/text.h"
#include "engine/texture.h"
#include "gl/gl_fixture.h"

using EngineGLTest = GLContextTest;

TEST_F(EngineGLTest, ManualBuffersUploadAndAreReleasedExactlyOnce) {
    ModelMesh quad;
    quad.vertices.resize(4);
    quad.indices = {0, 1, 2, 0, 2, 3};
    GLManualBuffers buffers;
    buffers.upload(reinterpret_cast<const float*>(quad.vertices.data()), 4, 10, quad.indices.data(), 6);
    EXPECT_NE(buffers.getNativeBuffers().vao, 0u);

    // Moving hands the GL names over; the moved-from buffers own nothing.
    GLManualBuffers moved = std::move(buffers);
    const GLuint vao = moved.getNativeBuffers().vao;
    EXPECT_EQ(buffers.getNativeBuffers().vao, 0u);
    EXPECT_TRUE(glIsVertexArray(vao));
    moved = GLManualBuffers();  // releases exactly once
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineGLTest, ShaderFromSourceKeepsItsFragmentTextAndAFailedBuildKeepsTheLastProgram) {
    const std::string vertex =
        "#version 330 core\nlayout(location = 0) in vec3 aPosition;\n"
        "void main() { gl_Position = vec4(aPosition, 1.0); }\n";
    const std::string fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    OpenGLShader shader;
    ASSERT_EQ(shader.loadFromSource(vertex, fragment), 1) << shader.lastError();
    const unsigned program = shader.program();
    EXPECT_NE(program, 0u);
    EXPECT_EQ(shader.fragmentSource(), fragment);
    // Each stage's failure has its own answer; the program built before stays, with its text.
    const struct {
        std::string vertex, fragment;
        int answer;
    } kBroken[] = {{"#version 330 core\nvoid main() { nonsense }\n", fragment, -1},
                   {vertex, "#version 330 core\nvoid main() { nonsense }\n", -2}};
    for (const auto& broken : kBroken) {
        EXPECT_EQ(shader.loadFromSource(broken.vertex, broken.fragment), broken.answer);
        EXPECT_FALSE(shader.lastError().empty());
        EXPECT_EQ(shader.program(), program);
        EXPECT_EQ(shader.fragmentSource(), fragment);
    }
}

TEST_F(EngineGLTest, RectangleUploadsLazilyAndTextureRefusesNonImages) {
    GLManualRectangle rectangle;
    EXPECT_NE(rectangle.getNativeBuffers().vao, 0u);
    ScratchRunFolder run;
    GLTexture texture;
    EXPECT_TRUE(texture.loadFromFile("vorrel/textures/stone.png"));
    EXPECT_EQ(texture.width(), 16);
    writeText("not-a-png.png", "this is text");
    GLTexture bad;
    EXPECT_FALSE(bad.loadFromFile("not-a-png.png"));
    EXPECT_FALSE(bad.loadFromFile("missing.png"));
}

TEST_F(EngineGLTest, IconReaderSkipsEntriesThatLieAboutTheirSize) {
    ScratchRunFolder run;
    std::vector<Image> images;
    ASSERT_TRUE(loadIcoImages("vorrel/textures/icons/icon.ico", images));
    EXPECT_EQ(images.front().width, 256);
    bool has32 = false;
    for (const Image& image : images) has32 = has32 || image.width == 32;
    EXPECT_TRUE(has32);

    // Claim every entry is 200 x 200 and point one past the file's end.
    std::string ico = readText("vorrel/textures/icons/icon.ico");
    const int count = static_cast<unsigned char>(ico[4]);
    for (int i = 0; i < count; ++i) {
        ico[6 + i * 16] = static_cast<char>(200);
        ico[6 + i * 16 + 1] = static_cast<char>(200);
    }
    ico[6 + 12] = static_cast<char>(0xff);
    ico[6 + 13] = static_cast<char>(0xff);
    ico[6 + 14] = static_cast<char>(0xff);
    writeText("lying.ico", ico);
    EXPECT_FALSE(loadIcoImages("lying.ico", images));
    writeText("short.ico", ico.substr(0, 10));
    EXPECT_FALSE(loadIcoImages("short.ico", images));
}

TEST_F(EngineGLTest, TextMeasuresItsStringAndIgnoresAMissingFont) {
    ScratchRunFolder run;
    GLText text;
    EXPECT_FALSE(text.loadFromFile("vorrel/fonts/missing.otf", 8));
    ASSERT_TRUE(text.loadFromFile("vorrel/fonts/dp.otf", 8));
    text.setString("1");
    const float one = text.getTextWidth(1.0f);
    text.setString("100");
    EXPECT_GT(one, 0.0f);
    EXPECT_FLOAT_EQ(text.getTextWidth(1.0f), text.getTextWidth(2.0f) / 2.0f);
    EXPECT_GT(text.getTextWidth(1.0f), 2.5f * one);
    text.draw(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
// Draws `line` with the text shader anchored at `at`, scale 1, into a width x height target in
// drawing units (one unit a pixel) and returns its rows: '#' where a glyph covers the pixel, '.'
// where none does, '?' for anything in between.
std::vector<std::string> rasterise(GLText& text, const std::string& line, int width, vec2 at = vec2(0.0f),
                                   int height = 8) {
    GLuint target = 0, framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    OpenGLShader shader;
    std::vector<std::string> rows;
    if (shader.loadFromFile("vorrel/shaders/tui.glslv", "vorrel/shaders/tui.glslf") == 1) {
        shader.bind();
        // y down, as the game's screens are drawn; rows come back bottom-up from glReadPixels.
        shader.setMat4(shader.getUnfiformLocation("uProjection"), Math::ortho(0, width, height, 0, -1, 1));
        shader.setMat4(shader.getUnfiformLocation("uModel"), Math::identity());
        shader.setVec4(shader.getUnfiformLocation("uColor"), vec4(1.0f));
        shader.setInt(shader.getUnfiformLocation("t"), 0);
        text.setString(line);
        text.draw(at.x, at.y, 1.0f);
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = height - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                const unsigned char red = pixels[(static_cast<size_t>(y) * width + x) * 4];
                row += red == 255 ? '#' : red == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    return rows;
}
}  // namespace

// The HUD's pixel font is baked one texel per font pixel: at size 8 and scale 1 every glyph pixel
// must land on exactly one screen pixel, with no smoothing or shift.
TEST_F(EngineGLTest, PixelFontDrawsEveryGlyphPixelOnExactlyOneScreenPixel) {
    ScratchRunFolder run;
    GLText text;
    ASSERT_TRUE(text.loadFromFile("vorrel/fonts/dp.otf", 8));
    // What the font's own pixels look like, four per character cell.
    const std::vector<std::string> expected = {
        ".#...#...#...#....#.###..#..###..#...#.......#.......#......",
        "#.#.##..#.#.#.#..##.#...#.#.#.#.#.#.#.#.....#.#......#......",
        "#.#..#....#...#.#.#.##..#.....#.#.#.#.#.....#.#..##..#......",
        "###..#...#...#..#.#.#.#.##...#...#...##.....#.#.#.#..#......",
        "#.#..#...#....#.###...#.#.#..#..#.#...#.....###..##..#......",
        "#.#..#..#...#.#...#.#.#.#.#..#..#.#.#.#.....#.#...#..#......",
        ".#..###.###..#....#..#...#...#...#...#......#.#.##...#......",
        "............................................................",
    };
    EXPECT_EQ(rasterise(text, "0123456789 Ag|", 60), expected);
    EXPECT_EQ(text.getTextWidth(1.0f), 56.0f);
}

// Every digit drawn from anchors on whole, half and quarter units lands on whole pixels, each
// glyph pixel on one screen pixel, exactly the glyph's own bitmap: a count of 1 in the crafting
// grid's left column (anchor x .5) read as "]", the furnace's seconds (anchor y .5) as an "H".
TEST_F(EngineGLTest, DigitsLandOnWholePixelsWhereverTheirAnchorFalls) {
    ScratchRunFolder run;
    GLText text;
    ASSERT_TRUE(text.loadFromFile("vorrel/fonts/dp.otf", 8));
    const float fractions[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (char digit = '0'; digit <= '9'; ++digit) {
        const GLText::GlyphImage glyph = text.glyphImage(static_cast<unsigned char>(digit));
        ASSERT_GT(glyph.width * glyph.rows, 0) << digit;
        for (float fx : fractions)
            for (float fy : fractions) {
                const vec2 at(3.0f + fx, 2.0f + fy);
                // Where the glyph's top left pixel goes: whole units stay, halves go down.
                const int left = static_cast<int>(std::ceil(at.x + glyph.left - 0.5f));
                const int top = static_cast<int>(std::ceil(at.y + glyph.top - 0.5f));
                std::vector<std::string> expected(12, std::string(12, '.'));
                for (int y = 0; y < glyph.rows; ++y)
                    for (int x = 0; x < glyph.width; ++x)
                        if (glyph.coverage[static_cast<size_t>(y * glyph.width + x)] > 0)
                            expected[static_cast<size_t>(top + y)][static_cast<size_t>(left + x)] = '#';
                EXPECT_EQ(rasterise(text, std::string(1, digit), 12, at, 12), expected)
                    << "digit " << digit << " anchored at (" << at.x << ", " << at.y << ")";
            }
    }
}
