// A server and several headless guests over the loopback: interleaved edits leave every copy of
// the world equal to the server's (cells and both light channels), what a guest may not do is
// refused and leaves the world as it was, joins are refused in words, a guest that vanishes is
// removed and kept, a stopped server's save holds every edit, a lossy link changes nothing, a
// planted sapling and its tree reach every guest, and a Creative world's rules and row are its guests'.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixtures/scratch_folder.h"
#include "net/loopback.h"
#include "net/lossy_relay.h"
#include "save/player_records.h"
#include "save/saved_chunks.h"
#include "save/world_store.h"
#include "session/saved_game.h"
#include "session_fixture.h"

namespace sessiontest {
namespace {

void GiveBlocks(GameServer& server, net::ClientId id) {
    PlayerItems* items = server.itemsOf(id);
    ASSERT_NE(items, nullptr);
    const BLOCK_TYPE kinds[] = {STONE, YELLOW_LAMP, GLASS, PLANKS, FURNACE, LOG, DIRT, STONE, YELLOW_LAMP};
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) items->inventory.slots[k] = UserInventorySlot{kinds[k], 64};
}

// Edits by every guest and the host, interleaved, until each guest has tried `editsEach`; true when
// every one sent was answered. `sent` counts each guest's.
bool EditTogether(Session& s, int editsEach, uint32_t seed, bool host, std::vector<int>* sent = nullptr) {
    std::mt19937 random(seed);
    std::vector<int> made(s.guests.size(), 0);
    if (sent != nullptr) sent->assign(s.guests.size(), 0);
    bool any = true;
    while (any) {
        any = false;
        for (size_t g = 0; g < s.guests.size(); ++g) {
            if (made[g] >= editsEach) continue;
            any = true;
            GuestGame& game = s.guests[g]->game();
            ++made[g];
            const size_t before = game.editsWaiting();
            if (random() % 2 == 0) {
                if (auto cell = CellToBreak(game, random)) game.actions().breakBlock(BreakCommand{*cell});
            } else if (auto cell = CellToFill(game, random)) {
                const int slot = static_cast<int>(random() % INVENTORY_HOTBAR_SLOTS);
                game.select(slot);
                const int item = game.items().inventory.slots[slot].id;
                if (item != -1) game.actions().placeBlock(PlaceCommand{*cell, slot, item});
            }
            if (sent != nullptr && game.editsWaiting() > before) ++(*sent)[g];
            s.pump();
        }
        if (host && any) {
            // The host's own rays hit any point of a cell, not its centre: the guests' copies, which
            // apply each edit at the centre, must come out the same.
            const vec3 eye = s.server().localBody().eye();
            const vec3 jitter(static_cast<float>(random() % 180) / 100.0f - 0.9f,
                              static_cast<float>(random() % 180) / 100.0f - 0.9f,
                              static_cast<float>(random() % 180) / 100.0f - 0.9f);
            const vec3 at = World::CellCentreAt(eye + vec3(static_cast<float>(random() % 9) - 4.0f,
                                                           -static_cast<float>(random() % 6),
                                                           static_cast<float>(random() % 9) - 4.0f)) +
                            jitter;
            if (s.server().world.GetBlockTypeAt(at) != AIR)
                s.server().localActions().breakBlock(BreakCommand{at});
            else
                s.server().localActions().placeBlock(PlaceCommand{at, 1, YELLOW_LAMP});
        }
    }
    const bool answered = s.until([&] {
        for (auto& g : s.guests)
            if (g->game().editsWaiting() > 0) return false;
        return true;
    });
    if (!answered)
        for (auto& g : s.guests)
            ADD_FAILURE() << "a guest waits for " << g->game().editsWaiting() << " answers; closed "
                          << g->link->closed() << " (" << g->link->closeText() << "), refused "
                          << s.server().refusedMessages();
    return answered;
}

// Whether every guest's copy comes to equal the server's world. The last edits' cells may still be
// on their way after their answers (another guest's, over a slow link), so it is awaited, within
// a deadline a busy machine keeps to.
bool SameAsServer(Session& s, double seconds = 10.0) {
    const uint64_t server = WorldCellsDigest(s.server().world);
    return s.until(
        [&] {
            for (auto& g : s.guests)
                if (WorldCellsDigest(g->game().world()) != server) return false;
            return true;
        },
        seconds);
}

TEST(ServerSession, InterleavedEditsOfSeveralPlayersLeaveEveryWorldEqualToTheServers) {
    Session s({}, {}, "host");
    GiveBlocks(s.server(), GameServer::kLocalPlayer);
    for (const char* name : {"ann", "bea", "cid"}) s.join(name);
    // One guest keeps meshes, as the game does: its edits rebuild them as it applies them.
    s.join("dot", std::nullopt, std::nullopt, ShortTimeouts(), true);
    ASSERT_TRUE(s.until([&] { return s.allSettled(); }));
    for (auto& g : s.guests) {
        ASSERT_TRUE(g->link->playing()) << g->link->closeText();
        GiveBlocks(s.server(), g->game().playerId());
    }
    ASSERT_TRUE(s.until([&] { return s.guests.back()->game().items().inventory.slots[0].id == STONE; }));

    ASSERT_TRUE(EditTogether(s, 30, 2929, true));
    EXPECT_TRUE(SameAsServer(s));
    for (auto& g : s.guests) {
        int accepted = 0;
        for (const GuestGame::EditAnswer& answer : g->game().takeEditAnswers()) accepted += answer.accepted;
        EXPECT_GT(accepted, 10);
        // Equal all along, not set right afterwards: no guest asked for a chunk again.
        EXPECT_EQ(g->game().chunksAskedAgain(), 0u);
        EXPECT_FALSE(g->link->closed());
    }
    EXPECT_GT(s.server().editsApplied(), 80u);
    EXPECT_EQ(s.server().refusedMessages(), 0u);
    // The changed chunks are what a new guest is sent, and its world comes out the same too.
    EXPECT_FALSE(s.server().changedChunks().empty());
    s.join("eve");
    ASSERT_TRUE(s.until([&] { return s.guests.back()->link->playing(); }));
    EXPECT_EQ(WorldCellsDigest(s.guests.back()->game().world()), WorldCellsDigest(s.server().world));
    // Everyone sees the others move, and everyone was told of each join.
    EXPECT_TRUE(s.until([&] { return s.guests.back()->game().others().size() == 5; }));

    // A copy that drifted (a cell changed behind the server's back) is set right by the digests.
    GuestGame& drifted = s.guests.front()->game();
    drifted.world().chunks[5].blocks[40 * 256 + 3].skyLight = 2;
    ASSERT_NE(WorldCellsDigest(drifted.world()), WorldCellsDigest(s.server().world));
    ASSERT_TRUE(s.until([&] { return WorldCellsDigest(drifted.world()) == WorldCellsDigest(s.server().world); }, 10.0));
    EXPECT_EQ(drifted.chunksAskedAgain(), 1u);
}

TEST(ServerSession, WhatAGuestMayNotDoIsRefusedAndTheWorldStaysAsItWas) {
    Session s;
    Guest& cheat = s.join("cheat");
    ASSERT_TRUE(s.until([&] { return cheat.link->playing(); }));
    const net::ClientId id = cheat.game().playerId();
    GameServer& server = s.server();
    const uint64_t before = WorldCellsDigest(server.world);
    std::mt19937 random(7);

    // Out of reach: a solid cell far below, beyond the break ray.
    const vec3 eye = cheat.game().body().eye();
    cheat.game().actions().breakBlock(BreakCommand{World::CellCentreAt(eye - vec3(0.0f, 30.0f, 0.0f))});
    // A placement of an item the player does not hold (its slots are empty).
    const std::optional<vec3> fill = CellToFill(cheat.game(), random);
    ASSERT_TRUE(fill);
    cheat.game().actions().placeBlock(PlaceCommand{*fill, 0, STONE});
    ASSERT_TRUE(s.until([&] { return cheat.game().editsWaiting() == 0; }));
    const std::vector<GuestGame::EditAnswer> answers = cheat.game().takeEditAnswers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].accepted);
    EXPECT_EQ(answers[0].refusal, net::EditRefusal::OutOfReach);
    EXPECT_FALSE(answers[1].accepted);
    EXPECT_EQ(answers[1].refusal, net::EditRefusal::NotHeld);
    // Slots out of range, and a click with no screen open: the encoder sends no such message, so
    // the server's own checks are asked directly.
    EXPECT_FALSE(server.handle(id, net::SelectSlot{9}, Now()));
    EXPECT_FALSE(server.handle(id, net::SlotClick{net::SlotArea::Hotbar, 3, 0, {}}, Now()));
    EXPECT_TRUE(server.handle(id, net::OpenScreen{net::ScreenKind::Inventory, {}}, Now()));
    EXPECT_FALSE(server.handle(id, net::SlotClick{net::SlotArea::FurnaceFuel, 0, 0, {1, 20, 1}}, Now()));
    // The Creative row in a world without the rule: nothing to take.
    EXPECT_FALSE(server.handle(id, net::SlotClick{net::SlotArea::CreativeBlock, 2, 0, {}}, Now()));
    EXPECT_EQ(server.itemsOf(id)->grab.id, -1);
    EXPECT_FALSE(server.handle(id, net::OpenScreen{net::ScreenKind::Furnace, {1, 20, 1}}, Now()));
    // Movement faster than the clock: ten seconds of frames in an instant.
    net::MoveCommands burst;
    burst.firstSequence = 100000;
    for (int i = 0; i < 10; ++i)
        burst.commands.push_back(net::MoveCommand{net::kMoveForward | net::kMoveSprint, 0, 0, 1.0f});
    const vec3 feet = server.bodyOf(id)->position;
    EXPECT_FALSE(server.handle(id, burst, Now()));
    const vec3 moved = server.bodyOf(id)->position - feet;
    EXPECT_LE(std::sqrt(moved.x * moved.x + moved.z * moved.z),
              PlayerMovement::kSprintSpeed * GameServer::kMaxMoveLead + 0.01f);
    EXPECT_GE(server.refusedMessages(), 8u);
    EXPECT_EQ(WorldCellsDigest(server.world), before);

    // A flood: far more messages than the rate limit lets through, and the flooder is put out.
    Guest& flooder = s.join("flooder");
    ASSERT_TRUE(s.until([&] { return flooder.link->playing(); }));
    for (int i = 0; i < 3000; ++i) flooder.link->link().send(net::ChatSend{"spam " + std::to_string(i)});
    flooder.link->link().flush();
    ASSERT_TRUE(s.until([&] { return flooder.link->closed(); }));
    EXPECT_EQ(flooder.link->closeCause(), net::CloseCause::Disconnected);
    EXPECT_FALSE(flooder.link->closeText().empty());
    EXPECT_EQ(server.players().size(), 1u);  // only the first guest is left
    EXPECT_EQ(WorldCellsDigest(server.world), before);
    bool told = false;
    for (const std::string& line : s.link().takeLog()) told = told || line.find("flooder left") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST(ServerSession, JoinsAreRefusedInWords) {
    net::ServerConfig config;
    net::JoinKey key;
    std::string error;
    ASSERT_TRUE(net::makeJoinKey("sesame", net::KeyLimits::smallest(), key, error)) << error;
    config.joinKey = key;
    ServerOptions options;
    options.maxPlayers = 2;
    config.maxPlayers = 2;
    Session s(config, options);
    Guest& wrong = s.join("alice", std::string("open up"));
    Guest& alice = s.join("alice", std::string("sesame"));
    ASSERT_TRUE(s.until([&] { return wrong.link->closed() && alice.link->playing(); }));
    EXPECT_EQ(wrong.link->closeText(), "Wrong password");
    // One at a time: a guest still joining counts toward a full server.
    Guest& twin = s.join("ALICE", std::string("sesame"));
    ASSERT_TRUE(s.until([&] { return twin.link->closed(); }));
    EXPECT_EQ(twin.link->closeText(), "Name already in use");
    Guest& bob = s.join("bob", std::string("sesame"));
    ASSERT_TRUE(s.until([&] { return bob.link->playing(); })) << bob.link->closeText();
    Guest& carol = s.join("carol", std::string("sesame"));
    ASSERT_TRUE(s.until([&] { return carol.link->closed(); }));
    EXPECT_EQ(carol.link->closeText(), "Server full");
    EXPECT_EQ(s.server().players().size(), 2u);
    int refusals = 0;
    for (const std::string& line : s.link().takeLog()) refusals += line.rfind("Refused", 0) == 0;
    EXPECT_EQ(refusals, 3);
}

TEST(ServerSession, AGuestKilledWithoutAGoodbyeIsRemovedAndKeptAndComesBackWhereItWas) {
    ScratchFolder worlds;
    Session s;
    std::unique_ptr<SavedGame> saved = SavedGame::ForNewWorld(s.server().world, s.server().type, s.server().seed,
                                                              worlds.path(), 1765700000);
    // A guest of raw bytes, which can die without a word.
    auto owned = std::make_unique<net::test::RawGuest>(s.port());
    net::test::RawGuest& ghost = *owned;
    s.hooks.push_back([&] { ghost.service(); });
    ASSERT_TRUE(s.until([&] { return ghost.connected; }));
    ghost.send(net::Hello{net::thisBuildVersion(), "ghost"});
    ASSERT_TRUE(s.until([&] { return ghost.last<net::WorldReady>() != nullptr; }));
    const net::ClientId id = ghost.last<net::JoinAccepted>()->playerId;
    GiveBlocks(s.server(), id);
    ghost.send(net::MoveCommands{1, {net::MoveCommand{net::kMoveForward, 90.0f, 0.0f, 0.5f}}});
    ASSERT_TRUE(s.until([&] { return s.server().bodyOf(id)->position.z > 3.0f; }));
    const PlayerState where = *s.server().bodyOf(id);

    ghost.kill();
    const double killed = Now();
    ASSERT_TRUE(s.until([&] { return s.server().players().empty(); }, 10.0));
    EXPECT_LT(Now() - killed, 10.0);
    EXPECT_EQ(s.link().takeLeft(), 1);
    ASSERT_TRUE(saved->SaveAndWait(s.server().world, s.server().saveContents(), 1765700100));
    const std::string folder = saved->folder();
    saved.reset();
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> players;
    ASSERT_TRUE(store->ReadPlayers(players));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].first, "ghost");
    PlayerRecord body;
    InventoryRecord items;
    RecordIssues issues;
    ASSERT_TRUE(DecodeNamedPlayer(players[0].second, WorldBounds::OfSize(kWorldSize), body, items, issues));
    EXPECT_EQ(body.position, where.position);
    EXPECT_EQ(items.slots[4].id, FURNACE);
    store.reset();

    // Back under the same name (another case), it stands where it was with what it carried.
    Guest& back = s.join("Ghost");
    ASSERT_TRUE(s.until([&] { return back.link->playing(); }));
    EXPECT_EQ(back.game().accepted().player.position, where.position);
    EXPECT_EQ(back.game().items().inventory.slots[4].id, FURNACE);
    EXPECT_EQ(back.game().items().inventory.slots[4].count, 64);
}

TEST(ServerSession, AStoppedServersSavedWorldLoadsWithEveryAppliedEdit) {
    ScratchFolder worlds;
    std::string folder;
    uint64_t played = 0;
    {
        Session s;
        std::unique_ptr<SavedGame> saved = SavedGame::ForNewWorld(s.server().world, s.server().type, s.server().seed,
                                                                  worlds.path(), 1765700000);
        for (const char* name : {"ann", "bea"}) s.join(name);
        ASSERT_TRUE(s.until([&] { return s.allSettled(); }));
        for (auto& g : s.guests) GiveBlocks(s.server(), g->game().playerId());
        s.until([] { return false; }, 0.2);
        ASSERT_TRUE(EditTogether(s, 20, 77, false));
        EXPECT_GT(s.server().editsApplied(), 10u);
        s.stopServer();
        for (auto& g : s.guests) {
            ASSERT_TRUE(s.until([&] { return g->link->closed(); }));
            EXPECT_EQ(g->link->closeText(), "The server is stopping");
        }
        ASSERT_TRUE(saved->SaveAndWait(s.server().world, s.server().saveContents(), 1765700100));
        folder = saved->folder();
        played = WorldCellsDigest(s.server().world);
    }
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    std::shared_ptr<SavedChunks> chunks = ReadSavedChunks(*store, info.size * info.size, 1);
    ASSERT_TRUE(chunks->report.problems.empty());
    World loaded(info.size);
    CreationOptions options;
    options.meshes = false;
    options.threads = 1;
    options.overlay = [chunks] { return SavedChunksOverlay(chunks); };
    ASSERT_TRUE(
        CreateWorld(loaded, static_cast<ChunkType>(info.type), static_cast<unsigned>(info.seed), info.seed, options));
    EXPECT_EQ(WorldCellsDigest(loaded), played);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> players;
    ASSERT_TRUE(store->ReadPlayers(players));
    EXPECT_EQ(players.size(), 2u);
}

TEST(ServerSession, OverALossyLinkEveryEditArrivesInOrderAndTheWorldsEndEqual) {
    net::ServerConfig config;
    config.timeouts = ShortTimeouts();
    // As long as a dropped guest may take to go: 10 % loss in a test process starved of CPU by its
    // neighbours (ENet resends later as the round trip it measures swells) must not look like one.
    config.timeouts.peerTimeoutMs = 10000;
    Session s(config);
    net::test::LossyRelay relay(s.port(), 0.10, 100, 20, 424242u);
    s.hooks.push_back([&] { relay.pump(); });
    for (const char* name : {"far", "away"}) s.join(name, std::nullopt, relay.port(), config.timeouts);
    ASSERT_TRUE(s.until([&] { return s.allSettled(); }, 20.0));
    for (auto& g : s.guests) {
        ASSERT_TRUE(g->link->playing()) << g->link->closeText();
        GiveBlocks(s.server(), g->game().playerId());
    }
    ASSERT_TRUE(s.until([&] { return s.guests[1]->game().items().inventory.slots[0].id == STONE; }, 10.0));
    std::vector<int> sent;
    ASSERT_TRUE(EditTogether(s, 15, 31, false, &sent));
    EXPECT_TRUE(SameAsServer(s));
    for (size_t k = 0; k < s.guests.size(); ++k) {
        Guest* g = s.guests[k].get();
        // Every one answered, in the order they were sent.
        std::vector<uint32_t> order;
        for (const GuestGame::EditAnswer& answer : g->game().takeEditAnswers()) order.push_back(answer.sequence);
        EXPECT_EQ(order.size(), static_cast<size_t>(sent[k]));
        EXPECT_GT(sent[k], 10);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_EQ(WorldCellsDigest(g->game().world()), WorldCellsDigest(s.server().world));
        EXPECT_FALSE(g->link->closed());
    }
    EXPECT_GT(relay.dropped, 0u);
}

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

// A cell a sapling may be planted in, a few cells from `feet` along x.
std::optional<vec3> PlantingCell(const World& world, vec3 feet) {
    for (float dx = 8.0f; dx <= 20.0f; dx += 2.0f)
        for (float y = 2.0f * WorldUnits::kTopLayerF - 1.0f; y > 1.0f; y -= 2.0f) {
            const vec3 cell = World::CellCentreAt(vec3(feet.x + dx, y, feet.z));
            if (world.GetBlockTypeAt(cell) == AIR) continue;
            const vec3 above = cell + vec3(0.0f, 2.0f, 0.0f);
            if (CanPlantAt(world, above)) return above;
            break;
        }
    return std::nullopt;
}

}  // namespace

TEST(ServerSession, APlantedSaplingReachesEveryGuestThoseWhoJoinLaterTooAndItsTreeAsWell) {
    Session s({}, {}, "host");
    Guest& early = s.join("early");
    ASSERT_TRUE(s.until([&] { return early.link->playing(); }));
    GameServer& server = s.server();
    server.localItems().inventory.slots[0] = UserInventorySlot{TREE_SAPLING, 4};
    const std::optional<vec3> cell = PlantingCell(server.world, server.localBody().position);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(server.localActions().placeBlock(PlaceCommand{*cell, 0, TREE_SAPLING, true}));
    ASSERT_TRUE(s.until([&] { return early.game().world().GetBlockTypeAt(*cell) == SAPLING; }));

    // A guest who joins now is sent the sapling's chunk among the changed ones, and takes it.
    Guest& late = s.join("late");
    ASSERT_TRUE(s.until([&] { return late.link->playing(); }));
    EXPECT_EQ(late.game().world().GetBlockTypeAt(*cell), SAPLING);
    EXPECT_TRUE(SameAsServer(s));

    server.saplings.restore(*cell, 0.1f);  // due at once
    ASSERT_TRUE(s.until([&] { return server.world.GetBlockTypeAt(*cell) == LOG; }));
    EXPECT_TRUE(SameAsServer(s));
    EXPECT_EQ(early.game().world().GetBlockTypeAt(*cell), LOG);
    EXPECT_EQ(late.game().chunksAskedAgain(), 0u);
}

}  // namespace sessiontest

namespace sessiontest {

TEST(ServerSession, ACreativeWorldsRulesReachItsGuestsAndItsRowGivesEveryBlockKind) {
    Session s;
    s.server().rules = WorldRules::Comfort(true);
    Guest& guest = s.join("builder");
    ASSERT_TRUE(s.until([&] { return guest.link->playing(); }));
    EXPECT_EQ(guest.game().rules(), WorldRules::Comfort(true));
    const net::ClientId id = guest.game().playerId();
    GameServer& server = s.server();
    ASSERT_TRUE(server.handle(id, net::OpenScreen{net::ScreenKind::Inventory, {}}, Now()));
    // The right button takes one of the kind onto the pointer; a cell past the row is refused.
    EXPECT_TRUE(server.handle(id, net::SlotClick{net::SlotArea::CreativeBlock, STONE - GRASS, 1, {}}, Now()));
    EXPECT_EQ(server.itemsOf(id)->grab.id, STONE);
    EXPECT_EQ(server.itemsOf(id)->grab.count, 1);
    EXPECT_FALSE(server.handle(id, net::SlotClick{net::SlotArea::CreativeBlock, kCreativeBlocks, 0, {}}, Now()));
    EXPECT_EQ(server.refusedMessages(), 1u);
}

}  // namespace sessiontest
