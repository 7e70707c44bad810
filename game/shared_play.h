#pragma once
// SharedPlay: what the frame loop does for a shared world beside the game of one's own: the chat
// key and line, the Tab list, the other players' figures, the title's count, and the events of the
// Multiplayer (ui/multiplayer.h) that feed them.
// Contract:
//  - It acts only while the Multiplayer says the world is shared (Hosting or Guest); otherwise every
//    call does nothing and draws nothing, so a game alone keeps its every key, image and text. With
//    no Multiplayer at all it is never shared.
//  - input() runs once a frame in the game (`inGame`) before the frame rules. The chat key (as
//    bound), pressed in a running frame with no screen open, opens the chat's line; the typing of
//    the frame that opened it is dropped (it holds the key's own letter). While the line is open
//    the frame's typing goes to it, Enter sends it through the Multiplayer and Escape cancels it;
//    keysTaken() then tells the frame loop to give the player's keys and Escape to the line. Tab
//    held shows the player list.
//  - update() takes the Multiplayer's events, once a frame: chat and the host's lines into the
//    chat log, joins and leaves as lines of their own and into the players drawn, moves into
//    their interpolation (render/remote_players.h) on this game's steady clock; Closed keeps its
//    words for takeClosed(), which the frame loop turns into going back to the menu with them.
//  - drawWorld() draws the other players (render/player_figures.h) with the frame's camera, between
//    the world and the overlay; drawHud() draws the chat and the list over the frame (ui/shared_hud.h).
//  - titlePlayers() is everyone in the shared world, for the window title; 0 when not shared.
//  - reset() forgets the chat, the line and the players (a game ended).
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/text_input.h"
#include "engine/view_camera.h"
#include "engine/virtual_keys.h"
#include "render/player_figures.h"
#include "render/remote_players.h"
#include "ui/chat.h"
#include "ui/multiplayer.h"
#include "ui/shared_hud.h"

struct Settings;
class World;

class SharedPlay {
public:
    static constexpr int kPlayerListKey = VirtualKey::kTab;

    explicit SharedPlay(Multiplayer* multiplayer) : multiplayer_(multiplayer) {}

    bool shared() const;
    // `running`: a game frame that runs (not paused, no screen open).
    void input(const Settings& settings, std::vector<TextInputEvent> typing, bool inGame, bool running);
    bool keysTaken() const { return field_.isOpen(); }
    void update(double nowSeconds);
    void drawWorld(const World& world, const ViewCamera& camera);
    void drawHud(double nowSeconds);
    int titlePlayers() const;
    std::optional<std::string> takeClosed();
    void reset();

    const ChatLog& chat() const { return log_; }
    const ChatField& field() const { return field_; }
    const RemotePlayers& others() const { return others_; }
    bool listShown() const { return listShown_; }
    SharedHud& hud() { return hud_; }

private:
    Multiplayer* multiplayer_;
    ChatLog log_;
    ChatField field_;
    SharedHud hud_;
    RemotePlayers others_;
    PlayerFigures figures_;
    bool chatKeyWasDown_ = false;
    bool listShown_ = false;
    std::optional<std::string> closed_;
};
