// vorrel-server: a world hosted for players who join it over the network, with no window, no GL
// and no sound.
//
//   vorrel-server [--worlds DIR] (--world NAME | --create TYPE --seed N --size N [--name NAME])
//                 [--port N] [--password-file FILE] [--max-players N]
//   vorrel-server --help
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "log/file_logger.h"
#include "net/discovery.h"
#include "net/join_key.h"
#include "net/server_host.h"
#include "net/text_rules.h"
#include "net/version.h"
#include "save/world_folder.h"
#include "session/hosted_world.h"
#include "session/server_link.h"
#include "tools/run_figures.h"

namespace {

// The default port and player count are written out here by hand, while Options takes them from
// net::kDefaultPort and net::kDefaultMaxPlayers; a change there has to be repeated in this text.
const char* kUsage =
    "Usage: vorrel-server [options]\n"
    "Hosts a Vorrel world for players who join it over the network (IPv4, UDP).\n"
    "\n"
    "  --worlds DIR          the worlds folder (default: vorrel/worlds, as the game uses it here)\n"
    "  --world NAME          host a saved world of that folder, by its name or its folder's id\n"
    "  --create TYPE         make a new world there first: flat, default or island\n"
    "  --seed N              the new world's seed (with --create)\n"
    "  --size N              the new world's size in chunks along a side (with --create)\n"
    "  --name NAME           the new world's name (with --create; default \"World N\")\n"
    "  --port N              the UDP port to listen on (default 47320)\n"
    "  --password-file FILE  ask joining players for the password in FILE (it is never sent: the\n"
    "                        world keeps a key made from it, in join.key, readable by its owner only)\n"
    "  --max-players N       how many may play at once (default 16)\n"
    "  --help                this text\n"
    "\n"
    "It logs to vorrel/logs/server-latest.txt and to standard output. SIGTERM or SIGINT saves the\n"
    "world, tells every player and ends with status 0.\n"
    "\n"
    "Lines on standard input are commands: kick NAME [REASON], say TEXT, list, stop.\n";

constexpr double kTickSeconds = 1.0 / 30.0;
constexpr double kStatsSeconds = 60.0;
constexpr const char* kJoinKeyFile = "join.key";

// Zero until a stop signal arrives, then that signal's number. The handler does little more than
// set it, because saving and logging cannot be done inside a signal handler; the main loop reads
// it on each pass.
std::atomic<int> stopSignal{0};

// exchange stores the number and returns the previous one, so the first signal finds 0 and just
// leaves its mark. A later one restores the default action and raises itself again, which gives a
// way out when the orderly stop hangs.
void onStopSignal(int signal) {
    // A second signal ends the process at once, with that signal.
    if (stopSignal.exchange(signal) != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

void installStopSignals() {
    // The empty braces leave sa_flags at 0, without SA_RESTART, so a signal can cut short a system
    // call that is waiting.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vorrel-server: %s\n(vorrel-server --help tells the options)\n", message.c_str());
    // Status 2 means a wrong command line; main returns 1 when hosting cannot start or the last
    // save fails.
    std::exit(2);
}

bool parseLong(const char* text, long long low, long long high, long long& out) {
    if (text == nullptr || *text == '\0') return false;
    // strtoll reports overflow through errno and does not clear it on success, so it has to be
    // zeroed first.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // end must have reached the terminator, so "12x" is refused. On failure out keeps its old
    // value.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

struct Options {
    std::string worlds = kWorldsFolder;
    std::string world;
    std::string create;
    // Optional because 0 is a valid seed: parse must tell "not given" from a number. For the text
    // options an empty string means not given.
    std::optional<long long> seed, size;
    std::string name;
    long long port = net::kDefaultPort;
    std::string passwordFile;
    long long maxPlayers = net::kDefaultMaxPlayers;
};

// Returns only a consistent set of options; --help and the mistakes found here end the process.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        // i is captured by reference, so taking the value also moves the loop past it.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        long long number = 0;
        if (arg == "--worlds") {
            o.worlds = value();
        } else if (arg == "--world") {
            o.world = value();
        } else if (arg == "--create") {
            o.create = value();
        } else if (arg == "--seed") {
            if (!parseLong(value(), INT32_MIN, INT32_MAX, number)) usageError("--seed takes a whole number");
            o.seed = number;
        } else if (arg == "--size") {
            if (!parseLong(value(), 1, kWorldSizeHardLimit, number))
                usageError("--size takes a whole number of chunks");
            o.size = number;
        } else if (arg == "--name") {
            o.name = value();
        } else if (arg == "--port") {
            if (!parseLong(value(), 1, 65535, o.port)) usageError("--port takes a port from 1 to 65535");
        } else if (arg == "--password-file") {
            o.passwordFile = value();
        } else if (arg == "--max-players") {
            if (!parseLong(value(), 1, net::kMaxPlayersLimit, o.maxPlayers))
                usageError("--max-players takes 1 to " + std::to_string(net::kMaxPlayersLimit));
        } else {
            usageError("unknown argument '" + arg + "'");
        }
    }
    // The two tests are equal when both options are missing or both are given, so this one
    // comparison demands exactly one.
    if (o.world.empty() == o.create.empty()) usageError("name a world to host (--world) or one to make (--create)");
    if (!o.create.empty() && (!o.seed || !o.size)) usageError("--create needs --seed and --size");
    // Refused rather than ignored, since a saved world already has these settings.
    if (o.create.empty() && (o.seed || o.size || !o.name.empty()))
        usageError("--seed, --size and --name go with --create");
    return o;
}

void log(const std::string& line) { FileLogger::logToFile(line); }

// The console: whole lines read from standard input as they come, without waiting.
class Console {
public:
    // The next whole line, if one has come; false once standard input has ended.
    bool next(std::string& line) {
        // Buffered lines are handed out before anything is read, so several lines that came in one
        // read are returned by successive calls, even after the input has ended.
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (ended_) return false;
            pollfd in{STDIN_FILENO, POLLIN, 0};
            // A timeout of 0 makes poll return at once, and read runs only when there is something
            // to fetch, so the console does not hold up the server's tick. POLLHUP is accepted
            // too: a closed pipe may report just that, and read must then see the end.
            if (poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) return false;
            char chunk[512];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                ended_ = true;
                return false;
            }
            buffer_.append(chunk, static_cast<size_t>(got));
            // Keeps input that has no newline from growing the buffer without limit.
            if (buffer_.size() > 4096 && buffer_.find('\n') == std::string::npos) buffer_.clear();
        }
    }

private:
    std::string buffer_;
    bool ended_ = false;
};

// One console command; false for "stop".
bool command(const std::string& line, GameServer& server, ServerLink& link) {
    const size_t space = line.find(' ');
    // Without a space, space is npos and substr returns the whole line, so a bare "list" or "stop"
    // works.
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "stop") return false;
    if (word == "kick") {
        // The name ends at the first space: "kick Ann too loud" gives the name "Ann" and the
        // reason "too loud".
        const size_t gap = rest.find(' ');
        const std::string name = rest.substr(0, gap);
        const std::string reason = gap == std::string::npos ? "Kicked by the host" : rest.substr(gap + 1);
        if (!link.kick(name, reason)) log("No player called " + name);
    } else if (word == "say") {
        server.serverChat(rest);
    } else if (word == "list") {
        std::string names;
        for (net::ClientId id : server.players()) names += (names.empty() ? "" : ", ") + *server.nameOf(id);
        log("Players (" + std::to_string(server.players().size()) + "): " + (names.empty() ? "none" : names));
    } else if (!word.empty()) {
        // Reached by an unknown word; an empty line is passed over silently.
        log("Commands: kick NAME [REASON], say TEXT, list, stop");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first so that --help or a mistake found by parse leaves no folder or log behind.
    const Options options = parse(argc, argv);
    // Each line goes out as it is written: a service manager or a script reads it at once.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Installed before the world is opened: a signal during loading is just remembered, and once
    // startup succeeds the main loop is skipped and the normal shutdown runs.
    installStopSignals();
    // The logs folder beside the worlds, as the game keeps it.
    std::error_code ignored;
    // The error_code form does not throw, so a failure here does not end the server.
    std::filesystem::create_directories("vorrel/logs", ignored);
    FileLogger::openLogger("server", stdout);
    log("Vorrel server " + net::versionText(net::thisGameVersion()));

    ServerOptions serverOptions;
    serverOptions.maxPlayers = static_cast<int>(options.maxPlayers);
    HostedWorld hosted;
    std::string error;
    bool opened;
    if (!options.create.empty()) {
        ChunkType type;
        if (!ParseWorldType(options.create, type)) usageError("--create takes flat, default or island");
        // seed and size can be dereferenced because parse insists on both with --create.
        opened = CreateHostedWorld(options.worlds, type, *options.seed, static_cast<int>(*options.size), options.name,
                                   serverOptions, static_cast<int64_t>(std::time(nullptr)), hosted, error);
    } else {
        opened = OpenHostedWorld(options.worlds, options.world, serverOptions, hosted, error);
    }
    if (!opened) {
        log("Cannot host the world: " + error);
        FileLogger::closeLogger();
        return 1;
    }
    // These do not stop the start: the world opened, and they are only reported.
    for (const std::string& problem : hosted.problems) log("Loading: " + problem);
    // Both references point into hosted, which has to outlive their use.
    GameServer& server = *hosted.server;
    SavedGame& saved = *hosted.saved;
    const double started = steadySeconds();
    // The players' day: it starts with the server and runs on while it does.
    server.setDayClock([started] { return steadySeconds() - started; });

    net::ServerConfig config;
    config.port = static_cast<uint16_t>(options.port);
    config.maxPlayers = static_cast<int>(options.maxPlayers);
    // The key lies in the world's own folder, so it can be looked for only after the world is
    // open, and it belongs to that world alone.
    const std::string keyPath = saved.folder() + "/" + kJoinKeyFile;
    net::JoinKey key;
    // A password file given now takes precedence: the stored key is looked at only without one.
    if (!options.passwordFile.empty()) {
        if (!net::joinKeyFromPasswordFile(options.passwordFile, keyPath, key, error)) {
            log("Cannot use the password file: " + error);
            FileLogger::closeLogger();
            return 1;
        }
        config.joinKey = key;
        log("A join password is set; the world keeps its key in " + keyPath);
    } else if (std::filesystem::exists(keyPath)) {
        // A password set before stays until its key file is removed.
        if (!net::loadJoinKey(keyPath, key, error)) {
            // An unusable key ends the start; carrying on would host a world without the password
            // it was given.
            log("Cannot use the world's join key: " + error);
            FileLogger::closeLogger();
            return 1;
        }
        config.joinKey = key;
        log("A join password is set (the world's " + keyPath + ")");
    }
    // Opened after the world and the key are ready, so nobody can join before the password is in
    // place.
    Result<std::unique_ptr<ServerLink>> listening = ServerLink::open(server, config);
    if (!listening.ok()) {
        log("Cannot listen on port " + std::to_string(options.port) + ": " + listening.message());
        FileLogger::closeLogger();
        return 1;
    }
    std::unique_ptr<ServerLink> link = std::move(listening).value();
    log("Hosting \"" + saved.info().name + "\" (" + saved.folder() + ") on UDP port " + std::to_string(link->port()) +
        " for up to " + std::to_string(options.maxPlayers) + " players");
    // Listed in the Join World windows of the local network (net/discovery.h); a discovery port
    // that cannot be had only means the world is not listed.
    std::unique_ptr<net::LanResponder> responder = net::LanResponder::open({}, error);
    if (!responder) log("Not listed on the local network: " + error);
    net::LanAnnouncement announcement;
    announcement.joinPort = link->port();
    announcement.worldName = net::cleanText(saved.info().name, 255);
    announcement.hostName = "Dedicated server";
    announcement.maxPlayers = static_cast<int>(options.maxPlayers);
    // Tells only whether a password is set, nothing about the password or the key.
    announcement.password = config.joinKey.has_value();
    // Forces the first announcement, which the comparison of player counts alone would skip if the
    // count already matched.
    bool announced = false;

    Console console;
    bool stopAsked = false;
    // Durations of the ticks since the last report, about 1800 at 30 a second; emptied after each
    // report.
    std::vector<double> stepMs;
    double lastStats = steadySeconds();
    double lastTick = steadySeconds();
    // Due at once, so the first pass does not wait and runs a tick.
    double nextTick = lastTick;
    while (stopSignal.load() == 0 && !stopAsked) {
        // Takes all waiting lines before the network. After "stop" the remaining lines and the
        // rest of this pass still run, and then the loop ends.
        for (std::string line; console.next(line);)
            if (!command(line, server, *link)) stopAsked = true;
        const double before = steadySeconds();
        const double wait = std::max(0.0, nextTick - before);
        // The network wait doubles as the pause between ticks. The cast drops fractions, so 33.3
        // ms becomes 33 and the last part of a millisecond is passed with waits of 0.
        link->receive(before, static_cast<uint32_t>(wait * 1000.0));
        // Read again because receive may have used up the wait.
        const double now = steadySeconds();
        // Answers to what came (an edit's result, the cells it changed) go at once, not at the tick.
        link->send(now);
        if (now >= nextTick) {
            // After a stall of 2 s the world still moves on by 0.25 s, not by one huge step.
            const float dt = static_cast<float>(std::min(now - lastTick, 0.25));
            lastTick = now;
            // A tick 10 ms late keeps the rhythm, as the next is due 33.3 ms after the planned
            // time. After a stall longer than a period the plan restarts from now, so missed ticks
            // are dropped instead of run in a burst.
            nextTick = std::max(nextTick + kTickSeconds, now);
            server.step(now, dt);
            if (responder && (announcement.players != server.remotePlayers() || !announced)) {
                announcement.players = server.remotePlayers();
                responder->setAnnouncement(announcement);
                announced = true;
            }
            // A departure is saved right away, without waiting for the regular saving in Tick.
            if (link->takeLeft() > 0) saved.Save(server.world, server.saveContents(), std::time(nullptr));
            // The contents are passed as a function, so Tick can gather them when it needs them,
            // whereas Save above is given them ready made.
            saved.Tick(
                server.world, [&] { return server.saveContents(); }, now, std::time(nullptr));
            // Sends what the step has just produced; otherwise it would wait for the next pass.
            link->send(now);
            // Covers the whole tick, with the announcement, saving and sending, not the step
            // alone.
            stepMs.push_back((steadySeconds() - now) * 1000.0);
        }
        // Runs on each pass, not just on ticks, so a query is answered sooner.
        if (responder) responder->poll(now);
        for (const std::string& line : link->takeLog()) log(line);
        for (const std::string& notice : saved.TakeNotices()) log(notice);
        if (now - lastStats >= kStatsSeconds) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "Players %d; %zu steps in the last minute: p50 %.2f ms, p99 %.2f ms, most %.2f ms",
                          server.remotePlayers(), stepMs.size(), percentile(stepMs, 0.5), percentile(stepMs, 0.99),
                          stepMs.empty() ? 0.0 : *std::max_element(stepMs.begin(), stepMs.end()));
            log(line);
            stepMs.clear();
            lastStats = now;
        }
    }
    // Still 0 when the console's "stop" ended the loop, which the message below shows as "stop".
    const int signal = stopSignal.load();
    log(std::string("Stopping (") +
        (signal == SIGINT    ? "SIGINT"
         : signal == SIGTERM ? "SIGTERM"
                             : "stop") +
        "): saving the world");
    // Done before the save: nothing is received after this, so players can no longer change the
    // world being saved.
    link->close(net::DisconnectReason::ServerStopping, "The server is stopping");
    for (const std::string& line : link->takeLog()) log(line);
    // Waits for the outcome, unlike Save in the loop, because the process is about to end and its
    // exit status depends on it.
    const bool savedAll = saved.SaveAndWait(server.world, server.saveContents(), std::time(nullptr));
    for (const std::string& notice : saved.TakeNotices()) log(notice);
    log(savedAll ? "World saved" : "The world could not be saved");
    // The link was opened on the server that hosted owns, so it goes first.
    link.reset();
    // saved refers to this object and must not be used from here on.
    hosted.saved.reset();
    FileLogger::closeLogger();
    return savedAll ? 0 : 1;
}
