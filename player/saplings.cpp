/*
 * Keeps a list of sapling cells with the seconds each has left, and turns due ones into trees. The
 * list is keyed by exact cell centres, so positions from outside are brought to the centre before
 * they are compared or stored. grow() takes the list out, checks each cell against the world, runs
 * its clock down and hands due saplings to GrowTree(), which tests the whole tree before its first
 * edit. The world has the last word: an entry whose cell has changed is dropped at the next
 * grow().
 */
#include "player/saplings.h"

#include <algorithm>
#include <utility>

#include "player/block_edits.h"
#include "player/player_state.h"
#include "world/tree_shape.h"
#include "world/world.h"
#include "world/world_units.h"

namespace {
struct TreeCell {
    int dx, y, dz;
    BLOCK_TYPE type;
};

// The tree standing on layer g, each cell once with what it holds in the end, in the order its
// cells are first written.
std::vector<TreeCell> TreeOn(int g) {
    // The generator may write a cell more than once. Replacing the type in place keeps the cell's
    // first position in the order, so GrowTree() edits it once.
    std::vector<TreeCell> cells;
    ForEachTreeCell(g, [&](int dx, int y, int dz, BLOCK_TYPE type) {
        for (TreeCell& c : cells)
            if (c.dx == dx && c.y == y && c.dz == dz) {
                c.type = type;
                return;
            }
        cells.push_back(TreeCell{dx, y, dz, type});
    });
    return cells;
}

// dx and dz count cells from the sapling, but y is a layer of the world; the 1.0f lifts the
// layer's floor to the cell's centre.
vec3 CellAt(vec3 sapling, const TreeCell& c) {
    return vec3(sapling.x + static_cast<float>(c.dx) * WorldUnits::kBlockSize,
                static_cast<float>(c.y) * WorldUnits::kBlockSize + 1.0f,
                sapling.z + static_cast<float>(c.dz) * WorldUnits::kBlockSize);
}

// Exact float comparison works because both sides are cell centres; a raw position would match
// nothing.
bool SameCell(vec3 a, vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The tree in place of the sapling at `cell`, when it fits.
bool GrowTree(World& world, vec3 cell, const std::vector<const PlayerState*>& bodies, EditReport* report) {
    // With cells 2 units high, a sapling at y = 11 is in layer 11 / 2 = 5, so its tree stands on
    // layer 4.
    const int g = static_cast<int>(cell.y) / WorldUnits::kBlockUnits - 1;
    const std::vector<TreeCell> tree = TreeOn(g);
    // The checks finish before the first edit, so a refusal leaves world and report untouched.
    for (const TreeCell& c : tree) {
        const vec3 at = CellAt(cell, c);
        // This cell holds SAPLING, not AIR, and would make the test below refuse the tree.
        if (SameCell(at, cell)) continue;
        if (world.GetChunkIndexAt(at) < 0 || world.GetBlockTypeAt(at) != AIR) return false;
        for (const PlayerState* body : bodies)
            if (body != nullptr && CellOverlapsBody(at, *body)) return false;
    }
    for (const TreeCell& c : tree) {
        const vec3 at = CellAt(cell, c);
        if (SameCell(at, cell)) {
            world.RemoveBlockAt(at);
            if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Remove, at, SAPLING});
        }
        world.AddBlockAt(at, c.type);
        if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Place, at, c.type});
    }
    return true;
}
}  // namespace

void Saplings::setGrowSeconds(float minSeconds, float maxSeconds) {
    minSeconds_ = std::clamp(minSeconds, 0.0f, kMaxGrowSeconds);
    // Clamped from the stored minimum, so the range is never reversed, which the distribution in
    // drawGrowSeconds() requires: (10, 5) becomes 10 and 10.
    maxSeconds_ = std::clamp(maxSeconds, minSeconds_, kMaxGrowSeconds);
}

float Saplings::drawGrowSeconds() {
    std::uniform_real_distribution<float> seconds(minSeconds_, maxSeconds_);
    return minSeconds_ == maxSeconds_ ? minSeconds_ : seconds(random_);
}

// The pointer leads into saplings_ and is good only until the list next changes size.
Saplings::Sapling* Saplings::find(vec3 cell) {
    for (Sapling& s : saplings_)
        if (SameCell(s.cell, cell)) return &s;
    return nullptr;
}

void Saplings::plant(vec3 cell) {
    const vec3 centre = World::CellCentreAt(cell);
    if (Sapling* known = find(centre)) {
        known->secondsLeft = drawGrowSeconds();
        return;
    }
    saplings_.push_back(Sapling{centre, drawGrowSeconds()});
}

void Saplings::restore(vec3 cell, float secondsLeft) {
    const vec3 centre = World::CellCentreAt(cell);
    // The limit is the current maximum, so setGrowSeconds() has to come before restoring for a
    // changed range to count.
    const float left = std::clamp(secondsLeft, 0.0f, maxSeconds_);
    if (Sapling* known = find(centre))
        known->secondsLeft = left;
    else
        saplings_.push_back(Sapling{centre, left});
}

void Saplings::forget(vec3 cell) {
    const vec3 centre = World::CellCentreAt(cell);
    saplings_.erase(std::remove_if(saplings_.begin(), saplings_.end(),
                                   [&](const Sapling& s) { return SameCell(s.cell, centre); }),
                    saplings_.end());
}

// A known sapling keeps its running clock here, whereas plant() would restart it.
void Saplings::noteCell(vec3 cell, BLOCK_TYPE now) {
    if (now != SAPLING)
        forget(cell);
    else if (find(World::CellCentreAt(cell)) == nullptr)
        plant(cell);
}

void Saplings::adoptChunk(const World& world, int chunkIndex) {
    if (chunkIndex < 0 || chunkIndex >= world.chunkCount) return;
    const WorldChunk& chunk = world.chunks[static_cast<size_t>(chunkIndex)];
    // Those known in the chunk that are saplings no more, then the chunk's saplings not known yet.
    saplings_.erase(std::remove_if(saplings_.begin(), saplings_.end(),
                                   [&](const Sapling& s) {
                                       return world.GetChunkIndexAt(s.cell) == chunkIndex &&
                                              world.GetBlockTypeAt(s.cell) != SAPLING;
                                   }),
                    saplings_.end());
    for (int i = 0; i < WorldChunk::kCellCount; ++i)
        if (chunk.blocks[i].GetType() == SAPLING) noteCell(chunk.GetBlockPosition(i), SAPLING);
}

int Saplings::grow(World& world, float seconds, const std::vector<const PlayerState*>& bodies, EditReport* report) {
    if (saplings_.empty()) return 0;
    int grown = 0;
    std::vector<Sapling> kept;
    kept.reserve(saplings_.size());
    // Taken out first: the edits of a growing tree may not touch the list being walked.
    const std::vector<Sapling> walked = std::exchange(saplings_, {});
    for (Sapling s : walked) {
        // Skipping without adding to `kept` is what forgets the sapling.
        if (world.GetBlockTypeAt(s.cell) != SAPLING) continue;
        s.secondsLeft -= std::max(seconds, 0.0f);
        if (s.secondsLeft > 0.0f) {
            kept.push_back(s);
            continue;
        }
        if (GrowTree(world, s.cell, bodies, report)) {
            ++grown;
            continue;
        }
        // The overdue time is discarded, so a blocked sapling waits the full retry time however
        // late it was.
        s.secondsLeft = kRetrySeconds;
        kept.push_back(s);
    }
    // Saplings planted meanwhile (none today) come after those kept.
    for (Sapling& s : saplings_) kept.push_back(s);
    saplings_ = std::move(kept);
    return grown;
}
