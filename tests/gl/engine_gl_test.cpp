// Engine objects with a real GL context: uploads, ownership, and the .ico reader.
#include <epoxy/gl.h>

#include "engine/gl_buffers.h"
#include "engine/model.h"
#include "engine/image.h"
#include "engine/rectangle.h"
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
