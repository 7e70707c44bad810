#pragma once
// Worlds and fixed camera poses drawn into a 1280 x 720 offscreen frame, shared by the image-equality
// test and the frame benchmark. Needs a current GL 3.3 context and the run folder as the working
// directory (for the content registry).
// Contract:
//  - FrameScene() builds a default 16 x 16 world (seed 0) with a small cave dug under the surface, a
//    copy of it with a glass pane in front of a tree, and the menu's 6 x 6 background world (seed 13738, with its
//    furnace). Pose() answers the named camera: "spawn", "feet", "corner", "cave", "menu",
//    "glass_leaves", "leaf_holes", "inside_block".
//  - draw(pose) clears the frame to the daytime sky and draws the pose's world the way the frame
//    loop does (World::DebugShow with the pose's camera, sky factor 1) with the renderer's current
//    path; pixels() reads the frame back.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/view_camera.h"
#include "render/world_renderer.h"
#include "world/faces.h"
#include "world/world.h"

struct FramePose {
    std::string name;
    vec3 eye, target;
    float fovDegrees = 75.0f, aspect = 1280.0f / 720.0f, nearPlane = 0.1f, farPlane = 1250.0f;
    bool menuWorld = false;
    bool glassWorld = false;  // the default world with a glass pane, kept apart so no other pose sees it
};

class FrameScene {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    FrameScene() {
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The window's state, as the engine sets it up.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        game_ = std::make_unique<World>(16);
        game_->GenerateTestWorld(CHUNK_DEFAULT, 0);
        glass_ = std::make_unique<World>(16);
        glass_->GenerateTestWorld(CHUNK_DEFAULT, 0);
        menu_ = std::make_unique<World>(6);
        menu_->GenerateTestWorld(CHUNK_DEFAULT, 13738);
        menu_->AddBlockAt(vec3(-25.0f, 38.0f, 8.0f), FURNACE);
        buildPoses();
    }
    ~FrameScene() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, renderbuffers_);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    bool complete() const { return complete_; }
    const std::vector<FramePose>& poses() const { return poses_; }
    const FramePose& pose(const std::string& name) const {
        for (const FramePose& p : poses_)
            if (p.name == name) return p;
        return poses_.front();
    }
    World& gameWorld() { return *game_; }
    // The pose's camera in full daylight.
    static ViewCamera camera(const FramePose& pose) {
        return ViewCamera::lookingAt(pose.eye, pose.target, glm::radians(pose.fovDegrees), pose.aspect, pose.nearPlane,
                                     pose.farPlane, 1.0f);
    }

    void draw(const FramePose& pose) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(135.0f / 255.0f, 206.0f / 255.0f, 235.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        (pose.menuWorld ? *menu_ : pose.glassWorld ? *glass_ : *game_).DebugShow(camera(pose));
    }
    // Waits for the GPU by reading one pixel back.
    void finish() {
        unsigned char pixel[4];
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    std::vector<unsigned char> pixels() {
        std::vector<unsigned char> out(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Highest non-empty layer of the game world's cell column holding (x, z), or -1.
    int top(float x, float z) const {
        for (int y = 63; y >= 0; --y)
            if (game_->GetBlockTypeAt(vec3(x, static_cast<float>(y * 2 + 1), z)) != AIR) return y;
        return -1;
    }

private:
    // The first tree (a leaves cell above a log) found walking out from the spawn.
    bool findTree(vec3& leaves) const {
        for (int r = 2; r < 120; ++r)
            for (int x = -r; x <= r; ++x)
                for (int z = -r; z <= r; ++z) {
                    if (std::abs(x) != r && std::abs(z) != r) continue;
                    const float cx = static_cast<float>(x * 2 + 1), cz = static_cast<float>(z * 2 + 1);
                    const int y = top(cx, cz);
                    if (y < 1) continue;
                    const vec3 cell(cx, static_cast<float>(y * 2 + 1), cz);
                    if (game_->GetBlockTypeAt(cell) == LEAVES &&
                        game_->GetBlockTypeAt(cell - vec3(0, 4, 0)) == LOG) {
                        leaves = cell;
                        return true;
                    }
                }
        return false;
    }

    void buildPoses() {
        const int ground = std::max({top(1, 1), top(-1, 1), top(1, -1), top(-1, -1)});
        const vec3 eye(0.0f, static_cast<float>(ground + 1) * 2.0f + 3.6f, 0.0f);
        poses_.push_back({"spawn", eye, eye + vec3(1.0f, 0.0f, 0.0f)});
        const float down = glm::radians(-89.0f);
        poses_.push_back({"feet", eye, eye + vec3(std::cos(down), std::sin(down), 0.0f)});
        const float cornerY = static_cast<float>(top(-255, -255) + 1) * 2.0f + 12.0f;
        poses_.push_back({"corner", vec3(-254.0f, cornerY, -254.0f), vec3(0.0f, cornerY - 20.0f, 0.0f)});

        // A cave: a room dug out well under the ground near the spawn, lit by a lamp.
        const int caveX = 20, caveZ = 12, caveFloor = top(41, 25) - 14;
        for (int x = caveX; x < caveX + 8; ++x)
            for (int z = caveZ; z < caveZ + 6; ++z)
                for (int y = caveFloor; y < caveFloor + 4; ++y)
                    game_->RemoveBlockAt(vec3(x * 2 + 1, y * 2 + 1, z * 2 + 1));
        game_->AddBlockAt(vec3((caveX + 7) * 2 + 1, (caveFloor + 3) * 2 + 1, (caveZ + 5) * 2 + 1), YELLOW_LAMP);
        const vec3 caveEye((caveX + 1) * 2.0f, (caveFloor + 2) * 2.0f + 0.5f, (caveZ + 1) * 2.0f);
        poses_.push_back({"cave", caveEye, caveEye + vec3(1.0f, -0.1f, 0.7f)});

        poses_.push_back({"menu", vec3(0.0f, 53.0f, 0.0f), vec3(-5.0f, 52.0f, 5.0f), 90.0f, 1.7777778f, 0.1f, 1000.0f,
                          true});

        vec3 leaves(0.0f);
        if (findTree(leaves)) {
            // A pane of glass between the eye and the canopy.
            const vec3 from = leaves + vec3(-14.0f, 2.0f, -3.0f);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dz = -2; dz <= 2; ++dz) glass_->AddBlockAt(leaves + vec3(-6.0f, dy * 2.0f, dz * 2.0f), GLASS);
            FramePose glassPose{"glass_leaves", from, leaves};
            glassPose.glassWorld = true;
            poses_.push_back(glassPose);
            poses_.push_back({"leaf_holes", leaves + vec3(3.0f, 2.5f, 2.2f), leaves - vec3(0.0f, 6.0f, 0.0f)});
        }
        const vec3 buried(5.0f, static_cast<float>(ground) * 2.0f - 3.0f, 3.0f);
        poses_.push_back({"inside_block", buried, buried + vec3(1.0f, 0.2f, 0.4f)});
    }

    GLuint framebuffer_ = 0, renderbuffers_[2] = {0, 0};
    bool complete_ = false;
    std::unique_ptr<World> game_, glass_, menu_;
    std::vector<FramePose> poses_;
};
