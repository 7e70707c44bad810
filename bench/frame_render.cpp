// Frame times of the world's drawing, the plain drawing of every batch (the tests' oracle,
// fixtures/reference_draw.h) against the renderer, in the same run: a default 16 x 16 world (seed 0) from fixed poses and the menu's background world,
// into a 1280 x 720 offscreen frame. Each timed frame ends by reading one pixel back, so the time
// includes the rasterizer's work. Needs a display with OpenGL 3.3 (Xvfb + llvmpipe works):
//     build/bin/bench_frame_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/frame_content.h"
#include "engine/depth_readback.h"
#include "engine/offscreen.h"
#include "fixtures/frame_scene.h"
#include "fixtures/reference_draw.h"
#include "render/depth_hierarchy.h"
#include "render/world_renderer.h"

namespace {
FrameScene* scene = nullptr;
WorldRenderer::Renderer* renderer = nullptr;
ReferenceDrawer* reference = nullptr;

void drawPose(benchmark::State& state, const FramePose* pose, bool plain, bool occlusion, bool lean, bool fadeAlways) {
    renderer->setOcclusionCulling(occlusion);
    renderer->setLeanWorldShader(lean);
    renderer->setFadeProgramsAlways(fadeAlways);
    WorldDrawer& drawer = plain ? static_cast<WorldDrawer&>(*reference) : *renderer;
    scene->draw(*pose, drawer);  // uploads anything new outside the timing
    scene->finish();
    for (auto _ : state) {
        scene->draw(*pose, drawer);
        scene->finish();
    }
    const WorldRenderer::FrameStats& stats = plain ? reference->lastFrameStats() : renderer->lastFrameStats();
    state.counters["faces"] = static_cast<double>(stats.facesSubmitted);
    state.counters["chunks"] = stats.chunksDrawn;
    state.counters["draws"] = stats.drawCalls;
}
// The occlusion test's depth hierarchy built from the spawn's depth image: the banded build the
// renderer uses against the plain walk over every block.
void buildHierarchy(benchmark::State& state, bool banded) {
    scene->draw(scene->pose("spawn"), *renderer);
    std::vector<uint32_t> depth;
    GLNative::DepthArea area;
    if (!GLNative::readDepthBuffer(depth, area)) {
        state.SkipWithError("no depth to read back");
        return;
    }
    DepthHierarchy hierarchy;
    for (auto _ : state) {
        if (banded)
            hierarchy.build(depth.data(), area.width, area.height);
        else
            hierarchy.buildPlain(depth.data(), area.width, area.height);
        benchmark::DoNotOptimize(hierarchy);
    }
}
}  // namespace

int main(int argc, char** argv) {
    UseGameHeapSettings();
    benchmark::Initialize(&argc, argv);
    // Every way out says why: a run without output and with status 1 is no use to anyone.
    HiddenGLContext context;
    if (!context.ready()) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 1;
    }
    if (!LoadContentForDrawing()) return 1;
    renderer = new WorldRenderer::Renderer();
    renderer->setKeepCpuMeshes(true);  // the plain drawing uploads the same meshes
    reference = new ReferenceDrawer();
    scene = new FrameScene();
    if (!scene->complete()) {
        std::fprintf(stderr, "the offscreen frame is incomplete\n");
        return 1;
    }
    for (const char* name : {"spawn", "feet", "corner", "cave", "menu"}) {
        const FramePose* pose = &scene->pose(name);
        // The fast path without occlusion tests shows what the tests cost and save from each pose; with
        // the basic shader's text, what the lean world programs save; with the lean programs that can
        // fade, what leaving the fade out saves when nothing fades.
        const struct {
            const char* label;
            bool plain;
            bool occlusion, lean, fadeAlways;
        } kPaths[] = {{"Reference/", true, false, false, false},
                      {"Fast/", false, true, true, false},
                      {"FastFadeShader/", false, true, true, true},
                      {"FastBasicShader/", false, true, false, false},
                      {"FastNoOcclusion/", false, false, true, false}};
        for (const auto& path : kPaths)
            benchmark::RegisterBenchmark((std::string(path.label) + name).c_str(), drawPose, pose, path.plain,
                                         path.occlusion, path.lean, path.fadeAlways)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::RegisterBenchmark("DepthHierarchy/banded", buildHierarchy, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DepthHierarchy/plain", buildHierarchy, false)->Unit(benchmark::kMillisecond);
    // The player's view distance from the corner, across the whole world: against Fast/corner.
    static FramePose limited[2] = {scene->pose("corner"), scene->pose("corner")};
    const int chunks[2] = {8, 4};
    for (int i = 0; i < 2; ++i) {
        limited[i].drawDistance = static_cast<float>(chunks[i]) * 32.0f;  // 16 blocks of 2 units a chunk
        benchmark::RegisterBenchmark(("Fast/corner/view" + std::to_string(chunks[i])).c_str(), drawPose, &limited[i],
                                     false, true, true, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete scene;
    delete reference;
    delete renderer;
    return 0;
}
