// The machine's drawing floor against the game's spawn frame, in one run and in the game's own
// window (1280 x 720, no vertical sync), every frame ending with the swap:
//   Floor/ClearSwap      clear and swap only
//   Floor/OneLayer       one full-screen textured rectangle with the depth test
//   Floor/TwoLayers      two of them, the second in front
//   Spawn/Frame          the sky's clear, the default 16 x 16 world (seed 0) from the spawn, the HUD
//   Spawn/NoHud          the same without the HUD
//   Spawn/NoSwap         the whole frame, finished by waiting for the drawing instead of the swap
// Per frame, beside the real time: the CPU column is the drawing thread's CPU time (vertex shading,
// clipping and binning, the occlusion test, the HUD's calls, the swap's copy); raster_ms is the CPU
// time of the rasterizer's threads (/proc/self/task/*/schedstat of the threads named llvmpipe-N).
// Needs a display with OpenGL 3.3:
//     build/bin/bench_frame_floor --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/frame_content.h"
#include "engine/gl_pipeline.h"
#include "engine/offscreen.h"
#include "engine/rectangle.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "fixtures/frame_scene.h"
#include "render/world_renderer.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "ui/user_interface.h"

namespace {
Win32_Window* window = nullptr;
FrameScene* scene = nullptr;
WorldRenderer::Renderer* renderer = nullptr;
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
layout(location = 0) in vec3 aCorner;
uniform float uDepth;
out vec2 vUv;
void main() {
    vUv = aCorner.xy * vec2(80.0, 45.0);
    gl_Position = vec4(aCorner.xy * 2.0 - 1.0, uDepth, 1.0);
})";
        const char* fragment = R"(#version 330 core
uniform sampler2DArray uTexture;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(uTexture, vec3(fract(vUv), 0.0)); })";
        shader_.loadFromSource(vertex, fragment);
        depth_ = shader_.getUnfiformLocation("uDepth");
        unsigned char texels[16 * 16 * 4];
        for (int i = 0; i < 16 * 16; ++i)
            for (int c = 0; c < 4; ++c)
                texels[i * 4 + c] = static_cast<unsigned char>(c == 3 ? 255 : (i * 37 + c * 91) & 255);
        texture_.upload(16, 16, 1, texels);
    }
    void draw(int count) {
        GLNative::setDefaultDrawState();
        shader_.bind();
        GLNative::setActiveTexture(0);
        texture_.bind();
        GLNative::setBlending(false);
        for (int i = 0; i < count; ++i) {
            shader_.setFloat(depth_, 0.5f - 0.25f * static_cast<float>(i));  // each nearer than the last
            GLImmediateRender::drawElements(quad_.getNativeBuffers(), 6);
        }
        GLNative::setBlending(true);
    }

private:
    OpenGLShader shader_;
    GLTextureArray texture_;
    GLManualRectangle quad_;  // the unit square, stretched over the screen by the vertex stage
    int depth_ = -1;
};
Layers* layers = nullptr;

enum class Frame { ClearSwap, OneLayer, TwoLayers, Spawn, SpawnNoHud, SpawnNoSwap };

void drawFrame(Frame frame) {
    GLNative::drawToWindow(FrameScene::kWidth, FrameScene::kHeight);
    window->clear(RGB8{135, 206, 235});
    switch (frame) {
    case Frame::ClearSwap: break;
    case Frame::OneLayer: layers->draw(1); break;
    case Frame::TwoLayers: layers->draw(2); break;
    case Frame::Spawn:
    case Frame::SpawnNoHud:
    case Frame::SpawnNoSwap: {
        const FramePose& pose = scene->pose("spawn");
        scene->worldOf(pose).DebugShow(FrameScene::camera(pose), *renderer);
        if (frame != Frame::SpawnNoHud) {
            hud->update();
            hud->draw();
        }
        break;
    }
    }
    if (frame == Frame::SpawnNoSwap)
        GLNative::finishDrawing();
    else
        window->swapBuffers();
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
    UseGameHeapSettings();
    benchmark::Initialize(&argc, argv);
    window = new Win32_Window(L"floor", FrameScene::kWidth, FrameScene::kHeight);
    if (!window->createOpenGlContext(3, 3)) {
        std::fprintf(stderr, "no window with an OpenGL 3.3 context (set DISPLAY, e.g. Xvfb)\n");
        return 1;
    }
    window->setVSync(false);
    if (!LoadContentForDrawing()) return 1;
    renderer = new WorldRenderer::Renderer();
    scene = new FrameScene();
    UserInventory inventory;
    UserInventoryCraft craft;
    UserInventoryGrabItem grab;
    FurnaceHandler furnaces;
    hud = new UserInterface(inventory, craft, grab, furnaces);
    layers = new Layers();
    const struct {
        const char* name;
        Frame frame;
    } kFrames[] = {{"Floor/ClearSwap", Frame::ClearSwap}, {"Floor/OneLayer", Frame::OneLayer},
                   {"Floor/TwoLayers", Frame::TwoLayers}, {"Spawn/Frame", Frame::Spawn},
                   {"Spawn/NoHud", Frame::SpawnNoHud},    {"Spawn/NoSwap", Frame::SpawnNoSwap}};
    for (const auto& frame : kFrames)
        benchmark::RegisterBenchmark(frame.name, runFrames, frame.frame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete layers;
    delete hud;
    delete scene;
    delete renderer;
    delete window;
    return 0;
}
