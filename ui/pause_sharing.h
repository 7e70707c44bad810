#pragma once
// PauseSharing: what the pause window offers for playing together, and its "Open to friends"
// window, over the Multiplayer it is given (ui/multiplayer.h).
// Contract:
//  - drawInPause() draws, inside the pause window under its own buttons: while the world is one's
//    own, "Open to friends", which opens the window below; while hosting, "Hosting on ADDRESS:PORT",
//    the one line "The world does not pause while anyone is connected" while anyone is, each other
//    player's name with a Kick button, and "Stop hosting". A guest's pause window has none of it
//    (ui/game_layer.h gives it Resume, Settings and "Leave world").
//  - The "Open to friends" window asks the port (the default filled in), a password (optional,
//    masked) and the most players (16 filled in, this player counted), and the player's name when
//    the settings hold none yet (asked once, kept in the settings: the answer says so). "Start
//    hosting" checks the fields (a port 1 to 65535, 2 to 256 players, the name rule, a password of
//    at most 1024 bytes; each refused in words) and asks the Multiplayer to host; a refusal is shown
//    in red and the window stays, success closes it. Its close button closes it.
//  - Nothing is drawn or asked of the Multiplayer while the pause window is not shown.
#include <array>
#include <string>

#include "ui/multiplayer.h"

struct GuiProbe;
struct Settings;

class PauseSharing {
public:
    explicit PauseSharing(Multiplayer& multiplayer) : multiplayer_(multiplayer) {}

    Multiplayer& multiplayer() { return multiplayer_; }
    // Inside the pause window, buttons `buttonWidth` wide as its own.
    void drawInPause(float buttonWidth);
    // A window of its own, when open; true when it changed the settings (the player's name).
    bool drawHostWindow(Settings& settings);
    bool hostWindowOpen() const { return hostWindow_; }
    void closeHostWindow() { hostWindow_ = false; }
    void setProbe(GuiProbe* probe) { probe_ = probe; }

private:
    void openHostWindow();
    Multiplayer& multiplayer_;
    GuiProbe* probe_ = nullptr;
    bool hostWindow_ = false;
    std::string message_;
    std::array<char, 8> port_{};
    std::array<char, 8> maxPlayers_{};
    std::array<char, 17> name_{};
    std::array<char, 1025> password_{};
};
