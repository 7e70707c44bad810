/*
 * Records each chunk's mesh version, then later collects the indices of chunks whose version has
 * moved since.
 */
#include "save/rebuilt_chunks.h"

#include "world/world.h"

std::vector<uint64_t> MeshVersions(const World& world) {
    std::vector<uint64_t> versions(static_cast<size_t>(world.chunkCount));
    for (size_t i = 0; i < versions.size(); ++i) versions[i] = world.chunks[i].meshVersion;
    return versions;
}

void AddRebuiltChunks(const World& world, const std::vector<uint64_t>& before, std::set<int>& changed) {
    // Stopping at the shorter count keeps a short record from being read past its end.
    for (int i = 0; i < world.chunkCount && static_cast<size_t>(i) < before.size(); ++i)
        if (world.chunks[static_cast<size_t>(i)].meshVersion != before[static_cast<size_t>(i)]) changed.insert(i);
}
