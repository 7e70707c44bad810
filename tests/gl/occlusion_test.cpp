// The occlusion test against a real depth buffer: boxes behind the stored depth are hidden, the
// caller's read binding comes back, and a depth buffer too coarse for the test's margins hides nothing.
#include <epoxy/gl.h>

#include <vector>

#include "gl/gl_fixture.h"
#include "render/occlusion.h"

namespace {
class OcclusionTest : public GLContextTest {
protected:
    // A 64 x 64 framebuffer whose depth buffer has the given format, cleared to `depth`.
    GLuint framebuffer(GLenum depthFormat, float depth) {
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, 64, 64);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 64, 64);
        glClearDepth(depth);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        return framebuffer_;
    }
    void TearDown() override {
        if (framebuffer_ != 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(2, renderbuffers_);
            glDeleteFramebuffers(1, &framebuffer_);
        }
        GLContextTest::TearDown();
    }
    // Straight ahead of an eye at the origin looking down -z: one box far away, one just ahead.
    std::vector<char> test() {
        const mat4 viewProjection = Math::perspective(glm::radians(75.0f), 1.0f, 0.1f, 1250.0f) *
                                    Math::lookAt(vec3(0.0f), vec3(0.0f, 0.0f, -1.0f), vec3(0.0f, 1.0f, 0.0f));
        OcclusionTester tester;
        std::vector<char> mayBeSeen;
        tester.run(viewProjection,
                   {OcclusionTester::Box{vec3(-4, -4, -500), vec3(4, 4, -400)},
                    OcclusionTester::Box{vec3(-0.2f, -0.2f, -1.0f), vec3(0.2f, 0.2f, -0.5f)}},
                   mayBeSeen);
        return mayBeSeen;
    }
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
};
}  // namespace

TEST_F(OcclusionTest, BoxesBehindTheStoredDepthAreHiddenAndTheReadBindingComesBack) {
    // Depth 0.95 lies about 2 units ahead with this projection.
    const GLuint drawn = framebuffer(GL_DEPTH_COMPONENT24, 0.95f);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::vector<char> mayBeSeen = test();
    ASSERT_EQ(mayBeSeen.size(), 2u);
    EXPECT_FALSE(mayBeSeen[0]) << "400 to 500 units away, behind the stored depth";
    EXPECT_TRUE(mayBeSeen[1]) << "half a unit to a unit away, in front of it";
    GLint read = -1, draw = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(draw, static_cast<GLint>(drawn));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OcclusionTest, ACoarseDepthBufferHidesNothing) {
    framebuffer(GL_DEPTH_COMPONENT16, 0.95f);
    const std::vector<char> mayBeSeen = test();
    ASSERT_EQ(mayBeSeen.size(), 2u);
    EXPECT_TRUE(mayBeSeen[0]);
    EXPECT_TRUE(mayBeSeen[1]);
}
