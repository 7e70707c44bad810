// The world grid: storage, point queries, collision and the dirty set.
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/huge_pages.h"
#include "world/cell_lookup.h"
#include "world/world_units.h"

const vec3 face_block_offsets[6] = {vec3(1, 0, 0),  vec3(-1, 0, 0), vec3(0, 1, 0),
                                    vec3(0, -1, 0), vec3(0, 0, 1),  vec3(0, 0, -1)};

namespace {
// A 16 x 16 world holds 16 MiB of cells: one huge-page region costs a few page faults instead of
// some four thousand, and its pages arrive zeroed, which is exactly a fresh cell without light. Under AddressSanitizer the cells come from the ordinary heap, so that an access
// past the last chunk is caught instead of landing in the region's rounding.
WorldBlock* mapCells(size_t bytes) {
    if constexpr (kHugePagesAvailable) return static_cast<WorldBlock*>(mapHugePages(bytes));
    void* cells = std::calloc(1, bytes);
    // calloc reports failure with null; throwing bad_alloc instead lets WorldCreationJob::run
    // record it as running out of memory.
    if (cells == nullptr) throw std::bad_alloc();
    return static_cast<WorldBlock*>(cells);
}

void unmapCells(WorldBlock* cells, size_t bytes) {
    if constexpr (kHugePagesAvailable)
        unmapHugePages(cells, bytes);
    else
        std::free(cells);
}
}  // namespace

World::CellSlab::CellSlab(size_t cellCount) {
    // An empty slab keeps its null pointer, which the destructor and move assignment test before
    // unmapping.
    if (cellCount == 0) return;
    bytes = cellCount * sizeof(WorldBlock);
    cells = mapCells(bytes);
}

World::CellSlab::~CellSlab() {
    if (cells != nullptr) unmapCells(cells, bytes);
}

// Emptying the source leaves exactly one slab responsible for unmapping the cells.
World::CellSlab::CellSlab(CellSlab&& other) noexcept
    : cells(std::exchange(other.cells, nullptr)), bytes(std::exchange(other.bytes, 0)) {}

World::CellSlab& World::CellSlab::operator=(CellSlab&& other) noexcept {
    if (this != &other) {
        if (cells != nullptr) unmapCells(cells, bytes);
        cells = std::exchange(other.cells, nullptr);
        bytes = std::exchange(other.bytes, 0);
    }
    return *this;
}

World::World() : World(16) {}

// With newSize 16 there are 256 chunks and halfSize is 8, so chunk coordinates run from -8 to 7 on
// both axes.
World::World(int newSize) : size(newSize), chunkCount(newSize * newSize), halfSize(newSize / 2) {
    if (chunkCount <= 0) return;
    cells_ = CellSlab(static_cast<size_t>(chunkCount) * WorldChunk::kCellCount);
    chunks.reserve(static_cast<size_t>(chunkCount));
    for (int i = 0; i < chunkCount; ++i)
        chunks.push_back(
            WorldChunk(WorldChunk::BorrowCells{}, cells_.cells + static_cast<size_t>(i) * WorldChunk::kCellCount));
}

// The chunks borrow the slab's cells, so they go first.
World::~World() { chunks.clear(); }

World::World(World&& other) noexcept
    : chunks(std::move(other.chunks)),
      dirtyChunks(std::move(other.dirtyChunks)),
      keepsMeshes(other.keepsMeshes),
      size(std::exchange(other.size, 0)),
      chunkCount(std::exchange(other.chunkCount, 0)),
      halfSize(std::exchange(other.halfSize, 0)),
      cells_(std::move(other.cells_)) {
    other.chunks.clear();
    other.dirtyChunks.clear();
    adoptChunksOf(&other);
}

World& World::operator=(World&& other) noexcept {
    if (this == &other) return *this;
    chunks.clear();
    chunks = std::move(other.chunks);
    dirtyChunks = std::move(other.dirtyChunks);
    keepsMeshes = other.keepsMeshes;
    size = std::exchange(other.size, 0);
    chunkCount = std::exchange(other.chunkCount, 0);
    halfSize = std::exchange(other.halfSize, 0);
    cells_ = std::move(other.cells_);
    other.chunks.clear();
    other.dirtyChunks.clear();
    adoptChunksOf(&other);
    return *this;
}

void World::adoptChunksOf(const World* previousOwner) {
    // A chunk that does not point at the previous owner is left alone; CreateWorld sets the
    // pointer itself when it generates a chunk.
    for (WorldChunk& chunk : chunks)
        if (chunk.world == previousOwner) chunk.world = this;
}

BLOCK_TYPE World::GetBlockTypeAt(const vec3& position) const {
    // Truncation matters just below the world: y = -1 gives -0.5, which becomes layer 0 here but
    // floors to -1 in GetBlockAt, which then returns null.
    const worldcell::Location loc = worldcell::ResolvePosition(*this, position, worldcell::LayerRule::Truncate);
    if (loc.chunk < 0) return AIR;
    return chunks[static_cast<size_t>(loc.chunk)].blocks[loc.cell].type;
}

WorldBlock* World::GetBlockAt(const vec3& position) {
    const worldcell::Location loc = worldcell::ResolvePosition(*this, position, worldcell::LayerRule::Floor);
    if (loc.chunk < 0) return nullptr;
    return &chunks[static_cast<size_t>(loc.chunk)].blocks[loc.cell];
}

const WorldBlock* World::GetBlockAt(const vec3& position) const {
    // Casting const away is sound because the other overload changes nothing, and the result is
    // const again.
    return const_cast<World*>(this)->GetBlockAt(position);
}

vec3 World::GetBlockPosition(const WorldBlock& cell) const {
    // The cell must be a reference into this world's slab, not a copy, since its address is what
    // identifies it. Offset 16385, for example, is cell 1 of chunk 1.
    const size_t id = static_cast<size_t>(&cell - cells_.cells);
    return chunks[id / WorldChunk::kCellCount].GetBlockPosition(static_cast<int>(id % WorldChunk::kCellCount));
}

int World::GetChunkIndexAt(const vec3& position) const { return worldcell::ChunkIndexOf(*this, position); }

void World::MarkChunkDirtyAt(const vec3& position) {
    const int index = GetChunkIndexAt(position);
    if (index != -1) dirtyChunks.insert(index);
}

vec3 World::CellCentreAt(const vec3& position) {
    const worldcell::Column x = worldcell::ColumnOf(position.x);
    const worldcell::Column z = worldcell::ColumnOf(position.z);
    using namespace WorldUnits;
    return vec3(x.chunk * kChunkSize + static_cast<float>(x.local * kBlockUnits + 1),
                worldcell::TruncatedLayerOf(position.y) * kBlockSize + 1.0f,
                z.chunk * kChunkSize + static_cast<float>(z.local * kBlockUnits + 1));
}

bool World::CheckCollision(const vec3& position, const vec3& extent) const {
    using namespace WorldUnits;
    // Cells from the box's extent on either side of its bottom centre.
    float x0 = std::floor((position.x - extent.x * 0.5f) * kUnitsToBlocks);
    float x1 = std::floor((position.x + extent.x * 0.5f) * kUnitsToBlocks);
    float y0 = std::floor(position.y * kUnitsToBlocks);
    float y1 = std::floor((position.y + extent.y) * kUnitsToBlocks);
    float z0 = std::floor((position.z - extent.z * 0.5f) * kUnitsToBlocks);
    float z1 = std::floor((position.z + extent.z * 0.5f) * kUnitsToBlocks);
    // Probes outside the grid or the layers find nothing, so the ranges can be cut to the cells that
    // exist. Layer -1 stays: its probe centre (y = -1) reads layer 0 under the truncating rule.
    const float minCell = static_cast<float>(-halfSize) * kChunkBlocksF;
    const float maxCell = static_cast<float>(size - halfSize) * kChunkBlocksF - 1.0f;
    x0 = std::max(x0, minCell);
    x1 = std::min(x1, maxCell);
    z0 = std::max(z0, minCell);
    z1 = std::min(z1, maxCell);
    y0 = std::max(y0, -1.0f);
    y1 = std::min(y1, kTopLayerF);
    if (!(x0 <= x1 && y0 <= y1 && z0 <= z1)) return false;
    for (int bx = static_cast<int>(x0); bx <= static_cast<int>(x1); ++bx)
        for (int by = static_cast<int>(y0); by <= static_cast<int>(y1); ++by)
            for (int bz = static_cast<int>(z0); bz <= static_cast<int>(z1); ++bz)
                if (StopsBodies(GetBlockTypeAt(vec3(static_cast<float>(bx * kBlockUnits + 1),
                                                    static_cast<float>(by * kBlockUnits + 1),
                                                    static_cast<float>(bz * kBlockUnits + 1)))))
                    return true;
    return false;
}
