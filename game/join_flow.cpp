/*
 * Turns command-line arguments into a connection and, once the server's world is there, into a
 * GameSession. Parse() checks the request, the constructor opens the link, service() drives it,
 * and pass() draws the window and moves the join along. They share `link_`: it is set while the
 * join is under way and emptied by a failure, by giving up or by the handover to the session.
 * After a failure, pass() keeps showing the words until the player gives up.
 */
#include "game/join_flow.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/game_session.h"
#include "log/file_logger.h"
#include "net/join_key.h"
#include "net/text_rules.h"

std::optional<JoinArguments> JoinFlow::Parse(int argc, char** argv, std::string& error) {
    JoinArguments request;
    bool join = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Other arguments are the game's to ignore, as it always has.
        if (arg != "--join" && arg != "--name" && arg != "--password-file") continue;
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, and the loop skips it:
        // `--name --join` gives the name "--join". An option given twice keeps its last value.
        const std::string value = argv[++i];
        if (arg == "--join") {
            const Result<net::HostPort> server = net::parseHostPort(value);
            if (!server.ok()) {
                error = server.message();
                return std::nullopt;
            }
            request.server = server.value();
            join = true;
        } else if (arg == "--name") {
            request.name = value;
        } else {
            request.passwordFile = value;
        }
    }
    if (!join) {
        if (!request.name.empty() || !request.passwordFile.empty())
            error = "--name and --password-file go with --join HOST[:PORT]";
        return std::nullopt;
    }
    // Checked after the loop, so the options may come in any order. A join without --name arrives
    // here with an empty name.
    if (!net::isValidName(request.name)) {
        error = "--name takes a name of 1 to 16 printable characters, with no space at either end";
        return std::nullopt;
    }
    return request;
}

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// A failure here is kept in the window with `link_` null, so the first pass() can show it.
JoinFlow::JoinFlow(const JoinArguments& request) : name_(request.name), startedAt_(steadySeconds()) {
    window_.target = net::hostPortText(request.server);
    window_.stage = "Connecting";
    net::ClientConfig config;
    config.server = request.server;
    config.name = request.name;
    if (!request.passwordFile.empty()) {
        std::string password, error;
        if (!net::readPasswordFile(request.passwordFile, password, error)) {
            fail("Cannot read the password file: " + error);
            return;
        }
        config.password = password;
    }
    std::string error;
    GuestGame::Options options;
    options.social = true;  // the chat and the others are shown
    link_ = GuestLink::connect(config, options, error);
    if (!link_) fail(error);
}

JoinFlow::~JoinFlow() = default;

void JoinFlow::fail(const std::string& words) {
    window_.failure = words.empty() ? "Connection lost" : words;
    window_.askPassword = false;
    // Dropped last, because `words` may refer to text the link holds, as when pass() hands over
    // closeText().
    link_.reset();
}

void JoinFlow::service(double now) {
    if (link_) link_->service(now);
}

std::unique_ptr<GameSession> JoinFlow::pass(OpenGLShader* shader) {
    if (link_) {
        if (link_->closed()) {
            fail(link_->closeText());
        } else if (link_->playing()) {
            done_ = true;
            char line[160];
            std::snprintf(line, sizeof line, "Joined %s as %s: playing %.0f ms after connecting (%u changed chunks)",
                          window_.target.c_str(), name_.c_str(), (steadySeconds() - startedAt_) * 1000.0,
                          link_->game().accepted().changedChunks);
            // Written before the move below, while `link_` can still be asked; a line longer than
            // the buffer is cut.
            FileLogger::logToFile(line);
            return std::make_unique<GameSession>(std::move(link_), shader);
        } else {
            window_.askPassword = link_->passwordRequired();
            window_.stage = link_->joined()       ? "Receiving the world"
                            : window_.askPassword ? "The server asks for a password"
                                                  : "Connecting";
        }
    }
    // Drawn after the link's state is read, so a failure found above shows in this same frame.
    const JoiningWindowAnswer answer = DrawJoiningWindow(window_);
    if (answer.sendPassword && link_) {
        std::string error;
        if (!link_->answerPassword(answer.password, error)) fail(error);
    }
    if (answer.giveUp) {
        // fail() may have dropped the link already, even in this pass; one still there says
        // goodbye first.
        if (link_) link_->leave();
        link_.reset();
        done_ = true;
    }
    return nullptr;
}
