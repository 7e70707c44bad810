/*
 * Records each request in a public vector or counter and answers queries from plain fields, so a
 * test can drive a window from outside and then read what it asked for. Hosting and joining change
 * the role at once, while stopping, cancelling and leaving return it to Alone. A join does not
 * move on by itself: it stays at Connecting until the test assigns the next status.
 */
#pragma once
// A stand-in for the game side's Multiplayer: it records what the windows ask and answers what the
// test sets, so the windows and the HUD can be tested with no network and no game.
#include <string>
#include <utility>
#include <vector>

#include "ui/multiplayer.h"

class FakeMultiplayer : public Multiplayer {
public:
    Role role() const override { return role_; }

    // The options are recorded before the refusal is looked at, so a refused attempt also counts
    // in hosted, but the role stays as it was.
    bool startHosting(const HostOptions& options, std::string& error) override {
        hosted.push_back(options);
        if (!hostingRefusal.empty()) {
            error = hostingRefusal;
            return false;
        }
        role_ = Role::Hosting;
        return true;
    }
    void stopHosting() override {
        ++stops;
        role_ = Role::Alone;
    }
    std::string hostAddress() const override { return address; }
    bool kick(uint32_t id, const std::string& reason) override {
        kicked.emplace_back(id, reason);
        return true;
    }

    void join(const JoinRequest& request) override {
        joins.push_back(request);
        role_ = Role::Joining;
        status.stage = JoinStatus::Stage::Connecting;
    }
    JoinStatus joinStatus() const override { return status; }
    void answerPassword(const std::string& password) override { passwords.push_back(password); }
    // Unlike leave(), this also resets the status, so a window stops showing the join on its next
    // frame.
    void cancelJoin() override {
        ++cancels;
        role_ = Role::Alone;
        status = JoinStatus{};
    }
    void leave() override {
        ++leaves;
        role_ = Role::Alone;
    }

    std::vector<SharedPlayer> players() const override { return everyone; }
    bool othersConnected() const override { return others; }
    void sendChat(const std::string& text) override { chats.push_back(text); }
    // The events are handed over once: a second call gives an empty list until the test sets more.
    std::vector<MultiplayerEvent> takeEvents() override { return std::exchange(events, {}); }

    void setRole(Role role) { role_ = role; }

    // What the test sets.
    std::string hostingRefusal;
    std::string address = "192.168.1.20:47320";
    JoinStatus status;
    std::vector<SharedPlayer> everyone;
    bool others = false;
    std::vector<MultiplayerEvent> events;

    // What the windows asked.
    std::vector<HostOptions> hosted;
    std::vector<JoinRequest> joins;
    std::vector<std::string> passwords;
    std::vector<std::pair<uint32_t, std::string>> kicked;
    std::vector<std::string> chats;
    int stops = 0, cancels = 0, leaves = 0;

private:
    Role role_ = Role::Alone;
};
