#pragma once
// Which chunks edits changed, told by their meshes rather than by a second generation.
// Contract:
//  - World::AddBlockAt / RemoveBlockAt rebuild every chunk whose cells or light they change, the
//    chunks light spilled into included, and every rebuild gives the chunk's meshVersion a new
//    value. So the chunks whose meshVersion differs from a record taken before the edits hold
//    every chunk that now differs (a few more when a neighbour's mesh was rebuilt for nothing).
//  - MeshVersions records the versions in chunk index order; AddRebuiltChunks adds the chunks
//    whose version changed since then to `changed`. The world must still have the same size.
#include <cstdint>
#include <set>
#include <vector>

class World;

std::vector<uint64_t> MeshVersions(const World& world);
void AddRebuiltChunks(const World& world, const std::vector<uint64_t>& before, std::set<int>& changed);
