#include "game/frame_rules.h"

#include <algorithm>
#include <utility>

#include "content/vorrel_content.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/view_camera.h"
#include "engine/window.h"
#include "game/day_night.h"
#include "game/game_session.h"
#include "world/aim.h"

const vec3 FrameRules::TELEPORT_POINT = kRespawnPoint;

struct FrameRules::FrameInput {
    bool respawn = false;
    PlayerInput player;
    bool inventoryDown = false;
    bool typing = false;  // the chat's line takes the keys: letters and digits are no presses
};

namespace {
constexpr int kPickupSound = 2;

// The player's camera in the world's light, as far as the player's view distance reaches, fading
// into the sky's colour.
ViewCamera worldCamera(GameSession& session, float light, float sky) {
    ViewCamera camera = session.player.getCamera().viewCamera(light);
    camera.drawDistance = session.drawDistance;
    const SkyColour clear = skyColourFor(sky);  // as the frame loop cleared the frame
    camera.fadeColour = vec3(clear.r, clear.g, clear.b) / 255.0f;
    return camera;
}
}  // namespace

FrameRules::FrameRules(const Win32_Window* window, WorldDrawer* drawer, DayClock windowDay)
    : window(window), drawer(drawer), windowDay_(std::move(windowDay)) {}

float FrameRules::daylight() {
    // A guest sees the server's day.
    if (session_ != nullptr && session_->isGuest()) return DayClock::FactorAt(session_->guestDaySeconds());
    if (session_ != nullptr && session_->settings.comfort(ComfortOption::WorldDay))
        return session_->worldDay.skyFactor();
    return windowDay_.skyFactor();
}

double FrameRules::daySeconds() {
    if (session_ != nullptr && session_->settings.comfort(ComfortOption::WorldDay))
        return session_->worldDay.timeOfDay();
    return windowDay_.timeOfDay();
}

FrameRules::~FrameRules() = default;

CursorMode FrameRules::cursorRule(bool active) {
    // The pause window takes the pointer as the inventory screen does.
    const bool inInventory = session_ != nullptr && (session_->ui.isInInventory() || paused_);
    // Decided only on a change, so the window is not asked to re-grab the pointer every frame.
    if (inInventory == rememberedInventory && active == previousActive && !gameStateChanged) return CursorMode::Keep;
    rememberedInventory = inInventory;
    return active && session_ != nullptr && !inInventory ? CursorMode::Locked : CursorMode::Free;
}

void FrameRules::resume() {
    paused_ = false;
    if (session_ != nullptr) session_->worldDay.hold(false);
    Win32_Mouse::getMouseDelta();  // the pointer's travel over the pause window is no turn
}

bool FrameRules::quitChordDown() { return Win32_Keys::isKeyPressed(KEY_ALT) && Win32_Keys::isKeyPressed(KEY_F4); }

void FrameRules::runActiveStage(bool active, const MenuPass& menu) {
    gameStateChanged = false;
    // The world's day stands while the world does.
    if (session_ != nullptr) session_->worldDay.hold(!active || paused_);
    if (!active) return;
    if (session_ == nullptr) {
        session_ = menu();
        gameStateChanged = session_ != nullptr;
        // The guests of a game of one's own see the day its player sees.
        if (session_ != nullptr && session_->server) session_->server->setDayClock([this] { return daySeconds(); });
        // The free pointer's travel over the menu is not a turn of the player's head.
        if (gameStateChanged) Win32_Mouse::getMouseDelta();
    }
    if (session_ != nullptr) gameFrame(*session_);
}

void FrameRules::endSession() {
    if (session_ == nullptr) return;
    session_.reset();
    gameStateChanged = true;
    lastPressedE = false;
    paused_ = false;
    pauseStarted_ = false;
}

void FrameRules::gameFrame(GameSession& session) {
    pauseKey(session);
    if (paused_) {
        frozenFrame(session);
        return;
    }
    const FrameInput input = readInput(session);
    simulate(session, input);
    draw(session);
}

FrameRules::FrameInput FrameRules::readInput(GameSession& session) {
    Player& player = session.player;
    UserInterface& userInterface = session.ui;
    if (userInterface.isInInventory()) {
        player.blockControlActions(true);
        Win32_Mouse::getMouseDelta();  // the view must not turn while the pointer works the inventory
        userInterface.setMousePosition(Win32_Mouse::getMousePosition(window));
    } else if (controlsTaken_) {
        player.blockControlActions(true);
        Win32_Mouse::getMouseDelta();  // typing is no turn of the head either
        UserInventoryHandler::followMouseButtons();
    } else {
        player.blockControlActions(false);
        UserInventoryHandler::followMouseButtons();
    }
    if (window != nullptr) player.getCamera().setAspect(window->aspect());
    FrameInput input;
    input.typing = controlsTaken_;
    input.respawn = isInputDown(session.respawnKey) && !controlsTaken_;
    input.player = player.readInput();
    input.inventoryDown = isInputDown(session.inventoryKey);
    return input;
}

void FrameRules::simulate(GameSession& session, const FrameInput& input) {
    Player& player = session.player;
    if (input.respawn) session.respawn();
    player.simulate(input.player);
    session.sounds.update(player, session.settings.comfort(ComfortOption::Sounds),
                          session.settings.comfort(ComfortOption::Music), SteadySeconds());
    player.setSelectedBlock(session.ui.getSelectorIndex());
    session.select(session.ui.getSelectorIndex());
    if (input.typing)
        lastPressedE = input.inventoryDown;  // a letter typed is no press of the key
    else
        inventoryKey(session, input.inventoryDown);
    // Dropped items, then furnaces.
    const int pickups = session.stepWorld(SteadySeconds(), input.player.move.seconds);
    if (VorrelContent::sounds != nullptr)
        for (int i = 0; i < pickups; ++i) alPlaySound(&VorrelContent::sounds[kPickupSound]);
    if (!input.typing) session.ui.takeNumberKeys();  // a digit typed into the chat picks no slot
    session.ui.update();
    session.noteScreens();
}

void FrameRules::draw(GameSession& session) {
    session.player.updateView();
    drawWorld(session);
    session.ui.draw();
}

void FrameRules::pauseKey(GameSession& session) {
    const bool down = Win32_Keys::isKeyPressed(KEY_ESCAPE);
    if (down && !lastPressedEscape && !escapeTaken_ && !session.ui.isInInventory()) {
        if (paused_) {
            resume();
        } else {
            paused_ = true;
            pauseStarted_ = true;
            session.worldDay.hold(true);
        }
    }
    lastPressedEscape = down;
}

// Paused: nothing moves, the items do not bob, the camera keeps the last frame's matrices.
void FrameRules::frozenFrame(GameSession& session) {
    Win32_Mouse::getMouseDelta();
    Win32_Mouse::setWheelDelta(0.0f);
    // A world others are in goes on behind the pause window: its dropped items and furnaces, and
    // what the others are told of one another.
    if (session.othersConnected()) session.stepWorld(SteadySeconds(), DeltaTime::getDelta());
    session.sounds.music(session.settings.comfort(ComfortOption::Music), SteadySeconds());
    session.ui.update();
    drawWorld(session);
    session.ui.draw();
}

void FrameRules::drawWorld(GameSession& session) {
    const Settings& settings = session.settings;
    const float sky = daylight();
    // Bright nights: the world is lit as by a quarter of the day at least; the sky itself darkens
    // as ever, and the stars come out in it.
    const bool brightNights = settings.comfort(ComfortOption::BrightNights);
    const float light = brightNights ? std::max(sky, kNightLightFloor) : sky;
    const ViewCamera camera = worldCamera(session, light, sky);
    if (brightNights) nightSky_.draw(camera, sky);
    session.itemsDrawing.draw(session.droppedItems, session.world, camera);
    session.saplingsDrawing.draw(session.saplings, session.world, camera);
    if (drawer != nullptr) session.world.DebugShow(camera, *drawer);
    if (worldExtras_) worldExtras_(session, camera);
    if (settings.comfort(ComfortOption::AimOutline) && !session.ui.isInInventory()) {
        const AimTarget aim = FindAimTarget(session.world, session.eye.position, session.eye.front);
        // The side a build goes against: only with something to build, and never on a furnace,
        // which a build opens instead.
        const int selected = session.ui.getSelectorIndex();
        const bool builds = selected >= 0 && selected < INVENTORY_HOTBAR_SLOTS &&
                            !session.inventory.slots[selected].isEmpty() && aim.type != FURNACE;
        aimOutline_.draw(camera, aim, builds);
    }
}

void FrameRules::inventoryKey(GameSession& session, bool inventoryDown) {
    UserInterface& userInterface = session.ui;
    if (inventoryDown && !lastPressedE) {
        const bool open = !userInterface.isInInventory();
        userInterface.setInventoryState(open);
        if (open) {
            userInterface.setMousePosition(Win32_Mouse::getMousePosition(window));
        } else {
            for (int j = 0; j < session.furnaces.getSize(); ++j) session.furnaces.get(j)->setState(false);
        }
    }
    lastPressedE = inventoryDown;
}
