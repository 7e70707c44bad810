/*
 * Builds fixed messages for each direction from literals, with someInventory() and someBody()
 * filling the nested structs that several server messages carry. Most samples are
 * brace-initialised by position, so a field added or moved in net/messages.h must be followed
 * here. Several values need the full width of their type, and some lists hold two entries, so that
 * a codec losing width, sign or count shows up in a comparison.
 */
#pragma once
// One message of every kind, each field set away from its default: the codec test writes and reads
// them back, and the fuzzer's seed writer starts the message fuzzer from their bytes.
#include <vector>

#include "net/messages.h"

namespace net {

inline InventoryContents someInventory() {
    InventoryContents inv;
    // The filled slots lie apart and hold different items, so a slot written to the wrong index
    // shows. The million in slot 17 does not fit in 16 bits.
    inv.slots[0] = {STONE, 64};
    inv.slots[8] = {TREE_SAPLING, 1};
    inv.slots[17] = {GOLD_INGOT, 1000000};
    inv.craftGrid[3] = {PLANKS, 2};
    inv.craftResult = {GRASS, 1};
    inv.pointer = {YELLOW_LAMP, 7};
    inv.selectedSlot = 8;
    return inv;
}

inline PlayerSnapshot someBody() {
    return {vec3(-12345.5f, 640.25f, 1e6f), -359.5f, 89.0f, 75.0f, 1.4f, 10.0f, true, false, true, true, true, 0.125f};
}

inline std::vector<ClientMessage> clientSamples() {
    // The sequence 4000000000 is above 2147483647, so reading it as a signed 32-bit number would
    // turn it negative. The chat text mixes characters of one, two, three and four UTF-8 bytes.
    return {
        Hello{thisBuildVersion(), "Bob the 2nd!"},
        PasswordAnswer{{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 255}},
        MoveCommands{4000000000u,
                     {{kMoveForward | kMoveSprint | kMoveRespawn | kMoveBlocked, 123.5f, -89.0f, 0.016f},
                      {0, -360.0f, 90.0f, 1.0f}}},
        BreakBlock{7, {-370000, 63, 12}},
        PlaceBlock{8, {5, 0, -5}, 8, TREE_SAPLING, true},
        SelectSlot{8},
        SlotClick{SlotArea::Storage, 8, 1, {}},
        SlotClick{SlotArea::FurnaceOutput, 0, 0, {-7, 63, 9}},
        SlotClick{SlotArea::CreativeBlock, 11, 1, {}},
        OpenScreen{ScreenKind::Furnace, {1, 2, 3}},
        CloseScreen{},
        ChatSend{"h\xC3\xA9llo, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80"},
        ChunkRequest{{-23170, 23170}},
        Goodbye{},
    };
}

inline std::vector<ServerMessage> serverSamples() {
    JoinAccepted accepted;
    accepted.playerId = 42;
    accepted.worldType = WorldType::Island;
    // Negative and wider than 32 bits, so both a lost sign and a cut to 32 bits would show.
    accepted.seed = -1234567890123456789ll;
    accepted.worldSize = 64;
    accepted.worldName = "Wörld 1";
    accepted.maxPlayers = 32;
    accepted.player = someBody();
    accepted.inventory = someInventory();
    accepted.dayClockSeconds = 1234.5;
    accepted.changedChunks = 4096;
    accepted.rules = 31;
    accepted.startX = -511.0f;
    accepted.startZ = 77.0f;
    // The largest chunk payload allowed, to exercise the length limit itself.
    std::vector<uint8_t> chunk(kMaxChunkBytes);
    // Steps of 31 modulo 256: 0, 31, 62 and so on to 248, then 279 wraps to 23. As 31 is odd, the
    // pattern repeats only after 256 bytes, so a shifted or missing byte is noticed.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 31);
    return {
        JoinRefused{RefusalReason::WrongPassword, thisBuildVersion(), "Wrong password"},
        PasswordChallenge{{9, 8, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2, 67108864},
        accepted,
        ChunkData{{-3, 7}, chunk},
        WorldReady{},
        BlockChanged{{-100, 10, 100}, AIR, 3},
        BlockChanged{{-100, 11, 100}, SAPLING, 0},
        EditResult{77, false, EditRefusal::OutOfReach},
        EditResult{78, false, EditRefusal::WorldRule},
        PlayerCorrection{99, someBody()},
        PlayerStates{12.25,
                     {{5, vec3(1, 2, 3), 45.0f, -10.0f, kStateCrouching | kStateOnGround}, {6, vec3(0), 0, 0, 0}}},
        PlayerJoined{5, "alice"},
        PlayerLeft{5, "alice", DisconnectReason::TimedOut},
        PlayerList{{{1, "host", 0}, {5, "alice", 65535}}},
        ChatLine{5, "alice", "hi all"},
        InventoryState{someInventory()},
        FurnaceState{{1, 2, 3}, {LOG, 3}, {IRON_ORE, 9}, {}, 4.5f, 10.0f},
        DroppedItemAdded{123456, vec3(1.5f, 99.0f, -7.25f), GOLD_INGOT, -12.0f},
        DroppedItemRemoved{123456, 5},
        ChunkDigests{{{{0, 0}, 0xFFFFFFFFFFFFFFFFull}, {{-1, 2}, 0x0123456789ABCDEFull}}},
        ServerTime{599.75},
        Disconnect{DisconnectReason::Kicked, "Kicked: stop digging my house"},
    };
}

}  // namespace net
