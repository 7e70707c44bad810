#pragma once
// JoinFlow: `vorrel --join HOST[:PORT] --name NAME [--password-file FILE]`: the connection to a
// server until its world has arrived, shown in the join window (ui/joining_window.h), then the
// guest's game session.
// Contract:
//  - Parse reads the game's command line: --join with --name and an optional --password-file is a
//    join; a value missing or refused (an address, a name), or --name or --password-file without
//    --join, is refused in words; every other argument is ignored, as the game always has.
//  - service() runs the link, every pass of the loop (the window may be inactive). pass() runs one
//    frame of the join's window, with a password asked for in it when none was given. Once the
//    world is there it returns the session, which owns the link from then on. done() after that,
//    or once the player gave up after a failure.
//  - A password file is read once, at the start (it is never kept beyond the answer).
#include <memory>
#include <optional>
#include <string>

#include "net/address.h"
#include "session/guest_link.h"
#include "ui/joining_window.h"

class GameSession;
class OpenGLShader;

struct JoinArguments {
    net::HostPort server;
    std::string name;
    std::string passwordFile;
};

class JoinFlow {
public:
    // No arguments: nullopt and no error. A join: the request. Otherwise nullopt with words.
    static std::optional<JoinArguments> Parse(int argc, char** argv, std::string& error);

    explicit JoinFlow(const JoinArguments& request);
    ~JoinFlow();

    void service(double nowSeconds);
    std::unique_ptr<GameSession> pass(OpenGLShader* shader);
    bool done() const { return done_; }
    // Why the join failed, for the log and a notice; empty while it has not.
    const std::string& failure() const { return window_.failure; }

private:
    void fail(const std::string& words);

    std::unique_ptr<GuestLink> link_;
    JoiningWindowState window_;
    std::string name_;
    double startedAt_ = 0.0;
    bool done_ = false;
};
