// The renderer: the world's drawer, and what is kept between frames.
#include "render/world_renderer.h"

#include "content/vorrel_content.h"
#include "engine/batch_memory.h"
#include "engine/gl_state.h"
#include "world/world.h"

namespace WorldRenderer {
namespace {
bool contentReady() {
    return GLNative::hasContext() && VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
           VorrelContent::textures != nullptr;
}
}  // namespace

Renderer::Renderer() : drawingThread_(std::this_thread::get_id()) {}

Renderer::~Renderer() {
    std::lock_guard<std::mutex> lock(mutex_);
    uploads_.detachAll();
}

// One draw: under the renderer's lock, with fresh frame statistics, when the content it needs is
// there. `draw` is told through its flag whether it uploaded anything.
template <typename Draw>
void Renderer::drawFrame(Draw&& draw) {
    if (!contentReady()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    stats_ = FrameStats();
    drawingThread_ = std::this_thread::get_id();
    uploads_.dropRetired();
    bool uploaded = false;
    draw(uploaded);
    // Every mesh drawn so far is on the GPU now; the mesh pool's memory may be idle.
    if (uploaded) ReleaseIdleBatchMemory(kBatchMemoryKeptForEdits);
}

void Renderer::drawWorld(World& world, const ViewCamera& camera) {
    drawFrame([&](bool& uploaded) { fast_.draw(world, camera, uploads_, stats_, uploaded); });
}

void Renderer::drawChunk(WorldChunk& chunk, const ViewCamera& camera) {
    drawFrame([&](bool& uploaded) { fast_.drawChunk(chunk, camera, uploads_, stats_, uploaded); });
}

void Renderer::forgetChunk(const WorldChunk* chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploads_.forget(chunk, std::this_thread::get_id() == drawingThread_);
}

void Renderer::setKeepCpuMeshes(bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploads_.keepCpuCopies = keep;
}

size_t Renderer::gpuBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return uploads_.bytes();
}
}  // namespace WorldRenderer
