// A game of one's own opened to a guest: the host plays through the same frame as alone (its
// commands applied at once by the world's authority), the guest joins over the loopback, and each
// sees the other's edits; both worlds end equal, cells and light. Closing the host tells the guest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "engine/input.h"
#include "game/frame_rules.h"
#include "game/game_session.h"
#include "gameplay/flat_world.h"
#include "session/guest_link.h"
#include "world/block.h"
#include "world/chunk_digest.h"

namespace {
constexpr float kGroundY = 50.0f;  // the flat world's grass top
const vec3 kUnderFoot(1.0f, 49.0f, 1.0f);

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

net::Timeouts shortTimeouts() {
    net::Timeouts t;
    t.peerTimeoutMs = 1000;
    t.pingIntervalMs = 100;
    t.helloTimeoutMs = 1000;
    t.joinTimeoutMs = 3000;
    return t;
}

class HostedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32_Keys::releaseAll();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, false);
        Win32_Mouse::getMouseDelta();
        UserInventoryHandler::resetMouseState();
        DeltaTime::setDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        DeltaTime::clearOverride();
    }

    // One pass of the loop as the game runs it, and one round of the guest's.
    void pass(bool create = false) {
        if (GameSession* s = rules.session()) s->receive(now());
        rules.cursorRule(true);
        rules.runActiveStage(true, [create]() -> std::unique_ptr<GameSession> {
            if (!create) return nullptr;
            return std::make_unique<GameSession>(makeFlatWorld(), 0, CHUNK_FLAT, nullptr, "host");
        });
        rules.endPass(true);
        if (GameSession* s = rules.session()) s->send(now());
        if (guest) {
            guest->service(now());
            if (guest->playing()) {
                // A guest's frame is as long as it really took: the server takes no more.
                const double t = now();
                MoveCommand still;
                still.seconds = static_cast<float>(std::min(0.05, t - guestFrame));
                guestFrame = t;
                guest->game().actions().beginMove(still);
                guest->game().actions().finishMove(still);
                guest->game().step(t, still.seconds);
            }
            guest->send();
        }
    }
    bool passUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const double end = now() + seconds;
        for (int i = 0; i < 100000 && now() < end; ++i) {
            if (done()) return true;
            pass();
        }
        return done();
    }

    FrameRules rules{nullptr};
    std::unique_ptr<GuestLink> guest;
    double guestFrame = now();
};

TEST_F(HostedGameTest, TheHostAndAGuestSeeEachOthersEditsAndEndWithOneWorld) {
    pass(true);
    GameSession& host = *rules.session();
    host.player.SetPosition(vec3(1.0f, kGroundY + 0.01f, 1.0f));
    host.body.verticalSpeed = 0.0f;
    host.server->setSpawn(vec3(9.0f, kGroundY + 0.01f, 9.0f));
    net::ServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.port = 0;
    config.timeouts = shortTimeouts();
    std::string error;
    ASSERT_TRUE(host.startHosting(config, error)) << error;
    EXPECT_TRUE(host.hosting());

    net::ClientConfig join;
    join.server = {"127.0.0.1", host.hostLink()->port()};
    join.name = "guest";
    join.timeouts = shortTimeouts();
    GuestGame::Options options;
    options.meshes = false;
    options.threads = 1;
    guest = GuestLink::connect(join, options, error);
    ASSERT_TRUE(guest) << error;
    ASSERT_TRUE(passUntil([&] { return guest->playing() && host.body.onGround; }));

    // The host digs the block under its feet with the mouse, as alone.
    host.player.getCamera().setYawPitch(0.0f, -89.0f);
    pass();
    Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, true);
    pass();
    Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
    EXPECT_EQ(host.world.GetBlockTypeAt(kUnderFoot), AIR);
    ASSERT_TRUE(passUntil([&] { return guest->game().world().GetBlockTypeAt(kUnderFoot) == AIR; }));
    // The host is nearest: the server gives it the item, and the host hears it as alone.
    ASSERT_TRUE(passUntil([&] { return host.inventory.slots[0].id == GRASS; }));

    // The guest builds a lamp beside itself; the host's world has it.
    host.server->itemsOf(guest->game().playerId())->inventory.slots[0] = UserInventorySlot{YELLOW_LAMP, 3};
    ASSERT_TRUE(passUntil([&] { return guest->game().items().inventory.slots[0].id == YELLOW_LAMP; }));
    const vec3 lamp(13.0f, 51.0f, 9.0f);
    guest->game().actions().placeBlock(PlaceCommand{lamp, 0, YELLOW_LAMP});
    ASSERT_TRUE(passUntil([&] { return host.world.GetBlockTypeAt(lamp) == YELLOW_LAMP; }));
    passUntil([] { return false; }, 0.3);
    EXPECT_EQ(WorldCellsDigest(guest->game().world()), WorldCellsDigest(host.world));
    const PlayerItems* items = host.server->itemsOf(guest->game().playerId());
    ASSERT_NE(items, nullptr) << "the guest is gone: " << guest->closeText();
    EXPECT_EQ(items->inventory.slots[0].count, 2);

    // Closing the world to guests tells them; the host plays on alone.
    host.stopHosting();
    ASSERT_TRUE(passUntil([&] { return guest->closed(); }));
    EXPECT_EQ(guest->closeText(), "Connection lost: the host closed the world");
    EXPECT_FALSE(host.hosting());
    pass();
}

}  // namespace
