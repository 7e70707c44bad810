// Drawing worlds: uploads, culling, draw order, and the two paths.
#include "render/world_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/batch_memory.h"
#include "engine/gl_buffers.h"
#include "engine/gl_state.h"
#include "render/chunk_pack.h"
#include "render/occlusion.h"
#include "render/world_program.h"
#include "world/draw_hooks.h"
#include "world/world.h"

namespace WorldRenderer {
namespace {
constexpr int kDrawOrder[WorldChunk::kBatchCount] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};

// What the GPU holds for one chunk.
struct ChunkGpu {
    uint64_t version = 0;
    // Fast path: the compact vertices and the layout needed to pick ranges.
    bool packed = false;
    GLuint vao = 0, vbo = 0;
    bool shortIndices = true;
    PackedChunk layout;  // vertices emptied after upload
    size_t fastBytes = 0;
    // Reference path (and the fast path's fallback for chunks the compact vertex cannot hold).
    bool hasReference = false;
    std::array<GLManualBuffers, WorldChunk::kBatchCount> batches;
    std::array<int, WorldChunk::kBatchCount> counts{};
    size_t referenceBytes = 0;

    ChunkGpu() = default;
    ChunkGpu(const ChunkGpu&) = delete;
    ChunkGpu& operator=(const ChunkGpu&) = delete;
    ChunkGpu(ChunkGpu&& o) noexcept
        : version(o.version), packed(o.packed), vao(std::exchange(o.vao, 0)), vbo(std::exchange(o.vbo, 0)),
          shortIndices(o.shortIndices), layout(std::move(o.layout)), fastBytes(o.fastBytes),
          hasReference(o.hasReference), batches(std::move(o.batches)), counts(o.counts),
          referenceBytes(o.referenceBytes) {}
    ~ChunkGpu() { releaseFast(); }
    void releaseFast() {
        if (vao != 0 && GLNative::hasContext()) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
        }
        vao = vbo = 0;
        packed = false;
        fastBytes = 0;
    }
};

struct State {
    Path path = Path::Fast;
    bool uploadBoth = false;
    std::thread::id drawingThread;
    std::mutex mutex;  // guards chunks and retired against chunks destroyed on other threads
    std::unordered_map<const WorldChunk*, ChunkGpu> chunks;
    std::vector<ChunkGpu> retired;  // forgotten off the drawing thread; freed at the next draw
    bool occlusion = true;
    WorldProgram program;
    OcclusionTester occluder;
    // Element buffers shared by every chunk: the index pattern of face f is always 4f + 0 1 2 0 2 3.
    GLuint shortIndices = 0, longIndices = 0;
    uint32_t longFaces = 0;
    FrameStats stats;
    // Uniform locations in the caller's shader.
    GLuint callerProgram = 0;
    GLint viewLocation = -1, projectionLocation = -1, skyLocation = -1;
};

State& state() {
    // Never destroyed: global worlds forget their chunks during exit, after every local static.
    static State* instance = new State();
    return *instance;
}

void fillPattern(std::vector<uint32_t>& out, uint32_t faces) {
    out.resize(static_cast<size_t>(faces) * 6);
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t f = 0; f < faces; ++f)
        for (int i = 0; i < 6; ++i) out[static_cast<size_t>(f) * 6 + static_cast<size_t>(i)] = f * 4 + kQuad[i];
}

// Binds (to the bound vertex array) an element buffer covering `faces` faces.
void bindIndices(State& s, uint32_t faces, bool shortIndices) {
    std::vector<uint32_t> pattern;
    if (shortIndices) {
        if (s.shortIndices == 0) {
            fillPattern(pattern, 16384);
            std::vector<uint16_t> narrow(pattern.begin(), pattern.end());
            glGenBuffers(1, &s.shortIndices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.shortIndices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.shortIndices);
        return;
    }
    if (faces > s.longFaces) {
        // Growing replaces the buffer's storage; vertex arrays that hold the name see the new data.
        fillPattern(pattern, faces);
        if (s.longIndices == 0) glGenBuffers(1, &s.longIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.longIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * 4), pattern.data(), GL_STATIC_DRAW);
        s.longFaces = faces;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.longIndices);
}

void uploadFast(State& s, WorldChunk& chunk, ChunkGpu& gpu) {
    gpu.releaseFast();
    PackedChunk packed;
    if (!PackChunk(chunk, packed)) return;
    gpu.packed = true;
    const uint32_t faces = packed.faceCount();
    if (faces != 0) {
        gpu.shortIndices = faces <= 16384;
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        gpu.fastBytes = packed.vertices.size() * sizeof(PackedVertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.fastBytes), packed.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, sizeof(PackedVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribIPointer(1, 1, GL_UNSIGNED_INT, sizeof(PackedVertex),
                               reinterpret_cast<const void*>(offsetof(PackedVertex, bits)));
        bindIndices(s, faces, gpu.shortIndices);
        glBindVertexArray(0);
    }
    // The GPU has the vertices; the draw needs only the ranges and bounds.
    packed.vertices = std::vector<PackedVertex>();
    gpu.layout = std::move(packed);
}

void uploadReference(WorldChunk& chunk, ChunkGpu& gpu) {
    gpu.hasReference = true;
    gpu.referenceBytes = 0;
    for (int i = 0; i < WorldChunk::kBatchCount; ++i) {
        BatchHandler& batch = chunk.batches[static_cast<size_t>(i)];
        gpu.counts[static_cast<size_t>(i)] = batch.GetNativeIndexCount();
        gpu.batches[static_cast<size_t>(i)].upload(reinterpret_cast<const float*>(batch.GetVertices().data()),
                                                   batch.GetVertices().size(), 10, batch.GetIndices().data(),
                                                   batch.GetIndices().size());
        gpu.referenceBytes += batch.GetVertices().size() * sizeof(ModelVertex) + batch.GetIndices().size() * 4;
    }
}

// Uploads the chunk's mesh if it is new or changed; answers the chunk's GPU record, or null when
// the chunk has never been meshed.
ChunkGpu* prepareChunk(State& s, WorldChunk& chunk, bool& uploaded) {
    if (chunk.meshVersion == 0) return nullptr;
    ChunkGpu& gpu = s.chunks[&chunk];
    if (gpu.version == chunk.meshVersion) return &gpu;
    gpu.version = chunk.meshVersion;
    const bool fast = s.path == Path::Fast || s.uploadBoth;
    gpu.hasReference = false;
    if (fast) uploadFast(s, chunk, gpu);
    if (!fast || s.uploadBoth || !gpu.packed) uploadReference(chunk, gpu);
    if (!gpu.hasReference) {
        for (GLManualBuffers& buffers : gpu.batches) buffers.release();
        gpu.referenceBytes = 0;
    }
    for (BatchHandler& batch : chunk.batches) batch.ReleaseCpuCopy();
    uploaded = true;
    return &gpu;
}

void setReferenceUniforms() {
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.setMat4(uniforms.basicModel, Math::identity());
    shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
    shader.setInt(uniforms.basicUsingSecondTexture, 0);
    shader.setFloat(uniforms.basicLightOverride, -1.0f);
}

// The plain procedure for one chunk, with the basic shader bound.
void drawReferenceChunk(State& s, const ChunkGpu& gpu) {
    setReferenceUniforms();
    for (int i : kDrawOrder) {
        GLNative::setActiveTexture(0);
        VorrelContent::textures[i].bind();
        const int count = gpu.hasReference ? gpu.counts[static_cast<size_t>(i)] : 0;
        GLImmediateRender::drawElements(gpu.batches[static_cast<size_t>(i)].getNativeBuffers(), count);
        if (count > 0) ++s.stats.drawCalls;
    }
    long faces = 0;
    for (int count : gpu.counts) faces += count / 6;
    if (gpu.hasReference) s.stats.facesSubmitted += faces;
    ++s.stats.chunksDrawn;
}

bool contentReady() {
    return GLNative::hasContext() && VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
           VorrelContent::textures != nullptr;
}

void beginFrame(State& s) {
    s.stats = FrameStats();
    s.drawingThread = std::this_thread::get_id();
    s.retired.clear();
}

void drawWorldReference(State& s, World& world, bool& uploaded) {
    for (int i = 0; i < world.chunkCount && static_cast<size_t>(i) < world.chunks.size(); ++i) {
        WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
        ChunkGpu* gpu = prepareChunk(s, chunk, uploaded);
        if (gpu != nullptr && gpu->hasReference) {
            drawReferenceChunk(s, *gpu);
        } else {
            // Never meshed: the texture binds still happen, as they always have.
            static const ChunkGpu kEmpty{};
            drawReferenceChunk(s, kEmpty);
            --s.stats.chunksDrawn;
        }
    }
}

// The caller's view, projection and sky factor, read from its bound program.
bool readCallerUniforms(State& s, mat4& view, mat4& projection, float& sky) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program == 0) return false;
    if (s.callerProgram != static_cast<GLuint>(program)) {
        s.callerProgram = static_cast<GLuint>(program);
        s.viewLocation = glGetUniformLocation(s.callerProgram, "uView");
        s.projectionLocation = glGetUniformLocation(s.callerProgram, "uProjection");
        s.skyLocation = glGetUniformLocation(s.callerProgram, "uSkyFactor");
    }
    if (s.viewLocation < 0 || s.projectionLocation < 0 || s.skyLocation < 0) return false;
    glGetUniformfv(s.callerProgram, s.viewLocation, &view[0][0]);
    glGetUniformfv(s.callerProgram, s.projectionLocation, &projection[0][0]);
    glGetUniformfv(s.callerProgram, s.skyLocation, &sky);
    return true;
}

struct Frustum {
    double planes[6][4];
    explicit Frustum(const mat4& clip) {
        for (int p = 0; p < 6; ++p) {
            const int row = p / 2;
            const double sign = p % 2 == 0 ? 1.0 : -1.0;
            for (int c = 0; c < 4; ++c) planes[p][c] = double(clip[c][3]) + sign * double(clip[c][row]);
        }
    }
    // Conservative: a box is only rejected when it lies a whole unit outside one plane.
    bool mayContain(const vec3& lo, const vec3& hi) const {
        for (const auto& plane : planes) {
            const double x = plane[0] >= 0 ? hi.x : lo.x, y = plane[1] >= 0 ? hi.y : lo.y, z = plane[2] >= 0 ? hi.z : lo.z;
            const double reach = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
            if (reach < -(std::fabs(plane[0]) + std::fabs(plane[1]) + std::fabs(plane[2]))) return false;
        }
        return true;
    }
};

vec3 eyeOf(const mat4& view) {
    // view = [R | -R e]: e = -R^T t.
    double e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = -(double(view[i][0]) * view[3][0] + double(view[i][1]) * view[3][1] + double(view[i][2]) * view[3][2]);
    return vec3(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]));
}

// Whether anything around the eye (as far as the near plane's corners reach) is not empty. Then the
// inside of blocks is in view, back faces with it, and depth ties between chunks become possible: the
// chunks keep the reference order.
bool eyeTouchesBlocks(const World& world, const vec3& eye) {
    constexpr float kReach = 0.3f;
    for (int corner = 0; corner < 8; ++corner) {
        const vec3 probe = eye + vec3(corner & 1 ? kReach : -kReach, corner & 2 ? kReach : -kReach,
                                      corner & 4 ? kReach : -kReach);
        const BLOCK_TYPE type = world.GetBlockTypeAt(probe);
        if (type != AIR && type != GLASS) return true;
    }
    return false;
}

struct Visible {
    ChunkGpu* gpu;
    int index;
    float distance;
    SectionMask sections;  // bit i: section i has faces in view
};

GLenum indexType(const ChunkGpu& gpu) { return gpu.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }
const void* faceOffset(const ChunkGpu& gpu, uint32_t face) {
    return reinterpret_cast<const void*>(static_cast<size_t>(face) * 6 * (gpu.shortIndices ? 2 : 4));
}

// Draws the solid batches' stretches of the given sections, in the batches' own order, in one call.
void drawSections(State& s, const ChunkGpu& gpu, SectionMask sections) {
    GLsizei counts[(WorldChunk::kBatchCount - 1) * kSections];
    const void* offsets[(WorldChunk::kBatchCount - 1) * kSections];
    int ranges = 0;
    uint32_t rangeEnd = 0;
    const PackedChunk& layout = gpu.layout;
    for (int k = 0; k + 1 < WorldChunk::kBatchCount; ++k) {
        for (int section = 0; section < kSections; ++section) {
            if (!(sections & (1u << section))) continue;
            const uint32_t first = layout.sectionStart[k][section], end = layout.sectionStart[k][section + 1];
            if (first == end) continue;
            if (ranges > 0 && rangeEnd == first) {
                counts[ranges - 1] += static_cast<GLsizei>((end - first) * 6);
            } else {
                counts[ranges] = static_cast<GLsizei>((end - first) * 6);
                offsets[ranges] = faceOffset(gpu, first);
                ++ranges;
            }
            rangeEnd = end;
            s.stats.facesSubmitted += end - first;
        }
    }
    if (ranges == 0) return;
    glMultiDrawElements(GL_TRIANGLES, counts, indexType(gpu), offsets, ranges);
    ++s.stats.drawCalls;
}

bool depthKeepsNearest() {
    GLint func = 0;
    GLboolean writes = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && writes == GL_TRUE && (func == GL_LEQUAL || func == GL_LESS);
}

// How far from the eye the near plane's corners lie; boxes the near plane cuts must not be tested,
// and the renderer keeps tested boxes at least a unit away from the eye.
float nearPlaneReach(const mat4& projection) {
    const double n = double(projection[3][2]) / (double(projection[2][2]) - 1.0);
    const double halfWidth = n / double(projection[0][0]), halfHeight = n / double(projection[1][1]);
    return static_cast<float>(std::sqrt(n * n + halfWidth * halfWidth + halfHeight * halfHeight));
}

// Chunks drawn before any is tested for occlusion.
constexpr size_t kNearChunks = 4;
constexpr float kNearDistance = 64.0f;
// Of the nearest chunks, the sections this far above or below the eye (padding included) are drawn
// first, untested: at the eye's height lies most of what hides the rest.
constexpr float kOccluderBand = 24.0f;
// Sections are tested on their bounds grown by this much. The test itself allows for the
// rasterizer's rounding (a pixel around the box, a few steps of depth); the padding is a margin
// on top, worth a step of 24-bit depth even at the far plane.
constexpr float kOcclusionPad = 1.0f;

// Occlusion culling, given the visible chunks front to back. The sections near the eye's height in
// the nearest chunks are drawn first, untested: they fill the depth buffer the others are tested
// against, each section on its own box, with one read-back of the depth buffer. (A second round,
// testing the farther half after drawing the nearer, hid a little more but cost more than it saved.)
template <typename DrawOne>
void drawWithOcclusionTests(State& s, const std::vector<Visible>& visible, const vec3& eye, const mat4& viewProjection,
                            DrawOne& drawOne) {
    struct Pending {
        const Visible* chunk;
        SectionMask sections;  // to test
        SectionMask drawnFirst;  // drawn untested before the test
    };
    std::vector<Pending> pending;
    std::vector<uint8_t> drawn(visible.size(), 0);
    for (size_t i = 0; i < visible.size(); ++i) {
        const Visible& v = visible[i];
        const PackedChunk& layout = v.gpu->layout;
        const float pad = kOcclusionPad;  // as the tested boxes are grown
        SectionMask untested = 0;
        if (i < kNearChunks || v.distance < kNearDistance) {
            for (int k = 0; k < kSections; ++k) {
                if (!(v.sections & (1u << k))) continue;
                const vec3 lo = layout.sectionMin[k] - vec3(pad), hi = layout.sectionMax[k] + vec3(pad);
                const bool nearEyeHeight = hi.y >= eye.y - kOccluderBand && lo.y <= eye.y + kOccluderBand;
                const bool aroundEye = glm::all(glm::greaterThan(eye, lo - vec3(1.0f))) &&
                                       glm::all(glm::lessThan(eye, hi + vec3(1.0f)));
                if (nearEyeHeight || aroundEye) untested = static_cast<SectionMask>(untested | (1u << k));
            }
        } else {
            const vec3 lo = layout.boundsMin - vec3(pad + 1.0f), hi = layout.boundsMax + vec3(pad + 1.0f);
            if (glm::all(glm::greaterThan(eye, lo)) && glm::all(glm::lessThan(eye, hi))) untested = v.sections;
        }
        if (untested != 0) {
            drawOne(v, untested);
            drawn[i] = 1;
        }
        const SectionMask rest = static_cast<SectionMask>(v.sections & ~untested);
        if (rest != 0) pending.push_back(Pending{&v, rest, untested});
    }

    // A section is tested on a box for each quarter of the chunk it has faces in, hidden when all are.
    std::vector<OcclusionTester::Box> boxes;
    for (const Pending& p : pending) {
        const PackedChunk& layout = p.chunk->gpu->layout;
        for (int k = 0; k < kSections; ++k) {
            if (!(p.sections & (1u << k))) continue;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (layout.quartersWithFaces[k] & (1u << quarter))
                    boxes.push_back(OcclusionTester::Box{layout.quarterMin[k][quarter] - vec3(kOcclusionPad),
                                                         layout.quarterMax[k][quarter] + vec3(kOcclusionPad)});
        }
    }
    std::vector<char> seen;
    s.occluder.run(viewProjection, boxes, seen);
    size_t tested = 0, hidden = 0, box = 0;
    for (const Pending& p : pending) {
        const PackedChunk& layout = p.chunk->gpu->layout;
        SectionMask sections = 0;
        for (int k = 0; k < kSections; ++k) {
            if (!(p.sections & (1u << k))) continue;
            bool mayBeSeen = false;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (layout.quartersWithFaces[k] & (1u << quarter)) mayBeSeen = seen[box++] != 0 || mayBeSeen;
            ++tested;
            if (mayBeSeen)
                sections = static_cast<SectionMask>(sections | (1u << k));
            else
                ++hidden;
        }
        if (sections != 0) {
            // Faces of one chunk meeting on an edge at the same depth are decided by their order, so
            // the sections drawn first are drawn again with these, all in the chunk's own order: at
            // every pixel the last of the nearest fragments wins, as in one pass.
            drawOne(*p.chunk, static_cast<SectionMask>(sections | p.drawnFirst));
            drawn[static_cast<size_t>(p.chunk - visible.data())] = 1;
        }
    }
    for (uint8_t d : drawn) (d ? s.stats.chunksDrawn : s.stats.chunksOccluded) += 1;
    s.stats.sectionsTested += static_cast<int>(tested);
    s.stats.sectionsOccluded += static_cast<int>(hidden);
}

void drawWorldFast(State& s, World& world, bool& uploaded) {
    mat4 view(1.0f), projection(1.0f);
    float sky = 1.0f;
    if (!s.program.prepare() || !readCallerUniforms(s, view, projection, sky)) {
        drawWorldReference(s, world, uploaded);
        return;
    }
    const GLuint caller = s.callerProgram;
    // The caller's shader gets what the reference path would have left in it.
    setReferenceUniforms();

    const vec3 eye = eyeOf(view);
    const Frustum frustum(projection * view);
    std::vector<Visible> visible;
    visible.reserve(world.chunks.size());
    bool anyGlass = false;
    for (int i = 0; i < world.chunkCount && static_cast<size_t>(i) < world.chunks.size(); ++i) {
        ChunkGpu* gpu = prepareChunk(s, world.chunks[static_cast<size_t>(i)], uploaded);
        if (gpu == nullptr) continue;
        if (gpu->packed) {
            if (gpu->vao == 0 || !frustum.mayContain(gpu->layout.boundsMin, gpu->layout.boundsMax)) continue;
            SectionMask sections = 0;
            for (int k = 0; k < kSections; ++k)
                if ((gpu->layout.sectionsWithFaces & (1u << k)) &&
                    frustum.mayContain(gpu->layout.sectionMin[k], gpu->layout.sectionMax[k]))
                    sections = static_cast<SectionMask>(sections | (1u << k));
            if (sections == 0 && gpu->layout.glassCount == 0) continue;
            anyGlass = anyGlass || gpu->layout.glassCount != 0;
            const vec3 centre = (gpu->layout.boundsMin + gpu->layout.boundsMax) * 0.5f;
            visible.push_back(Visible{gpu, i, glm::length(centre - eye), sections});
        } else {
            anyGlass = true;  // drawn the reference way, blending included: keep the reference order
            visible.push_back(Visible{gpu, i, 0.0f, static_cast<SectionMask>(~SectionMask(0))});
        }
    }
    // Front to back lets the depth test reject hidden fragments before they are shaded. Glass blends
    // over whatever was drawn before it, so with glass in view the reference order is kept.
    const bool keepOrder = anyGlass || eyeTouchesBlocks(world, eye);
    if (!keepOrder)
        std::sort(visible.begin(), visible.end(),
                  [](const Visible& a, const Visible& b) { return a.distance < b.distance || (a.distance == b.distance && a.index < b.index); });

    const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
    const bool blendOff = s.program.binaryAlpha();
    s.program.use(view, projection, sky);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, s.program.textureArray());
    if (blendOff) glDisable(GL_BLEND);
    auto drawOne = [&](const Visible& v, SectionMask sections) {
        const ChunkGpu& gpu = *v.gpu;
        if (!gpu.packed) {
            glUseProgram(caller);
            if (blendWasOn) glEnable(GL_BLEND);
            drawReferenceChunk(s, gpu);
            s.program.use(view, projection, sky);
            if (blendOff) glDisable(GL_BLEND);
            return;
        }
        glBindVertexArray(gpu.vao);
        drawSections(s, gpu, sections);
        if (gpu.layout.glassCount != 0) {
            if (blendWasOn) glEnable(GL_BLEND);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.layout.glassCount * 6), indexType(gpu),
                           faceOffset(gpu, gpu.layout.solidCount));
            ++s.stats.drawCalls;
            s.stats.facesSubmitted += gpu.layout.glassCount;
            if (blendOff) glDisable(GL_BLEND);
        }
    };
    // Occlusion culling is exact only when the image is the nearest opaque fragment at each pixel:
    // no glass, no partial alpha, and a depth test that keeps the nearest (or first equal) fragment.
    // Tests run every frame: they cost about a millisecond, and even a few hidden sections of a
    // view across open land save more (skipping tests after such views cost a 32 x 32 world a
    // quarter of its frame rate).
    const bool occlusion = s.occlusion && !keepOrder && blendOff && depthKeepsNearest() &&
                           nearPlaneReach(projection) < 1.0f && visible.size() > 1;
    if (!occlusion) {
        for (const Visible& v : visible) drawOne(v, v.sections);
        s.stats.chunksDrawn += static_cast<int>(visible.size());
    } else {
        drawWithOcclusionTests(s, visible, eye, projection * view, drawOne);
    }
    glBindVertexArray(0);
    if (blendWasOn) glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glUseProgram(caller);
    // The reference path leaves the glass texture bound on unit 0.
    VorrelContent::textures[kGlassTexture].bind();
}

// One draw through the hooks: under the renderer's lock, with fresh frame statistics, when the content
// it needs is there. `draw` is told through its flag whether it uploaded anything.
template <typename Draw>
void drawFrame(Draw&& draw) {
    if (!contentReady()) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    beginFrame(s);
    bool uploaded = false;
    draw(s, uploaded);
}

void drawWorld(World& world) {
    drawFrame([&world](State& s, bool& uploaded) {
        if (s.path == Path::Fast)
            drawWorldFast(s, world, uploaded);
        else
            drawWorldReference(s, world, uploaded);
        // Every mesh drawn so far is on the GPU now; the batch pool's memory may be idle. Only a
        // world's worth is given back: the few megabytes an edit uses are kept for the next one,
        // since fresh huge pages can take the kernel a long time to find.
        if (uploaded) ReleaseIdleBatchMemory(size_t(16) << 20);
    });
}

void drawChunk(WorldChunk& chunk) {
    drawFrame([&chunk](State& s, bool& uploaded) {
        ChunkGpu* gpu = prepareChunk(s, chunk, uploaded);
        static const ChunkGpu kEmpty{};
        drawReferenceChunk(s, gpu != nullptr && gpu->hasReference ? *gpu : kEmpty);
    });
}

void forgetChunk(const WorldChunk* chunk) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.chunks.find(chunk);
    if (found == s.chunks.end()) return;
    // GL names may only be deleted where the context is current.
    if (std::this_thread::get_id() != s.drawingThread) s.retired.push_back(std::move(found->second));
    s.chunks.erase(found);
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

void SetPath(Path path) { state().path = path; }
Path GetPath() { return state().path; }
void SetUploadBothPaths(bool enabled) { state().uploadBoth = enabled; }
void SetOcclusionCulling(bool enabled) { state().occlusion = enabled; }
const FrameStats& LastFrameStats() { return state().stats; }

size_t GpuBytes() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    size_t bytes = 0;
    for (const auto& entry : s.chunks) bytes += entry.second.fastBytes + entry.second.referenceBytes;
    return bytes;
}
}  // namespace WorldRenderer
