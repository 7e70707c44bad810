// Playing together over the game's own sessions (game/session_multiplayer.h), as the menus and the
// HUD drive it: a game of one's own opened to others and found by the network's discovery, a join
// through its stages to a guest's game, the players with their roles, chat and moves as events both
// ways, a wrong password asked again, a name in use refused in words, a kick and the host's end told
// to the guest as Closed, and a guest's leave told to the host. Two games in one process, over the
// loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "engine/input.h"
#include "game/game_session.h"
#include "game/session_multiplayer.h"
#include "gameplay/flat_world.h"
#include "net/discovery.h"

namespace {
constexpr float kGroundY = 50.0f;  // the flat world's grass top

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

SessionMultiplayer::Options testOptions() {
    SessionMultiplayer::Options o;
    o.discoveryPort = 0;  // any free port: tests on one machine must not share one
    o.bindAddress = "127.0.0.1";
    o.timeouts.peerTimeoutMs = 1000;
    o.timeouts.pingIntervalMs = 100;
    o.timeouts.helloTimeoutMs = 1000;
    o.timeouts.joinTimeoutMs = 3000;
    o.guest.meshes = false;
    o.guest.threads = 1;
    o.keyLimits = net::KeyLimits::smallest();
    return o;
}

bool has(const std::vector<MultiplayerEvent>& events, MultiplayerEvent::Kind kind, const std::string& name = "",
         const std::string& text = "") {
    return std::any_of(events.begin(), events.end(), [&](const MultiplayerEvent& e) {
        return e.kind == kind && (name.empty() || e.name == name) && (text.empty() || e.text == text);
    });
}

class SessionMultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeltaTime::setDelta(1.0f / 60.0f);
        host = std::make_unique<GameSession>(makeFlatWorld(), 0, CHUNK_FLAT, nullptr);
        host->player.SetPosition(vec3(1.0f, kGroundY + 0.01f, 1.0f));
        host->server->setSpawn(vec3(9.0f, kGroundY + 0.01f, 9.0f));
    }
    void TearDown() override { DeltaTime::clearOverride(); }

    // One pass of each game's loop: the network in, the world's time, the network out.
    void pass() {
        const double t = now();
        for (GameSession* s : {host.get(), guest.get()}) {
            if (s == nullptr) continue;
            s->receive(t);
            s->stepWorld(t, 1.0f / 60.0f);
            s->send(t);
        }
        hostSide.service(t);
        guestSide.service(t);
        for (auto& e : hostSide.takeEvents()) hostEvents.push_back(e);
        for (auto& e : guestSide.takeEvents()) guestEvents.push_back(e);
    }
    bool passUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const double end = now() + seconds;
        for (int i = 0; i < 100000 && now() < end; ++i) {
            if (done()) return true;
            pass();
        }
        return done();
    }
    uint16_t openHost(const std::string& password = "") {
        HostOptions options;
        options.port = 0;
        options.password = password;
        options.maxPlayers = 4;
        options.hostName = "alice";
        std::string error;
        EXPECT_TRUE(hostSide.startHosting(options, error)) << error;
        return host->hostingPort();
    }
    // Joins as `name` and takes the guest's game once it is ready.
    void joinAs(const std::string& name, uint16_t port) {
        guestSide.join(JoinRequest{{"127.0.0.1", port}, name});
        ASSERT_TRUE(passUntil([&] { return guestSide.joinStatus().stage == JoinStatus::Stage::Ready; }))
            << guestSide.joinStatus().message;
        guest = guestSide.takeGuestSession(nullptr);
        ASSERT_TRUE(guest);
    }

    std::unique_ptr<GameSession> host;
    std::unique_ptr<GameSession> guest;
    SessionMultiplayer hostSide{[this] { return host.get(); }, testOptions()};
    SessionMultiplayer guestSide{[this] { return guest.get(); }, testOptions()};
    std::vector<MultiplayerEvent> hostEvents, guestEvents;
};

TEST_F(SessionMultiplayerTest, AHostedGameIsFoundJoinedAndSharedBothWays) {
    EXPECT_EQ(hostSide.role(), Multiplayer::Role::Alone);
    EXPECT_TRUE(hostSide.players().empty());
    const uint16_t port = openHost();
    ASSERT_NE(port, 0);
    EXPECT_EQ(hostSide.role(), Multiplayer::Role::Hosting);
    EXPECT_EQ(hostSide.hostAddress(), net::lanAddress() + ":" + std::to_string(port));

    // The network's discovery lists the world with the host's name.
    ASSERT_NE(hostSide.listedOn(), 0);
    std::string error;
    net::LanBrowser::Options browse;
    browse.targets.push_back({"127.0.0.1", hostSide.listedOn()});
    std::unique_ptr<net::LanBrowser> browser = net::LanBrowser::open(browse, now(), error);
    ASSERT_TRUE(browser) << error;
    ASSERT_TRUE(passUntil([&] {
        browser->poll(now());
        return !browser->worlds().empty();
    }));
    const net::LanAnnouncement& found = browser->worlds()[0].announcement;
    EXPECT_EQ(found.hostName, "alice");
    EXPECT_EQ(found.joinPort, port);
    EXPECT_EQ(found.players, 1);
    EXPECT_EQ(found.maxPlayers, 4);
    EXPECT_FALSE(found.password);

    // The join goes through its stages to a guest's game.
    guestSide.join(JoinRequest{{"127.0.0.1", port}, "bob"});
    EXPECT_EQ(guestSide.role(), Multiplayer::Role::Joining);
    ASSERT_TRUE(passUntil([&] { return guestSide.joinStatus().stage == JoinStatus::Stage::Ready; }))
        << guestSide.joinStatus().message;
    guest = guestSide.takeGuestSession(nullptr);
    ASSERT_TRUE(guest);
    EXPECT_EQ(guestSide.takeGuestSession(nullptr), nullptr) << "a join is taken once";
    EXPECT_EQ(guestSide.role(), Multiplayer::Role::Guest);
    EXPECT_EQ(guestSide.joinStatus().stage, JoinStatus::Stage::Idle);
    ASSERT_TRUE(passUntil([&] { return has(hostEvents, MultiplayerEvent::Kind::Joined, "bob"); }));
    ASSERT_TRUE(passUntil([&] { return has(guestEvents, MultiplayerEvent::Kind::Joined, "alice"); }));
    EXPECT_TRUE(hostSide.othersConnected());
    EXPECT_TRUE(guestSide.othersConnected());

    // Everyone, this player marked, the host first.
    for (Multiplayer* side : {static_cast<Multiplayer*>(&hostSide), static_cast<Multiplayer*>(&guestSide)}) {
        const std::vector<SharedPlayer> players = side->players();
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[0].name, "alice");
        EXPECT_TRUE(players[0].host);
        EXPECT_EQ(players[1].name, "bob");
        EXPECT_FALSE(players[1].host);
        EXPECT_EQ(players[0].self, side == &hostSide);
        EXPECT_EQ(players[1].self, side == &guestSide);
    }

    // Chat both ways, each player's own line coming back too.
    guestSide.sendChat("hello");
    hostSide.sendChat("hi bob");
    ASSERT_TRUE(passUntil([&] {
        return has(hostEvents, MultiplayerEvent::Kind::Chat, "bob", "hello") &&
               has(hostEvents, MultiplayerEvent::Kind::Chat, "alice", "hi bob") &&
               has(guestEvents, MultiplayerEvent::Kind::Chat, "alice", "hi bob") &&
               has(guestEvents, MultiplayerEvent::Kind::Chat, "bob", "hello");
    }));

    // The host moves: the guest hears where, on the server's clock; its own moves it never hears.
    guestEvents.clear();
    host->body.position = vec3(5.0f, kGroundY + 0.01f, 3.0f);
    ASSERT_TRUE(passUntil([&] {
        return std::any_of(guestEvents.begin(), guestEvents.end(), [&](const MultiplayerEvent& e) {
            return e.kind == MultiplayerEvent::Kind::Moved && e.id == GameServer::kLocalPlayer &&
                   e.move.position.x == 5.0f && e.move.position.z == 3.0f && e.move.serverSeconds > 0.0;
        });
    }));
    for (const MultiplayerEvent& e : guestEvents)
        if (e.kind == MultiplayerEvent::Kind::Moved) {
            EXPECT_NE(e.id, guest->selfId());
        }
    for (const MultiplayerEvent& e : hostEvents)
        if (e.kind == MultiplayerEvent::Kind::Moved) {
            EXPECT_NE(e.id, GameServer::kLocalPlayer) << "the host's own";
        }

    // The guest leaves: the host hears it, without a reason (a goodbye), and is alone again.
    guestSide.leave();
    EXPECT_EQ(guestSide.role(), Multiplayer::Role::Alone);
    EXPECT_TRUE(guestSide.players().empty());
    ASSERT_TRUE(passUntil([&] { return has(hostEvents, MultiplayerEvent::Kind::Left, "bob"); }));
    for (const MultiplayerEvent& e : hostEvents)
        if (e.kind == MultiplayerEvent::Kind::Left) {
            EXPECT_EQ(e.text, "");
        }
    EXPECT_FALSE(hostSide.othersConnected());
    EXPECT_FALSE(has(guestEvents, MultiplayerEvent::Kind::Closed)) << "a guest that left is told nothing";
    hostSide.stopHosting();
    EXPECT_EQ(hostSide.role(), Multiplayer::Role::Alone);
    EXPECT_EQ(hostSide.listedOn(), 0);
}

TEST_F(SessionMultiplayerTest, AWrongPasswordIsAskedAgainAndARightOneLetsIn) {
    const uint16_t port = openHost("secret");
    guestSide.join(JoinRequest{{"127.0.0.1", port}, "bob"});
    ASSERT_TRUE(passUntil([&] { return guestSide.joinStatus().stage == JoinStatus::Stage::Password; }));
    EXPECT_EQ(guestSide.joinStatus().message, "");
    guestSide.answerPassword("guess");
    ASSERT_TRUE(passUntil([&] {
        const JoinStatus s = guestSide.joinStatus();
        return s.stage == JoinStatus::Stage::Password && s.message == "Wrong password";
    }));
    guestSide.answerPassword("secret");
    ASSERT_TRUE(passUntil([&] { return guestSide.joinStatus().stage == JoinStatus::Stage::Ready; }))
        << guestSide.joinStatus().message;
    guest = guestSide.takeGuestSession(nullptr);
    ASSERT_TRUE(guest);
}

TEST_F(SessionMultiplayerTest, ANameInUseIsRefusedInWordsAndCancelForgetsIt) {
    const uint16_t port = openHost();
    guestSide.join(JoinRequest{{"127.0.0.1", port}, "ALICE"});
    ASSERT_TRUE(passUntil([&] { return guestSide.joinStatus().stage == JoinStatus::Stage::Failed; }));
    EXPECT_EQ(guestSide.joinStatus().message, "Name already in use");
    EXPECT_EQ(guestSide.role(), Multiplayer::Role::Alone);
    guestSide.cancelJoin();
    EXPECT_EQ(guestSide.joinStatus().stage, JoinStatus::Stage::Idle);
    // Hosting is for a game of one's own that is not open yet.
    HostOptions again;
    std::string error;
    EXPECT_FALSE(hostSide.startHosting(again, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SessionMultiplayerTest, AKickAndTheHostsEndAreToldToTheGuestOnce) {
    const uint16_t port = openHost();
    joinAs("bob", port);
    ASSERT_TRUE(passUntil([&] { return hostSide.players().size() == 2; }));
    ASSERT_TRUE(hostSide.kick(hostSide.players()[1].id, "Too noisy"));
    ASSERT_TRUE(passUntil([&] { return has(guestEvents, MultiplayerEvent::Kind::Closed); }));
    const auto closed = std::count_if(guestEvents.begin(), guestEvents.end(), [](const MultiplayerEvent& e) {
        return e.kind == MultiplayerEvent::Kind::Closed;
    });
    EXPECT_EQ(closed, 1);
    for (const MultiplayerEvent& e : guestEvents)
        if (e.kind == MultiplayerEvent::Kind::Closed) {
            EXPECT_NE(e.text.find("Too noisy"), std::string::npos) << e.text;
        }
    EXPECT_EQ(guestSide.role(), Multiplayer::Role::Alone);
    ASSERT_TRUE(passUntil([&] { return has(hostEvents, MultiplayerEvent::Kind::Left, "bob"); }));

    // Again, and this time the host stops: the guest hears it.
    guest.reset();
    guestEvents.clear();
    joinAs("bob", port);
    ASSERT_TRUE(passUntil([&] { return hostSide.othersConnected(); }));
    hostSide.stopHosting();
    ASSERT_TRUE(passUntil([&] { return has(guestEvents, MultiplayerEvent::Kind::Closed); }));
    EXPECT_EQ(guestEvents.back().text, "Connection lost: the host closed the world");
    EXPECT_FALSE(hostSide.othersConnected());
}

}  // namespace
