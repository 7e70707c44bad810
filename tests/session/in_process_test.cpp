// The server and a guest's copy with no transport between them: every message handed over in the
// order the server queued it. The chunk digests are made a few chunks a step and sent once a
// message's worth is made; an edit in between must not make the guest's world look drifted.
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/flat_world.h"
#include "session/game_server.h"
#include "session/guest_game.h"
#include "world/block.h"
#include "world/chunk_digest.h"

namespace {

constexpr net::ClientId kGuest = 7;
constexpr float kGroundY = 50.0f;  // the flat world's grass top

// Hands the guest what the server queued for it, in order.
void Deliver(GameServer& server, GuestGame& guest, double now) {
    for (GameServer::Outgoing& out : server.takeOutgoing()) {
        const bool forGuest = out.to == kGuest || (out.to == 0 && out.except != kGuest);
        if (forGuest) guest.receive(out.message, now);
    }
}

TEST(ServerInProcess, DigestsMadeBeforeAnEditArriveBeforeItAndFindTheGuestEqual) {
    ServerOptions options;
    options.spawn = vec3(9.0f, kGroundY + 0.01f, 9.0f);
    options.digestSeconds = 2.0;
    options.digestsPerMessage = 4;  // the world's 4 chunks: one message every 2 s, a chunk each 0.5 s
    GameServer server(makeFlatWorld(), 0, CHUNK_FLAT, "in process", options);
    server.addLocalPlayer("host");
    server.localBody().position = vec3(1.0f, kGroundY + 0.01f, 1.0f);

    GuestGame::Options guestOptions;
    guestOptions.meshes = false;
    guestOptions.threads = 1;
    GuestGame guest(guestOptions);
    double now = 100.0;
    const GameServer::JoinResult join = server.join(kGuest, "guest", now);
    ASSERT_TRUE(join.accepted) << join.text;
    guest.joined(join.answer, now);
    Deliver(server, guest, now);
    ASSERT_TRUE(guest.playing());

    // The host digs a block of each chunk, one a second, while the digests are being made.
    const vec3 cells[] = {vec3(1.0f, 49.0f, 1.0f), vec3(-1.0f, 49.0f, 1.0f), vec3(1.0f, 49.0f, -1.0f),
                          vec3(-1.0f, 49.0f, -1.0f)};
    int dug = 0;
    for (int step = 0; step < 200; ++step) {
        now += 0.05;
        server.step(now, 0.05f);
        if (step % 20 == 10 && dug < 4) {
            ASSERT_TRUE(server.localActions().breakBlock(BreakCommand{cells[dug]}));
            ASSERT_EQ(server.world.GetBlockTypeAt(cells[dug]), AIR);
            ++dug;
        }
        Deliver(server, guest, now);
        guest.takeOutgoing();
    }
    EXPECT_EQ(dug, 4);
    for (const vec3& cell : cells) EXPECT_EQ(guest.world().GetBlockTypeAt(cell), AIR);
    EXPECT_EQ(WorldCellsDigest(guest.world()), WorldCellsDigest(server.world));
    EXPECT_EQ(guest.chunksAskedAgain(), 0u) << "a digest made before an edit was compared after it";
}

}  // namespace
