// Frame times of the world's drawing, the plain reference path against the renderer's fast path, in
// the same run: a default 16 x 16 world (seed 0) from fixed poses and the menu's background world,
// into a 1280 x 720 offscreen frame. Each timed frame ends by reading one pixel back, so the time
// includes the rasterizer's work. Needs a display with OpenGL 3.3 (Xvfb + llvmpipe works):
//     build/bin/bench_frame_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <epoxy/gl.h>
// GLFW after epoxy, which must come before any other GL header.
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>

#include "engine/gl_state.h"
#include "gl/frame_scene.h"

namespace {
FrameScene* scene = nullptr;

void drawPose(benchmark::State& state, const FramePose* pose, WorldRenderer::Path path, bool occlusion) {
    WorldRenderer::SetPath(path);
    WorldRenderer::SetOcclusionCulling(occlusion);
    scene->draw(*pose);  // uploads anything new outside the timing
    scene->finish();
    for (auto _ : state) {
        scene->draw(*pose);
        scene->finish();
    }
    const WorldRenderer::FrameStats& stats = WorldRenderer::LastFrameStats();
    state.counters["faces"] = static_cast<double>(stats.facesSubmitted);
    state.counters["chunks"] = stats.chunksDrawn;
    state.counters["draws"] = stats.drawCalls;
}
}  // namespace

int main(int argc, char** argv) {
    // As the game does at start-up (the software rasterizer's scratch memory stays mapped).
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    // Every way out says why: a run without output and with status 1 is no use to anyone.
    glfwSetErrorCallback([](int code, const char* text) { std::fprintf(stderr, "GLFW error %d: %s\n", code, text); });
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "no window system (is DISPLAY set to a running X server?)\n");
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no display with OpenGL 3.3\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    GLNative::setHasContext(true);
    std::filesystem::current_path(VORREL_RUN_DIR);
    if (!VorrelContent::loadAll()) {
        std::fprintf(stderr, "the content in %s did not load (build the run folder: cmake --build build)\n",
                     VORREL_RUN_DIR);
        return 1;
    }
    InitBlockFaces();
    WorldRenderer::Install();
    WorldRenderer::SetUploadBothPaths(true);
    scene = new FrameScene();
    if (!scene->complete()) {
        std::fprintf(stderr, "the offscreen frame is incomplete\n");
        return 1;
    }
    for (const char* name : {"spawn", "feet", "corner", "cave", "menu"}) {
        const FramePose* pose = &scene->pose(name);
        // The fast path without occlusion tests shows what the tests cost and save from each pose.
        const struct {
            const char* label;
            WorldRenderer::Path path;
            bool occlusion;
        } kPaths[] = {{"Reference/", WorldRenderer::Path::Reference, false},
                      {"Fast/", WorldRenderer::Path::Fast, true},
                      {"FastNoOcclusion/", WorldRenderer::Path::Fast, false}};
        for (const auto& path : kPaths)
            benchmark::RegisterBenchmark((std::string(path.label) + name).c_str(), drawPose, pose, path.path,
                                         path.occlusion)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete scene;
    GLNative::setHasContext(false);
    glfwDestroyWindow(window);
    return 0;
}
