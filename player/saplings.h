#pragma once
// Planted saplings: the SAPLING cells of one game and the clocks that grow them into trees.
// Contract:
//  - A sapling is known by its cell's centre (World::CellCentreAt). plant() records one, due to
//    grow after a time drawn evenly from [minSeconds, maxSeconds] (kMinGrowSeconds to
//    kMaxGrowSeconds unless setGrowSeconds chose others), counted only in the seconds given to
//    grow(), that is in play. The draws come from a generator of this object's own, so the
//    authority that grows the saplings decides their times alone.
//  - grow(world, seconds, report) runs every clock down by `seconds`. A due sapling whose cell
//    still holds SAPLING grows when the generator's tree (world/tree_shape.h) standing on the cell
//    below fits: every cell of it but the sapling's own lies in the world, is empty and holds no
//    part of any of `bodies` (a tree never grows round a player). Then the
//    sapling's cell becomes the trunk's lowest log and the rest is built, with the world's own
//    edits, in the tree's order, each listed in `report` (so another copy replaying them ends the
//    same). A due sapling whose tree does not fit tries again every kRetrySeconds. A sapling whose
//    cell no longer holds SAPLING is forgotten.
//  - noteCell() keeps the list true to a cell's new value (a copy of a game told its edits), and
//    adoptChunk() to a chunk's cells (a chunk laid over generation by a load or a server): a
//    SAPLING cell not known yet is added with a new clock, a known one that holds something else
//    is forgotten. forget() drops one sapling.
//  - restore() puts back a saved sapling with the time it had left, clamped to [0, maxSeconds].
//  - Plain data and rules given the frame's time: no clock, no input, no GPU.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math.h"
#include "world/block.h"
#include "world/gameplay_constants.h"

class World;
struct EditReport;
struct PlayerState;

class Saplings {
public:
    static constexpr float kMinGrowSeconds = 60.0f;
    static constexpr float kMaxGrowSeconds = Gameplay::kLongestSaplingSeconds;
    static constexpr float kRetrySeconds = 5.0f;

    struct Sapling {
        vec3 cell{0.0f};
        float secondsLeft = 0.0f;
    };

    // Both within 0..kMaxGrowSeconds (the test speed-up's).
    void setGrowSeconds(float minSeconds, float maxSeconds);
    float maxGrowSeconds() const { return maxSeconds_; }

    void plant(vec3 cell);
    void restore(vec3 cell, float secondsLeft);
    void forget(vec3 cell);
    void noteCell(vec3 cell, BLOCK_TYPE now);
    void adoptChunk(const World& world, int chunkIndex);
    // The number of trees grown.
    int grow(World& world, float seconds, const std::vector<const PlayerState*>& bodies = {},
             EditReport* report = nullptr);

    const std::vector<Sapling>& list() const { return saplings_; }
    bool empty() const { return saplings_.empty(); }

private:
    Sapling* find(vec3 cell);
    float drawGrowSeconds();

    std::vector<Sapling> saplings_;
    float minSeconds_ = kMinGrowSeconds, maxSeconds_ = kMaxGrowSeconds;
    std::minstd_rand random_{20240531u};
};
