#pragma once
// The frame loop's own rules, apart from the window so that they run without a display.
// Contract:
//  - One FrameRules lives for the run; the loop calls, once per pass and in this order:
//    cursorRule, quitChordDown, runActiveStage, endPass. Between them the loop does its
//    window work (title, frame clock, shader, sky clear, swap).
//  - Cursor: locked and hidden only in the game with the window active and the inventory screen
//    closed; free and shown otherwise. A decision is made only when the window's activity or the
//    inventory state changed, or the menu handed over in the previous pass; else Keep.
//  - runActiveStage runs nothing while the window is inactive. While active it renders the menu
//    (through the callable, which may switch the game state from 0 to 1) and then, once in the
//    game, the game frame; the pass that creates the world already runs the first game frame.
//  - The handover drops the pointer motion gathered over the menu, so the first game frame does
//    not turn the view by the pointer's travel to the Create button.
//  - Game frame, in order: block the player's input while the inventory screen is open (the view
//    ignores the pointer's motion then, and the screen takes its position); hold R = put the
//    player at (1000, 200, 40); Player::update; the hotbar selection; the E edge toggles the
//    screen; dropped items; the world; furnaces; the overlay.
//  - Closing the screen with E closes every open furnace with it: an open furnace forces the
//    screen open again in the same overlay frame, and a press lasting one frame would then never
//    reach the furnace's own key check.
//  - While the screen is closed the inventory's button history follows the buttons, and the E
//    press that opens it refreshes the pointer: a button already held when the screen opens is
//    not a click, and nothing acts at the pointer position saved when the screen was last open.
#include <functional>

#include "engine/math.h"

class Player;
class UserInterface;
class Win32_Window;

enum class CursorMode { Keep, Locked, Free };

class FrameRules {
public:
    // `window` is where the pointer is read; null in tests (the input tables hold it).
    explicit FrameRules(const Win32_Window* window) : window(window) {}

    CursorMode cursorRule(bool active, bool inInventory);
    static bool quitChordDown();  // Alt+F4
    void runActiveStage(bool active, const std::function<void(int*)>& renderMenu, Player& player,
                        UserInterface& userInterface);
    void endPass(bool active) { previousActive = active; }

    void gameFrame(Player& player, UserInterface& userInterface);

    int getGameState() const { return gameState; }

    static constexpr int KEY_ALT = 18, KEY_F4 = 115, KEY_R = 82, KEY_E = 69;
    static const vec3 TELEPORT_POINT;

private:
    void inventoryKey(UserInterface& userInterface);

    const Win32_Window* window;
    int gameState = 0;  // 0 the main menu, 1 in the game; only the menu changes it
    bool rememberedInventory = false;
    bool previousActive = false;
    bool menuLeft = false;
    bool lastPressedE = false;
};
