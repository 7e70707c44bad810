// The machine's drawing floor against the game's spawn frame, in one run and in the game's own
// window (1280 x 720, no vertical sync), every frame ending with the swap:
//   Floor/ClearSwap      clear and swap only
//   Floor/OneLayer       one full-screen textured rectangle with the depth test
//   Floor/TwoLayers      two of them, the second in front
//   Spawn/Frame          the sky's clear, the default 16 x 16 world (seed 0) from the spawn, the HUD
//   Spawn/NoHud          the same without the HUD
//   Spawn/NoSwap         the whole frame, finished by reading one pixel instead of the swap
// Per frame, beside the real time: the CPU column is the drawing thread's CPU time (vertex shading,
// clipping and binning, the occlusion test, the HUD's calls, the swap's copy); raster_ms is the CPU
// time of the rasterizer's threads (/proc/self/task/*/schedstat of the threads named llvmpipe-N).
// Needs a display with OpenGL 3.3:
//     build/bin/bench_frame_floor --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "content/vorrel_content.h"
#include "engine/window.h"
#include "fixtures/frame_scene.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "render/world_renderer.h"
#include "ui/user_interface.h"
#include "world/faces.h"

namespace {
Win32_Window* window = nullptr;
FrameScene* scene = nullptr;
UserInterface* hud = nullptr;

// CPU nanoseconds of the rasterizer's threads so far.
double rasterizerNanoseconds() {
    double total = 0.0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0.0;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(task + "/comm"), name);
        if (name.rfind("llvmpipe", 0) != 0) continue;
        double onCpu = 0.0;
        std::ifstream(task + "/schedstat") >> onCpu;
        total += onCpu;
    }
    closedir(tasks);
    return total;
}

// A full-screen rectangle textured with a block-sized pattern repeated 80 x 45 times (a texel
// the size of a near block's), nearest filtering, at a given depth.
class Layers {
public:
    Layers() {
        const char* vertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform float uDepth;
out vec2 vUv;
void main() {
    vUv = (aCorner * 0.5 + 0.5) * vec2(80.0, 45.0);
    gl_Position = vec4(aCorner, uDepth, 1.0);
})";
        const char* fragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(uTexture, vUv); })";
        program_ = glCreateProgram();
        const std::pair<GLenum, const char*> stages[] = {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}};
        for (const auto& [stage, text] : stages) {
            const GLuint shader = glCreateShader(stage);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        depth_ = glGetUniformLocation(program_, "uDepth");
        unsigned char texels[16 * 16 * 4];
        for (int i = 0; i < 16 * 16; ++i)
            for (int c = 0; c < 4; ++c)
                texels[i * 4 + c] = static_cast<unsigned char>(c == 3 ? 255 : (i * 37 + c * 91) & 255);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }
    void draw(int count) const {
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindVertexArray(vertexArray_);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        for (int i = 0; i < count; ++i) {
            glUniform1f(depth_, 0.5f - 0.25f * static_cast<float>(i));  // each nearer than the last
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glBindVertexArray(0);
        glEnable(GL_BLEND);
    }

private:
    GLuint program_ = 0, texture_ = 0, vertexArray_ = 0, buffer_ = 0;
    GLint depth_ = -1;
};
Layers* layers = nullptr;

enum class Frame { ClearSwap, OneLayer, TwoLayers, Spawn, SpawnNoHud, SpawnNoSwap };

void drawFrame(Frame frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, FrameScene::kWidth, FrameScene::kHeight);
    window->clear(RGB8{135, 206, 235});
    switch (frame) {
    case Frame::ClearSwap: break;
    case Frame::OneLayer: layers->draw(1); break;
    case Frame::TwoLayers: layers->draw(2); break;
    case Frame::Spawn:
    case Frame::SpawnNoHud:
    case Frame::SpawnNoSwap: {
        const FramePose& pose = scene->pose("spawn");
        scene->worldOf(pose).DebugShow(FrameScene::camera(pose));
        if (frame != Frame::SpawnNoHud) hud->draw();
        break;
    }
    }
    if (frame == Frame::SpawnNoSwap) {
        unsigned char pixel[4];
        glReadPixels(FrameScene::kWidth / 2, FrameScene::kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    } else {
        window->swapBuffers();
    }
    window->isOpen();  // the window's events, as every game frame takes them
}

void runFrames(benchmark::State& state, Frame frame) {
    drawFrame(frame);  // anything new compiled or uploaded outside the timing
    drawFrame(frame);
    const double rasterStart = rasterizerNanoseconds();
    for (auto _ : state) drawFrame(frame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["raster_ms"] = (rasterizerNanoseconds() - rasterStart) / 1e6 / frames;
}
}  // namespace

int main(int argc, char** argv) {
    // As the game does at start-up (the software rasterizer's scratch memory stays mapped).
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    window = new Win32_Window(L"floor", FrameScene::kWidth, FrameScene::kHeight);
    if (!window->createOpenGlContext(3, 3)) {
        std::fprintf(stderr, "no window with an OpenGL 3.3 context (set DISPLAY, e.g. Xvfb)\n");
        return 1;
    }
    window->setVSync(false);
    std::filesystem::current_path(VORREL_RUN_DIR);
    if (!VorrelContent::loadAll()) {
        std::fprintf(stderr, "the content in %s did not load (build the run folder: cmake --build build)\n",
                     VORREL_RUN_DIR);
        return 1;
    }
    InitBlockFaces();
    WorldRenderer::Install();
    scene = new FrameScene();
    UserInventory inventory;
    FurnaceHandler furnaces;
    hud = new UserInterface(inventory, furnaces);
    layers = new Layers();
    const struct {
        const char* name;
        Frame frame;
    } kFrames[] = {{"Floor/ClearSwap", Frame::ClearSwap},   {"Floor/OneLayer", Frame::OneLayer},
                   {"Floor/TwoLayers", Frame::TwoLayers},   {"Spawn/Frame", Frame::Spawn},
                   {"Spawn/NoHud", Frame::SpawnNoHud},      {"Spawn/NoSwap", Frame::SpawnNoSwap}};
    for (const auto& frame : kFrames)
        benchmark::RegisterBenchmark(frame.name, runFrames, frame.frame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete layers;
    delete hud;
    delete scene;
    delete window;
    return 0;
}
