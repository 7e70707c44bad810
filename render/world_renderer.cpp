// The renderer's entry points: the world's draw hooks, the chosen path, and what is kept between frames.
#include "render/world_renderer.h"

#include <mutex>
#include <thread>

#include "content/vorrel_content.h"
#include "engine/batch_memory.h"
#include "engine/gl_state.h"
#include "engine/view_camera.h"
#include "render/chunk_upload.h"
#include "render/fast_draw.h"
#include "render/reference_draw.h"
#include "world/draw_hooks.h"
#include "world/world.h"

namespace WorldRenderer {
namespace {
struct State {
    Path path = Path::Fast;
    std::thread::id drawingThread;
    std::mutex mutex;  // guards the uploads against chunks destroyed on other threads
    ChunkUploads uploads;
    FastPath fast;
    FrameStats stats;
};

State& state() {
    // Never destroyed: global worlds forget their chunks during exit, after every local static.
    static State* instance = new State();
    return *instance;
}

bool contentReady() {
    return GLNative::hasContext() && VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
           VorrelContent::textures != nullptr;
}

// One draw through the hooks: under the renderer's lock, with fresh frame statistics, when the content
// it needs is there. `draw` is told through its flag whether it uploaded anything.
template <typename Draw>
void drawFrame(Draw&& draw) {
    if (!contentReady()) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stats = FrameStats();
    s.drawingThread = std::this_thread::get_id();
    s.uploads.dropRetired();
    bool uploaded = false;
    draw(s, uploaded);
}

void drawWorld(World& world, const ViewCamera& camera) {
    drawFrame([&world, &camera](State& s, bool& uploaded) {
        if (s.path == Path::Fast)
            s.fast.draw(world, camera, s.uploads, s.stats, uploaded);
        else
            DrawWorldReference(world, camera, s.uploads, s.stats, uploaded);
        // Every mesh drawn so far is on the GPU now; the batch pool's memory may be idle.
        if (uploaded) ReleaseIdleBatchMemory(kBatchMemoryKeptForEdits);
        // The fade at the draw distance is the world's alone: the dropped items, models and
        // anything else the basic shader draws next are not faded.
        if (camera.drawDistance > 0.0f) {
            VorrelContent::shaders[0].bind();
            VorrelContent::shaders[0].setVec4(VorrelContent::shaderUniforms->basicFade, vec4(0.0f));
        }
    });
}

void drawChunk(WorldChunk& chunk, const ViewCamera& camera) {
    drawFrame([&chunk, &camera](State& s, bool& uploaded) {
        BindBasicShader(camera);
        ChunkGpu* gpu = s.uploads.prepare(chunk, uploaded);
        static const ChunkGpu kEmpty{};
        DrawReferenceChunk(gpu != nullptr && gpu->hasReference ? *gpu : kEmpty, s.stats);
    });
}

void forgetChunk(const WorldChunk* chunk) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.uploads.forget(chunk, std::this_thread::get_id() == s.drawingThread);
}
}  // namespace

void Install() {
    state().drawingThread = std::this_thread::get_id();
    WorldDrawHooks hooks;
    hooks.drawWorld = drawWorld;
    hooks.drawChunk = drawChunk;
    hooks.forgetChunk = forgetChunk;
    SetWorldDrawHooks(hooks);
}

void SetPath(Path path) {
    state().path = path;
    state().uploads.fastPath = path == Path::Fast;
}
Path GetPath() { return state().path; }
void SetUploadBothPaths(bool enabled) { state().uploads.uploadBoth = enabled; }
void SetOcclusionCulling(bool enabled) { state().fast.occlusion = enabled; }
void SetLeanWorldShader(bool enabled) { state().fast.leanShader = enabled; }
void SetFadeProgramsAlways(bool enabled) { state().fast.fadeProgramsAlways = enabled; }
const FrameStats& LastFrameStats() { return state().stats; }

size_t GpuBytes() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.uploads.bytes();
}
}  // namespace WorldRenderer
