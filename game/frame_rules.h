#pragma once
// The frame loop's own rules, apart from the window so that they run without a display.
// Contract:
//  - One FrameRules lives for the run; the loop calls, once per pass and in this order:
//    cursorRule, quitChordDown, runActiveStage, endPass. Between them the loop does its
//    window work (title, frame clock, shader, sky clear, swap).
//  - It owns the game session: none in the menu (game state 0), one in the game (game state 1).
//    The menu's pass hands it over; endSession destroys it and goes back to the menu.
//  - Cursor: locked and hidden only in the game with the window active and the inventory screen
//    closed; free and shown otherwise. A decision is made only when the window's activity or the
//    inventory state changed, or the game state changed since the last decision; else Keep.
//  - runActiveStage runs nothing while `active` is false (the loop passes the window's activity,
//    or true throughout when the player's settings keep the game running without focus). While active it runs the menu's
//    pass (which returns the new game session once the menu has created a world) and then, once
//    in the game, the game frame; the pass that creates the world already runs the first game
//    frame.
//  - The handover drops the pointer motion gathered over the menu, so the first game frame does
//    not turn the view by the pointer's travel to the Create button.
//  - Game frame, in named phases, one after the other (gameFrame):
//    input: the pause key; block the player's input while the inventory screen is open (the
//    view ignores the pointer's motion then, and the screen takes its position); the camera given
//    the window's aspect; the respawn key (R), the player's keys, buttons and mouse look
//    (Player::readInput), the inventory key (E);
//    the two keys are the session's respawnKey and inventoryKey, as the player has bound them.
//    simulation: R held = put the player at (1000, 200, 40), or with the world's rule on the
//    ground at its start (GameSession::respawn); the player's commands
//    (Player::simulate); the game's sounds; the hotbar selection; the inventory key's edge
//    toggles the screen; dropped items (a pickup sounds); furnaces (GameSession::stepWorld); the
//    hotbar's number keys; the overlay's logic (UserInterface::update); a guest tells the server
//    which screen is open.
//    draw: the camera's matrices, the stars, dropped items, planted saplings, the world (as far
//    as the session's draw distance, with the loop's drawer), the aim outline, the overlay. The loop presents the
//    frame (the swap) after the game layer.
//  - The player's comforts (the session's settings): bright nights light the world and the
//    dropped items with at least kNightLightFloor of the day (the sky keeps its colour) and show
//    the stars before the world; the aim outline is drawn after the world, round the cell the
//    eye's ray meets (world/aim.h), with the side a build would go against, while the inventory
//    screen is closed; hotbar number keys act in running frames only.
//  - Closing the screen with E closes every open furnace with it: an open furnace forces the
//    screen open again in the same overlay frame, and a press lasting one frame would then never
//    reach the furnace's own key check.
//  - Escape pressed in the game with no screen open pauses it: the player, dropped items and
//    furnaces stand still, the pointer is free, the world and the HUD are drawn as they stand
//    (the wheel and the pointer's motion are dropped). Escape again, or resume(), goes on. In a
//    world others are in (GameSession::othersConnected) the player stands still but the dropped
//    items, the furnaces and the others go on.
//    Escape in a furnace screen keeps closing the screens; holding it on does not pause.
//    While setEscapeTaken(true) (a screen waiting for a key to bind, where Escape cancels), an
//    Escape press neither pauses nor resumes.
//  - While setControlsTaken(true) (the chat's line takes the keys), the player's keys and buttons do
//    nothing and the view does not turn, as with the inventory screen open, and the respawn and
//    inventory keys do not act; gravity and the rest of the world go on.
//  - setWorldExtras() names what is drawn after the world and before the overlay with the frame's
//    camera (the other players of a shared world), in a running and in a paused frame alike.
//  - While the screen is closed the inventory's button history follows the buttons, and the E
//    press that opens it refreshes the pointer: a button already held when the screen opens is
//    not a click, and nothing acts at the pointer position saved when the screen was last open.
#include <functional>
#include <memory>
#include <utility>

#include "engine/math.h"
#include "engine/virtual_keys.h"
#include "game/day_night.h"
#include "render/aim_outline.h"
#include "render/night_sky.h"

class GameSession;
class Win32_Window;
class WorldDrawer;
struct ViewCamera;

enum class CursorMode { Keep, Locked, Free };

class FrameRules {
public:
    // One pass of the main menu: draws it, and returns the game session once it has created a
    // world (null otherwise).
    using MenuPass = std::function<std::unique_ptr<GameSession>()>;

    // `window` is where the pointer is read; null in tests (the input tables hold it). `drawer` draws
    // the world (the frame loop's renderer); none in tests without a display. `windowDay` is the
    // window's own day, from its first frame (the calendar clock).
    explicit FrameRules(const Win32_Window* window, WorldDrawer* drawer = nullptr,
                        DayClock windowDay = DayClock::Calendar());
    ~FrameRules();
    FrameRules(const FrameRules&) = delete;
    FrameRules& operator=(const FrameRules&) = delete;

    // The inventory screen is the session's (closed without one).
    CursorMode cursorRule(bool active);
    static bool quitChordDown();  // Alt+F4
    void runActiveStage(bool active, const MenuPass& menu);
    void endPass(bool active) { previousActive = active; }

    void gameFrame(GameSession& session);

    // This moment's daylight (sky factor): the world's own day in a game whose player chose it,
    // else the window's day (in the menu too).
    float daylight();
    // Where that day stands, in seconds: what a hosted game's guests are told.
    double daySeconds();

    int getGameState() const { return session_ ? 1 : 0; }
    bool paused() const { return paused_; }
    void resume();
    // Pauses as Escape does, but without asking for the pause's save (a window that asks the
    // player something stands over the game).
    void pause() { paused_ = true; }
    void setEscapeTaken(bool taken) { escapeTaken_ = taken; }
    void setControlsTaken(bool taken) { controlsTaken_ = taken; }
    using WorldExtras = std::function<void(GameSession&, const ViewCamera&)>;
    void setWorldExtras(WorldExtras extras) { worldExtras_ = std::move(extras); }
    // True once for each pause begun since the last call (the loop saves then).
    bool takePauseStarted() { return std::exchange(pauseStarted_, false); }
    // The game being played; null in the menu.
    GameSession* session() const { return session_.get(); }
    // Destroys the game session (the world, the player and everything of the game) and goes back
    // to the menu; the next cursor decision frees the pointer, and the next game starts with no
    // E press remembered, as the first did. Nothing without a session.
    void endSession();

    static constexpr int KEY_ALT = VirtualKey::kAlt, KEY_F4 = VirtualKey::kF4, KEY_R = VirtualKey::kR,
                         KEY_E = VirtualKey::kE, KEY_ESCAPE = VirtualKey::kEscape;
    // The least daylight the world is drawn with on bright nights.
    static constexpr float kNightLightFloor = 0.25f;
    static const vec3 TELEPORT_POINT;

private:
    // What the input phase read, for the simulation phase.
    struct FrameInput;
    FrameInput readInput(GameSession& session);
    void simulate(GameSession& session, const FrameInput& input);
    void draw(GameSession& session);
    void inventoryKey(GameSession& session, bool inventoryDown);
    void pauseKey(GameSession& session);
    void frozenFrame(GameSession& session);
    // The world in its light, with the stars before it and the aim outline after it as the
    // player's comforts have them.
    void drawWorld(GameSession& session);

    const Win32_Window* window;
    WorldDrawer* drawer;  // not owned
    DayClock windowDay_;
    NightSky nightSky_;
    AimOutline aimOutline_;
    std::unique_ptr<GameSession> session_;  // game state 1 while there is one, else 0 (the menu)
    bool rememberedInventory = false;
    bool previousActive = false;
    bool gameStateChanged = false;  // the menu handed over, or the game ended, since the last decision
    bool lastPressedE = false;
    bool lastPressedEscape = false;
    bool paused_ = false;
    bool pauseStarted_ = false;
    bool escapeTaken_ = false;
    bool controlsTaken_ = false;
    WorldExtras worldExtras_;
};
