/*
 * Turns the frame's keys and the Multiplayer's queued events into chat, a player list and figures
 * of the others. input() works on the chat line and the list flag, update() fills the log and the
 * remote players, and the two draw calls only show that state. shared() is the gate for input and
 * drawing, and it also covers a null Multiplayer, so code behind it uses the pointer without a
 * check.
 */
#include "game/shared_play.h"

#include <utility>

#include "net/text_rules.h"
#include "ui/settings.h"

bool SharedPlay::shared() const {
    if (multiplayer_ == nullptr) return false;
    const Multiplayer::Role role = multiplayer_->role();
    return role == Multiplayer::Role::Hosting || role == Multiplayer::Role::Guest;
}

void SharedPlay::input(const Settings& settings, std::vector<TextInputEvent> typing, bool inGame, bool running) {
    const bool chatKeyDown = IsActionDown(settings, GameAction::Chat);
    const bool pressed = chatKeyDown && !chatKeyWasDown_;
    // Remembered before the early returns, so a chat key already held when the game begins is no
    // fresh press and opens nothing until it is let go and pressed again.
    chatKeyWasDown_ = chatKeyDown;
    if (!shared() || !inGame) {
        field_.close();
        listShown_ = false;
        return;
    }
    // Read before this frame's typing is applied: on the frame that sends or cancels the line, the
    // list still stays hidden.
    listShown_ = Win32_Keys::isKeyPressed(kPlayerListKey) && !field_.isOpen();
    if (!field_.isOpen()) {
        // The letter of the key that opens the line is no typing.
        if (pressed && running) field_.open();
        return;
    }
    std::string line;
    if (field_.apply(typing, line) == ChatField::Outcome::Sent) multiplayer_->sendChat(line);
}

void SharedPlay::update(double nowSeconds) {
    if (multiplayer_ == nullptr) return;
    for (const MultiplayerEvent& event : multiplayer_->takeEvents()) {
        switch (event.kind) {
        case MultiplayerEvent::Kind::Chat: log_.addChat(event.name, event.text, nowSeconds); break;
        case MultiplayerEvent::Kind::HostLine: log_.addHostLine(event.text, nowSeconds); break;
        case MultiplayerEvent::Kind::Joined:
            log_.addJoined(event.name, nowSeconds);
            // The figure's name is cleaned and cut to the name limit here, while the log gets the
            // event's name as it came.
            others_.add(event.id, net::cleanText(event.name, net::kMaxNameBytes));
            break;
        case MultiplayerEvent::Kind::Left:
            log_.addLeft(event.name, event.text, nowSeconds);
            others_.remove(event.id);
            break;
        case MultiplayerEvent::Kind::Moved: {
            RemoteUpdate update;
            update.serverSeconds = event.move.serverSeconds;
            update.position = event.move.position;
            update.yawDegrees = event.move.yawDegrees;
            update.pitchDegrees = event.move.pitchDegrees;
            update.crouching = event.move.crouching;
            others_.update(event.id, update, nowSeconds);
            break;
        }
        case MultiplayerEvent::Kind::Closed: closed_ = event.text; break;
        }
    }
    // Runs after the whole queue is drained, so moves that arrived this frame already count in the
    // positions drawn.
    others_.advance(nowSeconds);
}

void SharedPlay::drawWorld(const World& world, const ViewCamera& camera) {
    if (shared()) figures_.draw(others_.drawn(), &world, camera);
}

void SharedPlay::drawHud(double nowSeconds) {
    if (!shared()) return;
    // The players are asked for only while the list is shown; a null pointer tells the HUD that
    // there is no list.
    const std::vector<SharedPlayer> players = listShown_ ? multiplayer_->players() : std::vector<SharedPlayer>{};
    hud_.draw(log_, field_, listShown_ ? &players : nullptr, nowSeconds);
}

int SharedPlay::titlePlayers() const { return shared() ? static_cast<int>(multiplayer_->players().size()) : 0; }

// Hands the words out once: the exchange leaves the field empty, so a second call gets nothing
// until another Closed event.
std::optional<std::string> SharedPlay::takeClosed() { return std::exchange(closed_, std::nullopt); }

// The closing words are kept, so they can still be taken after a reset.
void SharedPlay::reset() {
    log_.clear();
    field_.close();
    others_.clear();
    listShown_ = false;
}
