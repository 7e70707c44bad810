// The world renderer against the plain drawing of every batch with the basic shader (the oracle,
// fixtures/reference_draw.h), pixel for pixel, from fixed and random poses; and the renderer's
// handling of meshes (lazy upload, CPU copy released, rebuilt chunks uploaded again).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <epoxy/gl.h>

#include "content/vorrel_content.h"
#include "engine/gl_pipeline.h"
#include "engine/offscreen.h"
#include "engine/shader.h"
#include "engine/still_frame.h"
#include "render/aim_outline.h"
#include "fixtures/frame_scene.h"
#include "fixtures/reference_draw.h"
#include "gl/gl_fixture.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/dropped_item_draw.h"
#include "render/player_figures.h"
#include "render/world_renderer.h"
#include "ui/chat.h"
#include "ui/shared_hud.h"
#include "ui/user_interface.h"
#include "world/faces.h"

namespace {
class RenderTest : public GLContextTest {
protected:
    static void SetUpTestSuite() {
        GLContextTest::SetUpTestSuite();
        if (!hasContext()) return;
        const fs::path original = fs::current_path();
        fs::current_path(VORREL_RUN_DIR);
        const bool loaded = VorrelContent::loadAll();
        fs::current_path(original);
        if (!loaded) return;
        InitBlockFaces();
        renderer_ = new WorldRenderer::Renderer();
        renderer_->setKeepCpuMeshes(true);  // the plain drawing uploads the same meshes
        reference_ = new ReferenceDrawer();
        scene_ = new FrameScene();
    }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
        delete reference_;
        reference_ = nullptr;
        delete renderer_;
        renderer_ = nullptr;
        GLContextTest::TearDownTestSuite();
    }
    void SetUp() override {
        GLContextTest::SetUp();
        if (!IsSkipped() && (scene_ == nullptr || !scene_->complete())) FAIL() << "content or framebuffer missing";
    }
    enum class Path { Reference, Fast };
    static std::vector<unsigned char> render(const FramePose& pose, Path path) {
        scene_->draw(pose, path == Path::Fast ? static_cast<WorldDrawer&>(*renderer_) : *reference_);
        return scene_->pixels();
    }
    static long differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        long count = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return count;
    }
    static FrameScene* scene_;
    static WorldRenderer::Renderer* renderer_;
    static ReferenceDrawer* reference_;
};
FrameScene* RenderTest::scene_ = nullptr;
WorldRenderer::Renderer* RenderTest::renderer_ = nullptr;
ReferenceDrawer* RenderTest::reference_ = nullptr;
}  // namespace

TEST_F(RenderTest, FastPathDrawsTheReferenceImageFromEveryPose) {
    ASSERT_GE(scene_->poses().size(), 8u) << "no tree found for the glass and leaf poses";
    for (const FramePose& pose : scene_->poses()) {
        const std::vector<unsigned char> reference = render(pose, Path::Reference);
        const long referenceFaces = reference_->lastFrameStats().facesSubmitted;
        const std::vector<unsigned char> fast = render(pose, Path::Fast);
        const WorldRenderer::FrameStats stats = renderer_->lastFrameStats();
        const long differing = differingPixels(reference, fast);
        std::printf(
            "%-13s differing pixels: %ld; faces %ld of %ld, %d chunks drawn, %d hidden, %d of %d sections "
            "hidden, %d draws\n",
            pose.name.c_str(), differing, stats.facesSubmitted, referenceFaces, stats.chunksDrawn, stats.chunksOccluded,
            stats.sectionsOccluded, stats.sectionsTested, stats.drawCalls);
        EXPECT_EQ(differing, 0) << pose.name;
        // The renderer culls: from the spawn it hands GL fewer faces than the plain drawing.
        if (pose.name == "spawn") {
            EXPECT_LT(stats.facesSubmitted, referenceFaces) << "nothing culled";
        }
        // A frame that shows nothing proves nothing.
        EXPECT_GT(differingPixels(reference, std::vector<unsigned char>(reference.size(), 0)), 0) << pose.name;
    }
}

TEST_F(RenderTest, EditedChunksAreUploadedAgainAndDrawnTheSameOnBothPaths) {
    World& world = scene_->gameWorld();
    const FramePose& pose = scene_->pose("feet");
    const std::vector<unsigned char> before = render(pose, Path::Fast);
    // Dig out the blocks under the feet and fill one back with glass.
    const vec3 below(1.0f, pose.eye.y - 5.6f, 1.0f);
    ASSERT_TRUE(world.RemoveBlockAt(below));
    ASSERT_TRUE(world.RemoveBlockAt(below - vec3(0.0f, 2.0f, 0.0f)));
    ASSERT_TRUE(world.AddBlockAt(below - vec3(0.0f, 2.0f, 0.0f), GLASS));
    const int slot = world.GetChunkIndexAt(below);
    ASSERT_GE(slot, 0);
    // Meshed on the CPU; the renderer's draw uploads it and frees the CPU copy (the plain drawing,
    // which needs the copy, draws first here).
    const WorldChunk& edited = world.chunks[static_cast<size_t>(slot)];
    EXPECT_FALSE(edited.mesh.vertices.empty());
    const std::vector<unsigned char> reference = render(pose, Path::Reference);
    renderer_->setKeepCpuMeshes(false);
    const std::vector<unsigned char> fast = render(pose, Path::Fast);
    renderer_->setKeepCpuMeshes(true);
    EXPECT_TRUE(edited.mesh.vertices.empty());
    EXPECT_GT(edited.BatchIndexCount(2), 0);
    EXPECT_EQ(edited.drawnBy, renderer_);
    EXPECT_EQ(differingPixels(reference, fast), 0);
    EXPECT_GT(differingPixels(before, fast), 1000) << "the hole does not show";
    // Nothing but the edit changed: most of the frame is as it was.
    EXPECT_LT(differingPixels(before, fast), FrameScene::kWidth * FrameScene::kHeight / 2);
}

// Poses drawn at random over the whole world, at any height above the ground and looking any way:
// neither the occlusion tests nor the order of the chunks may change a pixel.
TEST_F(RenderTest, FastPathDrawsTheReferenceImageFromRandomPoses) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> across(-250.0f, 250.0f), above(2.0f, 40.0f), turn(0.0f, 6.2831853f),
        tilt(glm::radians(-70.0f), glm::radians(25.0f));
    int posesWithHiddenSections = 0;
    for (int i = 0; i < 48; ++i) {
        const float x = across(random), z = across(random);
        const int ground = std::max(scene_->top(x, z), 0);
        const vec3 eye(x, static_cast<float>(ground + 1) * 2.0f + above(random), z);
        const float yaw = turn(random), pitch = tilt(random);
        const vec3 ahead(std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw));
        const FramePose pose{"random " + std::to_string(i), eye, eye + ahead};
        const std::vector<unsigned char> reference = render(pose, Path::Reference);
        const std::vector<unsigned char> fast = render(pose, Path::Fast);
        const WorldRenderer::FrameStats stats = renderer_->lastFrameStats();
        const long differing = differingPixels(reference, fast);
        std::printf("%-10s differing pixels: %ld; faces %ld, %d of %d sections hidden\n", pose.name.c_str(), differing,
                    stats.facesSubmitted, stats.sectionsOccluded, stats.sectionsTested);
        EXPECT_EQ(differing, 0) << pose.name;
        posesWithHiddenSections += stats.sectionsOccluded > 0 ? 1 : 0;
    }
    // Equal images prove little about occlusion if nothing was found hidden.
    EXPECT_GE(posesWithHiddenSections, 16);
}

// The view distance: chunks beyond it are not drawn, the world fades into the sky towards it in the
// renderer as in the plain drawing, and a distance past the world's far edge draws the same image as the whole world.
TEST_F(RenderTest, ChunksBeyondTheDrawDistanceAreNotDrawn) {
    FramePose pose = scene_->pose("corner");
    const std::vector<unsigned char> whole = render(pose, Path::Fast);
    const WorldRenderer::FrameStats wholeStats = renderer_->lastFrameStats();

    pose.drawDistance = 1.0e6f;
    EXPECT_EQ(differingPixels(whole, render(pose, Path::Fast)), 0);

    pose.drawDistance = 4 * 32.0f;  // four chunks of 16 blocks, 2 units each
    const std::vector<unsigned char> near = render(pose, Path::Fast);
    const WorldRenderer::FrameStats nearStats = renderer_->lastFrameStats();
    std::printf("corner: %d chunks drawn of %d within 4 chunks, faces %ld of %ld, %ld pixels differ\n",
                nearStats.chunksDrawn, wholeStats.chunksDrawn, nearStats.facesSubmitted, wholeStats.facesSubmitted,
                differingPixels(whole, near));
    EXPECT_LT(nearStats.chunksDrawn, wholeStats.chunksDrawn / 4);
    EXPECT_GT(nearStats.chunksDrawn, 0);
    EXPECT_GT(differingPixels(whole, near), 10000) << "the far world still shows";
    EXPECT_EQ(differingPixels(near, render(pose, Path::Reference)), 0)
        << "the plain drawing stops and fades at the same distance";
    // The edge fades into the sky: pixels between the world's colour and the sky's (the colour the
    // frame is cleared to), where the whole world's image had the world.
    long blended = 0;
    for (size_t i = 0; i + 3 < near.size(); i += 4) {
        const bool sky = near[i] == 135 && near[i + 1] == 206 && near[i + 2] == 235;
        blended += !sky && (near[i] != whole[i] || near[i + 1] != whole[i + 1] || near[i + 2] != whole[i + 2]);
    }
    std::printf("corner: %ld pixels faded part of the way into the sky\n", blended);
    EXPECT_GT(blended, 2000) << "the edge of the drawn area is cut off, not faded";
}

// The menu keeps its background's colour and puts it back instead of drawing it again. The copy
// must give the very pixels a fresh drawing gives, in the window's own framebuffer (whose format
// the game's window shares) as well as in an offscreen one.
TEST_F(RenderTest, AKeptStillFrameEqualsAFreshDrawing) {
    constexpr int kWidth = FrameScene::kWidth, kHeight = FrameScene::kHeight;
    ASSERT_TRUE(context_->resize(kWidth, kHeight)) << "the hidden window cannot take the game window's size";
    const FramePose& pose = scene_->pose("menu");
    const auto readBound = [&]() {
        std::vector<unsigned char> image(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        return image;
    };
    struct Target {
        const char* name;
        bool window;
    };
    for (const Target target : {Target{"window", true}, Target{"offscreen", false}}) {
        SCOPED_TRACE(target.name);
        const auto bindTarget = [&]() {
            if (target.window) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDrawBuffer(GL_BACK);
                glReadBuffer(GL_BACK);
                glViewport(0, 0, kWidth, kHeight);
            } else {
                scene_->draw(pose, *renderer_);  // binds the offscreen frame and sets its viewport
            }
        };
        // Drawn the way the menu draws it: the sky's clear, then the world, at two daylights.
        const auto drawFresh = [&](float sky) {
            bindTarget();
            glClearColor(135.0f * sky / 255.0f, 206.0f * sky / 255.0f, 235.0f * sky / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ViewCamera camera = FrameScene::camera(pose);
            camera.skyFactor = sky;
            scene_->menuWorld().DebugShow(camera, *renderer_);
            return readBound();
        };
        StillFrame still;
        const std::vector<unsigned char> day = drawFresh(1.0f);
        still.keep(1);
        const std::vector<unsigned char> dusk = drawFresh(0.4f);
        EXPECT_GT(differingPixels(day, dusk), kWidth * kHeight / 2) << "the daylight shows nowhere";
        EXPECT_GT(differingPixels(day, std::vector<unsigned char>(day.size(), 0)), kWidth * kHeight / 2);

        // Put back over a frame cleared to black: the whole picture returns, every byte of it.
        bindTarget();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(still.restore(1));
        const std::vector<unsigned char> restored = readBound();
        EXPECT_EQ(differingPixels(day, restored), 0);
        EXPECT_TRUE(day == restored) << "alpha differs";
        EXPECT_EQ(differingPixels(day, drawFresh(1.0f)), 0) << "a fresh drawing is not the same as the first";

        // Another daylight, or another viewport, is not the kept picture.
        EXPECT_FALSE(still.restore(2));
        glViewport(0, 0, kWidth / 2, kHeight);
        EXPECT_FALSE(still.restore(1));
        glViewport(0, 0, kWidth, kHeight);
        still.forget();
        EXPECT_FALSE(still.restore(1));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(context_->resize(64, 64));
}

namespace {
// Leaves GL and every shared program's uniforms as unlike a frame's as it can: another program,
// vertex array and texture bound on every unit, unit 3 active, blending off with another function,
// the depth test passing everything without writes, front faces culled, and the basic, ui and text
// shaders' uniforms (samplers, matrices, colour, light override, fade) spoiled.
class StateSpoiler {
public:
    StateSpoiler() {
        junk_.loadFromSource(
            "#version 330 core\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n",
            "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 1.0, 1.0); }\n");
        const unsigned char magenta[4] = {255, 0, 255, 255};
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
        glGenVertexArrays(1, &vertexArray_);
    }
    ~StateSpoiler() {
        glDeleteTextures(1, &texture_);
        glDeleteVertexArrays(1, &vertexArray_);
    }
    void operator()() const {
        const ShaderUniforms& u = *VorrelContent::shaderUniforms;
        const mat4 skewed = Math::scale(Math::identity(), vec3(0.5f, 2.0f, 0.25f));
        const OpenGLShader& basic = VorrelContent::shaders[0];
        basic.bind();
        basic.setInt(u.basicTexture, 3);
        basic.setInt(u.basicSecondTexture, 3);
        basic.setInt(u.basicUsingSecondTexture, 1);
        basic.setMat4(u.basicModel, skewed);
        basic.setMat4(u.basicView, skewed);
        basic.setMat4(u.basicProjection, skewed);
        basic.setVec3(u.basicColor, vec3(1.0f, 0.0f, 0.0f));
        basic.setFloat(u.basicLightOverride, 0.3f);
        basic.setFloat(u.basicSkyFactor, 0.1f);
        basic.setVec4(u.basicFade, vec4(0.0f, 0.0f, 1.0f, 2.0f));
        for (int shader : {1, 2}) {
            const OpenGLShader& overlay = VorrelContent::shaders[shader];
            overlay.bind();
            overlay.setInt(overlay.getUnfiformLocation("t"), 3);
            overlay.setMat4(shader == 1 ? u.uiProjection : u.tuiProjection, skewed);
            overlay.setVec4(shader == 1 ? u.uiColor : u.tuiColor, vec4(1.0f, 0.0f, 0.0f, 0.5f));
        }
        junk_.bind();
        glBindVertexArray(vertexArray_);
        for (int unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture_);
        }
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    }

private:
    OpenGLShader junk_;
    GLuint texture_ = 0, vertexArray_ = 0;
};

// Clears the frame and draws nothing: the frame before the passes.
struct NoWorld : WorldDrawer {
    void drawWorld(World&, const ViewCamera&) override {}
    void drawChunk(WorldChunk&, const ViewCamera&) override {}
    void forgetChunk(const WorldChunk*) override {}
};
}  // namespace

// Every pass sets the state it needs and puts back what it changed: the world, the dropped items
// and the HUD with the inventory screen open (icons, tiles, counts in text) give the same image
// with the state spoiled before each pass, and after the same passes ran in the reverse order just
// before (the frame cleared in between), as when they run on the window's own state. (Swapping the
// world and the items within one frame changes pixels by itself: the items' translucent edges
// blend over what is drawn before them.)
TEST_F(RenderTest, PassesDrawTheSameImageAfterAnyOtherPassAndAnyState) {
    const FramePose& pose = scene_->pose("spawn");
    const ViewCamera camera = FrameScene::camera(pose);
    World& world = scene_->gameWorld();
    DroppedItemHander items;
    const vec3 ahead = glm::normalize(pose.target - pose.eye);
    for (int i = 0; i < 3; ++i)
        items.push(pose.eye + ahead * (5.0f + 2.0f * i) + vec3(i - 1.0f, -1.0f, 0.0f), 2 + 3 * i);
    UserInventory inventory;
    inventory.slots[0].id = 2;
    inventory.slots[0].count = 17;
    inventory.slots[12].id = 8;
    inventory.slots[12].count = 3;
    UserInventoryCraft craft;
    UserInventoryGrabItem grab;
    FurnaceHandler furnaces;
    UserInterface hud(inventory, craft, grab, furnaces);
    hud.setInventoryState(true);
    hud.update();  // the frame's list, which each draw of it shows
    DroppedItemsDrawing itemsDrawing;
    // A shared world's passes: another player with its name, and the chat with the player list.
    const fs::path original = fs::current_path();
    fs::current_path(VORREL_RUN_DIR);  // the figure's files are read at its first drawing
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{original};
    globalText.loadFromFile("vorrel/fonts/dp.otf", 8);
    PlayerFigures figures;
    const std::string name = "bob";
    std::vector<RemotePlayers::Drawn> others(1);
    others[0].name = &name;
    others[0].pose.position = pose.eye + ahead * 9.0f - vec3(0.0f, 3.0f, 0.0f);
    others[0].pose.yawDegrees = 200.0f;
    ChatLog chat;
    chat.addJoined("bob", 0.0);
    chat.addChat("bob", "hello", 0.0);
    ChatField line;
    line.open();
    const std::vector<SharedPlayer> listed{{1, "alice", 0, true, true}, {2, "bob", 17, false, false}};
    SharedHud sharedHud;
    const StateSpoiler spoil;
    NoWorld clearOnly;

    const auto worldPass = [&] { world.DebugShow(camera, *renderer_); };
    const auto itemsPass = [&] { itemsDrawing.draw(items, world, camera); };
    const auto hudPass = [&] { hud.draw(); };
    const auto figuresPass = [&] { figures.draw(others, &world, camera); };
    const auto sharedHudPass = [&] { sharedHud.draw(chat, line, &listed, 1.0); };
    AimOutline outline;
    AimTarget aimed;
    aimed.hit = aimed.hasFace = true;
    aimed.cell = World::CellCentreAt(pose.eye + ahead * 6.0f);
    const auto outlinePass = [&] { outline.draw(camera, aimed, true); };
    const auto frame = [&](const std::vector<std::function<void()>>& passes, bool spoiled) {
        scene_->draw(pose, clearOnly);
        for (const auto& pass : passes) {
            if (spoiled) spoil();
            pass();
        }
        if (spoiled) spoil();
        return scene_->pixels();
    };
    const std::vector<std::function<void()>> game = {itemsPass, worldPass, figuresPass, hudPass, sharedHudPass};
    // Each time against the frame as the game draws it, drawn just before on the window's state.
    const auto differsFromClean = [&](const std::vector<std::function<void()>>& before, bool spoiled) {
        scene_->draw(pose, clearOnly);
        GLNative::setDefaultDrawState();
        const std::vector<unsigned char> clean = frame(game, false);
        if (!before.empty()) frame(before, spoiled);
        return differingPixels(clean, frame(game, spoiled));
    };
    scene_->draw(pose, clearOnly);
    GLNative::setDefaultDrawState();
    EXPECT_GT(differingPixels(frame(game, false), frame({worldPass}, false)), 5000)
        << "the items and the HUD do not show";
    EXPECT_EQ(differsFromClean({}, true), 0) << "spoiled state before each pass";
    EXPECT_GT(differingPixels(frame(game, false), frame({itemsPass, worldPass, hudPass}, false)), 500)
        << "the other player and the chat do not show";
    EXPECT_EQ(differsFromClean({sharedHudPass, hudPass, figuresPass, worldPass, itemsPass}, false), 0)
        << "after the passes in another order";
    EXPECT_EQ(differsFromClean({hudPass, sharedHudPass, itemsPass, figuresPass, worldPass}, true), 0)
        << "after another order, spoiled state";
    EXPECT_EQ(differsFromClean({worldPass, outlinePass}, false), 0) << "after the aim outline";
    GLNative::setDefaultDrawState();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
}
