// Chunk storage and local addressing.
#include "world/chunk.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "world/draw_hooks.h"

namespace {
WorldBlock* allocateZeroedCells() {
    // Zeroed raw storage is a valid array of cells without light (WorldBlock is an implicit-lifetime
    // type); fresh zero pages also spare a pass over the cells before generation writes them.
    void* cells = std::calloc(WorldChunk::kCellCount, sizeof(WorldBlock));
    if (cells == nullptr) throw std::bad_alloc();
    return static_cast<WorldBlock*>(cells);
}

bool localInRange(const vec3& local) {
    // Written so that NaN fails every test.
    return local.x >= 0.0f && local.x < WorldChunk::kSizeX && local.y >= 0.0f && local.y < WorldChunk::kSizeY &&
           local.z >= 0.0f && local.z < WorldChunk::kSizeZ;
}
}  // namespace

WorldChunk::WorldChunk() : blocks(allocateZeroedCells()) {}

WorldChunk::WorldChunk(const vec3& position) : blocks(allocateZeroedCells()), position(position) {}

WorldChunk::~WorldChunk() {
    if (drawnBy != nullptr) drawnBy->forgetChunk(this);
    releaseCells();
}

WorldChunk::WorldChunk(WorldChunk&& other) noexcept
    : blocks(std::exchange(other.blocks, nullptr)),
      position(other.position),
      mesh(std::move(other.mesh)),
      meshVersion(std::exchange(other.meshVersion, 0)),
      world(other.world),
      ownsBlocks_(other.ownsBlocks_) {}

WorldChunk& WorldChunk::operator=(WorldChunk&& other) noexcept {
    if (this != &other) {
        releaseCells();
        blocks = std::exchange(other.blocks, nullptr);
        ownsBlocks_ = other.ownsBlocks_;
        position = other.position;
        mesh = std::move(other.mesh);
        meshVersion = std::exchange(other.meshVersion, 0);
        world = other.world;
    }
    return *this;
}

void WorldChunk::releaseCells() {
    if (ownsBlocks_) std::free(blocks);
    blocks = nullptr;
}

uint64_t WorldChunk::GetLocalBlockIndex(const vec3& local) const {
    if (!localInRange(local)) return 0;
    const uint64_t index = static_cast<uint64_t>(local.y * 256.0f) + static_cast<uint64_t>(local.z) * 16u +
                           static_cast<uint64_t>(local.x);
    // Only whole numbers are ever passed; a fractional layer must still not leave the array.
    return index < static_cast<uint64_t>(kCellCount) ? index : 0;
}

BLOCK_TYPE WorldChunk::GetLocalBlockType(const vec3& local) const { return blocks[GetLocalBlockIndex(local)].type; }

WorldBlock* WorldChunk::GetLocalBlockPtr(const vec3& local) { return &blocks[GetLocalBlockIndex(local)]; }

void WorldChunk::AddLocalBlock(const vec3& local, BLOCK_TYPE type) {
    if (!localInRange(local)) return;
    blocks[GetLocalBlockIndex(local)].GenerateNewBlock(type);
}

void WorldChunk::RemoveBlockLocal(const vec3& local) {
    if (!localInRange(local)) return;
    blocks[GetLocalBlockIndex(local)].Remove();
}
