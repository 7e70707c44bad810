// Placing and removing single blocks.
#include "world/cell_lookup.h"
#include "world/light.h"
#include "world/world.h"
#include "world/world_units.h"

namespace {
// The chunks an edit at `position` must rebuild: its own and those of its six neighbour positions.
void markAround(World& world, const vec3& position) {
    world.MarkChunkDirtyAt(position);
    // One step of kBlockSize reaches the next cell, so an edit at local x = 15 also marks the
    // chunk across that border.
    for (const vec3& offset : face_block_offsets) world.MarkChunkDirtyAt(position + offset * WorldUnits::kBlockSize);
}
}  // namespace

// Returns false before changing anything when the position resolves to no cell of a chunk, or when
// the cell already holds a block.
bool World::AddBlockAt(const vec3& position, BLOCK_TYPE type) {
    const worldcell::Location loc = worldcell::ResolvePosition(*this, position, worldcell::LayerRule::Truncate);
    if (loc.chunk < 0 || !loc.inChunk) return false;
    WorldChunk& chunk = chunks[static_cast<size_t>(loc.chunk)];
    const vec3 local(static_cast<float>(loc.x), static_cast<float>(loc.y), static_cast<float>(loc.z));
    if (chunk.GetLocalBlockType(local) != AIR) return false;
    chunk.AddLocalBlock(local, type);
    // Runs once the cell holds the new block, so the light update sees the world as edited.
    LightBlock::UpdateLightAfterPlace(*this, position, type);
    markAround(*this, position);
    RebatchDirtyChunks();
    return true;
}

bool World::RemoveBlockAt(const vec3& position) {
    const worldcell::Location loc = worldcell::ResolvePosition(*this, position, worldcell::LayerRule::Truncate);
    if (loc.chunk < 0 || !loc.inChunk) return false;
    WorldChunk& chunk = chunks[static_cast<size_t>(loc.chunk)];
    const vec3 local(static_cast<float>(loc.x), static_cast<float>(loc.y), static_cast<float>(loc.z));
    // Read before the removal, since afterwards the cell can no longer tell whether its block gave
    // off light.
    const BLOCK_TYPE removed = chunk.GetLocalBlockType(local);
    chunk.RemoveBlockLocal(local);
    if (LightBlock::GetLightEmission(removed) != 0) LightBlock::RemoveBlockLight(*this, position);
    LightBlock::UpdateLightAfterRemove(*this, position);
    markAround(*this, position);
    RebatchDirtyChunks();
    return true;
}

void World::RebatchDirtyChunks() {
    // Indices outside the chunk array are skipped; testing for negatives first keeps the cast to
    // size_t from wrapping.
    for (int index : dirtyChunks)
        if (index >= 0 && index < chunkCount && static_cast<size_t>(index) < chunks.size())
            chunks[static_cast<size_t>(index)].GenerateBatch();
    // Emptied so the next edit does not rebuild these chunks again; skipped indices go too.
    dirtyChunks.clear();
}
