#pragma once
// WorldRules: how a world plays, chosen when it is created and kept with it for good.
// Contract:
//  - Rules change play, never generation: a type, a seed and a size make the same cells whatever
//    the rules.
//  - WorldRules{} is Classic: every rule off, as every world played before rules existed; a world
//    saved without rules loads with these.
//  - Comfort's rules (the creation dialog's "Comfort rules"): the world's edge is a wall the player
//    cannot pass, the bottom layer cannot be broken, R puts the player on the ground at the
//    world's start, and a new world starts the player on the ground instead of a fall.
//  - Creative (the dialog's "Creative"): double-tapping jump flies, the inventory offers every
//    block kind, and breaking gives no drop.
//  - Bits() packs one bit per rule for the save; FromBits() reads them back and ignores bits no
//    rule of this version has (KnownBits() names those it has).
#include <cstdint>

struct WorldRules {
    bool edgeWall = false;
    bool unbreakableBottom = false;
    bool respawnAtStart = false;
    bool startOnGround = false;
    bool creative = false;

    static WorldRules Comfort(bool creative) { return WorldRules{true, true, true, true, creative}; }
    // All four of Comfort's rules are on.
    bool comfort() const { return edgeWall && unbreakableBottom && respawnAtStart && startOnGround; }

    uint32_t Bits() const {
        return (edgeWall ? 1u : 0u) | (unbreakableBottom ? 2u : 0u) | (respawnAtStart ? 4u : 0u) |
               (startOnGround ? 8u : 0u) | (creative ? 16u : 0u);
    }
    static constexpr uint32_t KnownBits() { return 31u; }
    static WorldRules FromBits(uint32_t bits) {
        return WorldRules{(bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0, (bits & 16u) != 0};
    }
    bool operator==(const WorldRules&) const = default;
};
