#pragma once
// A server and its guests in one test process: a GameServer behind a ServerHost on 127.0.0.1 at a
// free port (or a lossy relay in front of it), headless guests with their own copies of the world,
// driven by one bounded loop.
// Contract:
//  - The world is small and real (default terrain, 4 x 4 chunks, seed 29) and keeps no meshes;
//    guests start on the ground beside the world's centre.
//  - pump() runs one round: the server receives, steps and sends; each guest receives, moves by the
//    time since its last round (at most 50 ms) and sends. until() pumps until its condition holds,
//    for at most `seconds` and 100,000 rounds.
//  - A guest's scripted edits pick cells near its own eye in its own copy of the world.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/join_key.h"
#include "session/game_server.h"
#include "session/guest_link.h"
#include "session/protocol_forms.h"
#include "session/server_link.h"
#include "world/chunk_digest.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace sessiontest {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline net::Timeouts ShortTimeouts() {
    net::Timeouts t;
    t.peerTimeoutMs = 1000;
    t.pingIntervalMs = 100;
    t.helloTimeoutMs = 1000;
    t.joinTimeoutMs = 3000;
    return t;
}

constexpr int kWorldSize = 4;
constexpr int64_t kSeed = 29;

inline World HeadlessWorld() {
    World world(kWorldSize);
    CreationOptions options;
    options.meshes = false;
    options.threads = 1;
    CreateWorld(world, CHUNK_DEFAULT, static_cast<unsigned>(kSeed), kSeed, options);
    return world;
}

// The feet's height on the top solid cell of the column at (x, z).
inline float GroundAt(const World& world, float x, float z) {
    for (int layer = 63; layer >= 0; --layer)
        if (world.GetBlockTypeAt(vec3(x, layer * 2.0f + 1.0f, z)) != AIR) return layer * 2.0f + 2.01f;
    return 130.0f;
}

struct Guest {
    std::unique_ptr<GuestLink> link;
    double lastRound = 0.0;
    uint32_t walked = 0;
    GuestGame& game() { return link->game(); }
};

class Session {
public:
    // With a host name, the server has a local player of that name (the host in its window).
    explicit Session(net::ServerConfig config = {}, ServerOptions options = {}, const std::string& hostName = "")
        : server_(HeadlessWorld(), kSeed, CHUNK_DEFAULT, "Test world", WithSpawn(options)) {
        if (!hostName.empty()) {
            server_.addLocalPlayer(hostName);
            server_.localBody().position = WithSpawn(options).spawn;
        }
        config.bindAddress = "127.0.0.1";
        config.port = 0;
        if (config.timeouts.peerTimeoutMs == net::Timeouts{}.peerTimeoutMs) config.timeouts = ShortTimeouts();
        Result<std::unique_ptr<ServerLink>> opened = ServerLink::open(server_, config);
        if (!opened.ok()) throw std::runtime_error(opened.message());
        link_ = std::move(opened).value();
    }

    GameServer& server() { return server_; }
    ServerLink& link() { return *link_; }
    uint16_t port() const { return link_->port(); }

    Guest& join(const std::string& name, std::optional<std::string> password = std::nullopt,
                std::optional<uint16_t> via = std::nullopt, net::Timeouts timeouts = ShortTimeouts(),
                bool meshes = false) {
        net::ClientConfig config;
        config.server = {"127.0.0.1", via.value_or(port())};
        config.name = name;
        config.password = std::move(password);
        config.timeouts = timeouts;
        config.connectTimeoutMs = 3000;
        GuestGame::Options options;
        options.meshes = meshes;
        options.threads = 1;
        std::string error;
        auto guest = std::make_unique<Guest>();
        guest->link = GuestLink::connect(config, options, error);
        if (!guest->link) throw std::runtime_error(error);
        guest->lastRound = Now();
        guests.push_back(std::move(guest));
        return *guests.back();
    }

    void pump() {
        const double now = Now();
        if (link_) {
            link_->receive(now, 1);
            server_.step(now, static_cast<float>(std::min(0.05, now - (lastStep_ < 0 ? now : lastStep_))));
            lastStep_ = now;
            link_->send(now);
        }
        for (auto& g : guests) {
            g->link->service(now);
            if (g->link->playing()) {
                const float dt = static_cast<float>(std::min(0.05, now - g->lastRound));
                g->lastRound = now;
                MoveCommand move;
                move.seconds = dt;
                // Walking a little, a few frames in every hundred, so that the bodies move and are told.
                move.forward = (g->walked++ % 100) < 3;
                move.yawDegrees = static_cast<float>(g->walked % 360);
                PlayerActions& actions = g->game().actions();
                actions.beginMove(move);
                actions.finishMove(move);
                g->game().step(now, dt);
            }
            g->link->send();
        }
        for (auto& hook : hooks) hook();
    }

    bool until(const std::function<bool()>& done, double seconds = 10.0) {
        const double end = Now() + seconds;
        for (int round = 0; round < 100000; ++round) {
            if (done()) return true;
            if (Now() > end) return false;
            pump();
        }
        return done();
    }

    // Every guest playing, or closed.
    bool allSettled() {
        for (auto& g : guests)
            if (!g->link->playing() && !g->link->closed()) return false;
        return true;
    }

    void stopServer() {
        link_->close(net::DisconnectReason::ServerStopping, "The server is stopping", 200);
        link_.reset();
    }

    std::vector<std::unique_ptr<Guest>> guests;
    std::vector<std::function<void()>> hooks;

private:
    static ServerOptions WithSpawn(ServerOptions options) {
        options.digestSeconds = 0.25;  // a drifted copy is found soon
        World probe = HeadlessWorld();
        options.spawn = vec3(1.0f, GroundAt(probe, 1.0f, 1.0f), 1.0f);
        return options;
    }

    GameServer server_;
    std::unique_ptr<ServerLink> link_;
    double lastStep_ = -1.0;
};

// A cell to break or to build into near the guest's eye, in its own copy of the world.
inline std::optional<vec3> CellToBreak(GuestGame& game, std::mt19937& random) {
    const vec3 eye = game.body().eye();
    for (int attempt = 0; attempt < 200; ++attempt) {
        const vec3 p = eye + vec3(static_cast<float>(static_cast<int>(random() % 13) - 6),
                                  static_cast<float>(static_cast<int>(random() % 9) - 7),
                                  static_cast<float>(static_cast<int>(random() % 13) - 6));
        const vec3 centre = World::CellCentreAt(p);
        if (game.world().GetBlockTypeAt(centre) != AIR && game.world().GetBlockAt(centre) != nullptr) return centre;
    }
    return std::nullopt;
}

inline std::optional<vec3> CellToFill(GuestGame& game, std::mt19937& random) {
    const vec3 eye = game.body().eye();
    for (int attempt = 0; attempt < 200; ++attempt) {
        const vec3 p = eye + vec3(static_cast<float>(static_cast<int>(random() % 13) - 6),
                                  static_cast<float>(static_cast<int>(random() % 9) - 6),
                                  static_cast<float>(static_cast<int>(random() % 13) - 6));
        const vec3 centre = World::CellCentreAt(p);
        if (game.world().GetBlockAt(centre) == nullptr || game.world().GetBlockTypeAt(centre) != AIR) continue;
        bool beside = false;
        for (const vec3& offset : face_block_offsets)
            if (game.world().GetBlockTypeAt(centre + offset * 2.0f) != AIR) beside = true;
        // Never into a body: the guests stand about the centre's column.
        const vec3 feet = game.body().position;
        const bool inBody = std::fabs(centre.x - feet.x) < 3.0f && std::fabs(centre.z - feet.z) < 3.0f &&
                            centre.y > feet.y - 2.0f && centre.y < feet.y + 6.0f;
        if (beside && !inBody) return centre;
    }
    return std::nullopt;
}

}  // namespace sessiontest
