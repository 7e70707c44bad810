#pragma once
// The window a game joining from its command line (vorrel --join) shows until the world has
// arrived: where it is joining, how far the world has come, the password field when the server
// asks for one nobody gave, and why a join failed, in the words the connection gives. (The menu's
// Join World window is ui/join_window.h.)
// Contract:
//  - DrawJoiningWindow draws one Dear ImGui frame (on the engine's context, which it attaches) with
//    a window centred in the drawing space. While joining it shows "Joining HOST:PORT" and the
//    stage; with `askPassword` a password field (its text hidden) and "Join"; after a failure the
//    words and "Back to the menu".
//  - The answer says when the player sent a password (in `password`, which the field then forgets)
//    or gave up (Cancel, Back to the menu).
#include <string>

struct JoiningWindowState {
    std::string target;  // "HOST:PORT"
    std::string stage;   // "Connecting", "Receiving the world", ...
    bool askPassword = false;
    std::string failure;  // set once the join failed
    char passwordField[256] = {};
};

struct JoiningWindowAnswer {
    bool sendPassword = false;
    std::string password;
    bool giveUp = false;
};

JoiningWindowAnswer DrawJoiningWindow(JoiningWindowState& state);
