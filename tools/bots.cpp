// vorrel-bots: headless players that join a server, walk about, break and place blocks and chat
// by a seeded random script, then leave. The tests and the load measurements use them.
//
//   vorrel-bots --connect HOST[:PORT] --count N --seconds S [--seed N]
//
// It ends with one line on standard output:
//   bots: N joined, N left early, E edits sent, A applied, C chat lines, p50 X ms p99 Y ms
// (an edit is applied when the bot sees the server's answer for it, accepted or refused; the
// round trip is from sending to that answer) and exits 0 when every bot joined and none left
// early. Measurements go to standard error: how long each join took until the bot was playing,
// and the bytes of the messages each bot received a second. For the measurements
// (scripts/server-load): with VORREL_BOTS_STILL set (to anything) the bots stand still and edit
// nothing; VORREL_BOTS_FIRST=K names them from botK on, so that two runs can join one server.
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/address.h"
#include "net/client_link.h"
#include "session/guest_link.h"
#include "session/protocol_forms.h"
#include "tools/run_figures.h"
#include "world/world.h"

namespace {

constexpr double kTickSeconds = 1.0 / 30.0;  // a bot's frame
constexpr double kServiceSeconds = 0.005;    // how often the links hear what came
constexpr float kWander = 160.0f;            // the bots keep within this of the world's centre (or its edge)

constexpr const char* kUsage =
    "usage: vorrel-bots --connect HOST[:PORT] --count N --seconds S [--seed N]\n"
    "Joins N headless players (bot1, bot2, ...) to a server; they walk, break, build and chat for\n"
    "S seconds, then say goodbye. The last line of standard output counts the joins, the edits sent\n"
    "and applied, the chat lines and the edits' round trips. VORREL_BOTS_STILL=1 keeps them\n"
    "standing; VORREL_BOTS_FIRST=K numbers them from K.\n";

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vorrel-bots: %s\nUsage: vorrel-bots --connect HOST[:PORT] --count N --seconds S [--seed N]\n",
                 message.c_str());
    std::exit(2);
}

bool parseLong(const char* text, long long low, long long high, long long& out) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// One headless player and its script.
struct Bot {
    std::string name;
    std::unique_ptr<GuestLink> link;
    std::mt19937 random;
    double connectedAt = 0.0;
    double playingAt = -1.0;
    double lastTick = 0.0;
    double nextDecision = 0.0;
    double nextEdit = 0.0;
    double nextChat = 0.0;
    MoveCommand keys;
    float yaw = 0.0f;
    bool joinedOnce = false;
    bool leftEarly = false;
    int editsSent = 0;
    int chatLines = 0;
    uint64_t bytesAtPlay = 0;

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
};

// A solid cell near the eye to break, or an empty one beside a solid one to build into; in the
// bot's own copy of the world.
std::optional<vec3> pickCell(Bot& bot, bool solid) {
    GuestGame& game = bot.link->game();
    const vec3 eye = game.body().eye();
    const vec3 feet = game.body().position;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const vec3 p = eye + vec3(bot.uniform(-7.0f, 7.0f), bot.uniform(-7.0f, 3.0f), bot.uniform(-7.0f, 7.0f));
        const vec3 centre = World::CellCentreAt(p);
        const World& world = game.world();
        if (world.GetBlockAt(centre) == nullptr) continue;
        const bool isSolid = world.GetBlockTypeAt(centre) != AIR;
        if (solid != isSolid) continue;
        if (solid) return centre;
        bool beside = false;
        for (const vec3& offset : face_block_offsets)
            if (world.GetBlockTypeAt(centre + offset * 2.0f) != AIR) beside = true;
        const bool inBody = std::fabs(centre.x - feet.x) < 3.0f && std::fabs(centre.z - feet.z) < 3.0f &&
                            centre.y > feet.y - 2.0f && centre.y < feet.y + 6.0f;
        if (beside && !inBody) return centre;
    }
    return std::nullopt;
}

void act(Bot& bot, double now, bool still) {
    GuestGame& game = bot.link->game();
    const float dt = static_cast<float>(std::min(now - bot.lastTick, 0.25));
    bot.lastTick = now;
    if (!still && now >= bot.nextDecision) {
        // Walk, sprint, jump or stand for a while; turn back towards the centre when far out.
        bot.nextDecision = now + bot.uniform(0.5f, 3.0f);
        bot.keys = MoveCommand{};
        bot.keys.forward = bot.chance(0.7);
        bot.keys.sprint = bot.keys.forward && bot.chance(0.3);
        bot.keys.jump = bot.chance(0.3);
        bot.keys.left = bot.chance(0.1);
        const vec3 feet = game.body().position;
        const float wander = std::min(kWander, static_cast<float>(game.accepted().worldSize / 2 * 32) - 8.0f);
        if (std::fabs(feet.x) > wander || std::fabs(feet.z) > wander)
            bot.yaw = std::atan2(-feet.z, -feet.x) * 57.29578f;
        else
            bot.yaw = std::fmod(bot.yaw + bot.uniform(-90.0f, 90.0f), 360.0f);
    }
    MoveCommand move = bot.keys;
    move.yawDegrees = bot.yaw;
    move.pitchDegrees = -20.0f;
    move.seconds = dt;
    PlayerActions& actions = game.actions();
    actions.beginMove(move);
    if (!still && now >= bot.nextEdit) {
        bot.nextEdit = now + bot.uniform(1.0f, 3.0f);
        // Build with what it has, else break something (which drops an item to pick up).
        int slot = -1;
        for (int k = 0; k < INVENTORY_HOTBAR_SLOTS && slot < 0; ++k)
            if (!game.items().inventory.slots[k].isEmpty()) slot = k;
        const bool build = slot >= 0 && bot.chance(0.5);
        if (std::optional<vec3> cell = pickCell(bot, !build)) {
            if (build)
                actions.placeBlock(PlaceCommand{*cell, slot, game.items().inventory.slots[slot].id});
            else
                actions.breakBlock(BreakCommand{*cell});
            ++bot.editsSent;
        }
    }
    actions.finishMove(move);
    if (!still && now >= bot.nextChat) {
        bot.nextChat = now + bot.uniform(10.0f, 30.0f);
        game.chat("hello from " + bot.name + " (" + std::to_string(bot.chatLines + 1) + ")");
        ++bot.chatLines;
    }
    game.step(now, dt);
}

}  // namespace

int main(int argc, char** argv) {
    std::string connect;
    long long count = 0, seconds = 0, seed = 1;
    bool haveCount = false, haveSeconds = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--connect") {
            connect = value();
        } else if (arg == "--count") {
            if (!parseLong(value(), 1, 1000, count)) usageError("--count takes 1 to 1000");
            haveCount = true;
        } else if (arg == "--seconds") {
            if (!parseLong(value(), 1, 86400, seconds)) usageError("--seconds takes 1 to 86400");
            haveSeconds = true;
        } else if (arg == "--seed") {
            if (!parseLong(value(), INT32_MIN, INT32_MAX, seed)) usageError("--seed takes a whole number");
        } else {
            usageError("unknown argument '" + arg + "'");
        }
    }
    if (connect.empty() || !haveCount || !haveSeconds) usageError("--connect, --count and --seconds are needed");
    const Result<net::HostPort> parsed = net::parseHostPort(connect);
    if (!parsed.ok()) usageError(parsed.message());
    const net::HostPort where = parsed.value();
    const bool still = std::getenv("VORREL_BOTS_STILL") != nullptr;
    long long first = 1;
    if (const char* from = std::getenv("VORREL_BOTS_FIRST"); from != nullptr && !parseLong(from, 1, 1000000, first))
        usageError("VORREL_BOTS_FIRST takes a whole number from 1");

    std::vector<Bot> bots(static_cast<size_t>(count));
    for (size_t i = 0; i < bots.size(); ++i) {
        Bot& bot = bots[i];
        bot.name = "bot" + std::to_string(static_cast<long long>(i) + first);
        bot.random.seed(static_cast<uint32_t>(seed) * 7919u + static_cast<uint32_t>(i));
        net::ClientConfig config;
        config.server = where;
        config.name = bot.name;
        GuestGame::Options options;
        options.meshes = false;
        options.threads = 1;
        options.itemsFall = false;  // nobody sees them
        std::string error;
        bot.link = GuestLink::connect(config, options, error);
        if (!bot.link) {
            std::fprintf(stderr, "vorrel-bots: %s: %s\n", bot.name.c_str(), error.c_str());
            bot.leftEarly = true;
            continue;
        }
        bot.connectedAt = steadySeconds();
    }

    const double start = steadySeconds();
    const double end = start + static_cast<double>(seconds);
    std::vector<double> roundTrips;
    int applied = 0;
    double nextTick = start;
    const auto takeAnswers = [&](Bot& bot) {
        for (const GuestGame::EditAnswer& answer : bot.link->game().takeEditAnswers()) {
            ++applied;
            roundTrips.push_back((answer.answeredAt - answer.sentAt) * 1000.0);
        }
    };
    while (steadySeconds() < end) {
        // Between frames the links are serviced often, so an answer is seen as it comes.
        while (steadySeconds() < nextTick) {
            for (Bot& bot : bots)
                if (bot.link && !bot.leftEarly) bot.link->service(steadySeconds());
            std::this_thread::sleep_for(std::chrono::duration<double>(kServiceSeconds));
        }
        nextTick += kTickSeconds;
        if (steadySeconds() > nextTick) nextTick = steadySeconds();
        const double now = steadySeconds();
        for (Bot& bot : bots) {
            if (!bot.link || bot.leftEarly) continue;
            bot.link->service(now);
            if (bot.link->closed()) {
                bot.leftEarly = true;
                std::fprintf(stderr, "vorrel-bots: %s left early: %s\n", bot.name.c_str(),
                             bot.link->closeText().c_str());
                continue;
            }
            if (!bot.link->playing()) continue;
            if (bot.playingAt < 0.0) {
                bot.playingAt = steadySeconds();
                bot.joinedOnce = true;
                bot.lastTick = bot.playingAt;
                bot.bytesAtPlay = bot.link->bytesReceived();
                bot.nextEdit = bot.playingAt + bot.uniform(2.0f, 4.0f);
                bot.nextChat = bot.playingAt + bot.uniform(5.0f, 30.0f);
            }
            act(bot, steadySeconds(), still);
            takeAnswers(bot);
            bot.link->send();
        }
    }
    // The answers still on their way, for a moment, before the goodbyes.
    const double drain = steadySeconds() + 2.0;
    bool waiting = true;
    while (waiting && steadySeconds() < drain) {
        waiting = false;
        for (Bot& bot : bots) {
            if (!bot.link || bot.leftEarly || !bot.link->playing()) continue;
            bot.link->service(steadySeconds(), 1);
            takeAnswers(bot);
            waiting = waiting || bot.link->game().editsWaiting() > 0;
        }
    }
    int joined = 0, leftEarly = 0, editsSent = 0, chatLines = 0;
    std::vector<double> joinMs, download;
    const double stopped = steadySeconds();
    for (Bot& bot : bots) {
        joined += bot.joinedOnce;
        leftEarly += bot.leftEarly;
        editsSent += bot.editsSent;
        chatLines += bot.chatLines;
        if (bot.joinedOnce) {
            joinMs.push_back((bot.playingAt - bot.connectedAt) * 1000.0);
            if (!bot.leftEarly && stopped > bot.playingAt + 1.0)
                download.push_back(static_cast<double>(bot.link->bytesReceived() - bot.bytesAtPlay) /
                                   (stopped - bot.playingAt));
        }
        if (bot.link && !bot.leftEarly) bot.link->leave();
    }
    // The goodbyes go out before the links close.
    const double goodbye = steadySeconds() + 0.5;
    while (steadySeconds() < goodbye)
        for (Bot& bot : bots)
            if (bot.link && !bot.leftEarly) bot.link->service(steadySeconds(), 1);
    std::fprintf(stderr, "bots: join until playing p50 %.0f ms, most %.0f ms\n", percentile(joinMs, 0.5),
                 joinMs.empty() ? 0.0 : *std::max_element(joinMs.begin(), joinMs.end()));
    std::fprintf(stderr,
                 "bots: messages received per bot p50 %.0f B/s, most %.0f B/s (the transport's headers not counted)\n",
                 percentile(download, 0.5),
                 download.empty() ? 0.0 : *std::max_element(download.begin(), download.end()));
    std::printf("bots: %d joined, %d left early, %d edits sent, %d applied, %d chat lines, p50 %.1f ms p99 %.1f ms\n",
                joined, leftEarly, editsSent, applied, chatLines, percentile(roundTrips, 0.5),
                percentile(roundTrips, 0.99));
    return joined == static_cast<int>(bots.size()) && leftEarly == 0 ? 0 : 1;
}
