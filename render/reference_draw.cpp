// The plain drawing of chunks: one draw per batch, one 2-D texture each.
#include "render/reference_draw.h"

#include "content/vorrel_content.h"
#include "engine/gl_state.h"
#include "engine/texture.h"
#include "engine/view_camera.h"
#include "render/chunk_upload.h"
#include "render/view_culling.h"
#include "world/world.h"

namespace WorldRenderer {
namespace {
// Batch 6, the glass, comes last so that it blends over the chunk's solid faces. Its texture
// therefore stays bound on unit 0, a state FastPath::draw() reproduces at its end.
constexpr int kDrawOrder[WorldChunk::kBatchCount] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};
}  // namespace

// DrawReferenceChunk() sets these again for each chunk; FastPath::draw() calls this once so that
// the basic shader ends up with the same values although other programs draw its packed chunks.
void SetReferenceUniforms() {
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.setMat4(uniforms.basicModel, Math::identity());
    shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
    shader.setInt(uniforms.basicUsingSecondTexture, 0);
    shader.setFloat(uniforms.basicLightOverride, -1.0f);
}

// Must run before DrawReferenceChunk(), which neither binds the shader nor sets the camera's
// uniforms.
void BindBasicShader(const ViewCamera& camera) {
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.bind();
    shader.setInt(uniforms.basicTexture, 0);
    shader.setInt(uniforms.basicSecondTexture, 1);
    shader.setMat4(uniforms.basicView, camera.view);
    shader.setMat4(uniforms.basicProjection, camera.projection);
    shader.setFloat(uniforms.basicSkyFactor, camera.skyFactor);
    // Whatever else the basic shader draws afterwards is not faded: WorldRenderer turns it off.
    shader.setVec4(uniforms.basicFade, DrawDistanceFade(camera));
    shader.setVec3(uniforms.basicFadeColour, camera.fadeColour);
}

// Without reference buffers every count is taken as 0: the textures are still bound in order, but
// no draw call or face is counted.
void DrawReferenceChunk(const ChunkGpu& gpu, FrameStats& stats) {
    SetReferenceUniforms();
    for (int i : kDrawOrder) {
        GLNative::setActiveTexture(0);
        VorrelContent::textures[i].bind();
        const int count = gpu.hasReference ? gpu.counts[static_cast<size_t>(i)] : 0;
        GLImmediateRender::drawElements(gpu.batches[static_cast<size_t>(i)].getNativeBuffers(), count);
        if (count > 0) ++stats.drawCalls;
    }
    // A face is two triangles, six indices, so a batch of 36 indices adds 6 faces.
    long faces = 0;
    for (int count : gpu.counts) faces += count / 6;
    if (gpu.hasReference) stats.facesSubmitted += faces;
    ++stats.chunksDrawn;
}

void DrawWorldReference(World& world, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats,
                        bool& uploaded) {
    BindBasicShader(camera);
    for (int i = 0; i < world.chunkCount && static_cast<size_t>(i) < world.chunks.size(); ++i) {
        WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
        // Comes before the distance check, so chunks beyond the draw distance are prepared too.
        ChunkGpu* gpu = uploads.prepare(chunk, uploaded);
        if (!ChunkWithinDrawDistance(chunk, camera)) continue;
        if (gpu != nullptr && gpu->hasReference) {
            DrawReferenceChunk(*gpu, stats);
        } else {
            // Never meshed: the texture binds still happen, as they always have.
            static const ChunkGpu kEmpty{};
            DrawReferenceChunk(kEmpty, stats);
            // DrawReferenceChunk() counts every chunk it is given; this takes the empty one out
            // again.
            --stats.chunksDrawn;
        }
    }
}
}  // namespace WorldRenderer
