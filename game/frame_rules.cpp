#include "game/frame_rules.h"

#include "engine/input.h"
#include "game/day_night.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/player.h"
#include "ui/user_interface.h"
#include "world/world.h"

const vec3 FrameRules::TELEPORT_POINT(1000.0f, 200.0f, 40.0f);

CursorMode FrameRules::cursorRule(bool active, bool inInventory) {
    // Decided only on a change, so the window is not asked to re-grab the pointer every frame.
    if (inInventory == rememberedInventory && active == previousActive && !menuLeft) return CursorMode::Keep;
    rememberedInventory = inInventory;
    return active && gameState == 1 && !inInventory ? CursorMode::Locked : CursorMode::Free;
}

bool FrameRules::quitChordDown() { return Win32_Keys::isKeyPressed(KEY_ALT) && Win32_Keys::isKeyPressed(KEY_F4); }

void FrameRules::runActiveStage(bool active, const std::function<void(int*)>& renderMenu, Player& player,
                                UserInterface& userInterface) {
    menuLeft = false;
    if (!active) return;
    if (gameState == 0) {
        renderMenu(&gameState);
        menuLeft = gameState == 1;
        // The free pointer's travel over the menu is not a turn of the player's head.
        if (menuLeft) Win32_Mouse::getMouseDelta();
    }
    if (gameState == 1) gameFrame(player, userInterface);
}

void FrameRules::gameFrame(Player& player, UserInterface& userInterface) {
    if (userInterface.isInInventory()) {
        player.blockControlActions(true);
        Win32_Mouse::getMouseDelta();  // the view must not turn while the pointer works the inventory
        userInterface.setMousePosition(Win32_Mouse::getMousePosition(window));
    } else {
        player.blockControlActions(false);
        UserInventoryHandler::followMouseButtons();
    }
    if (Win32_Keys::isKeyPressed(KEY_R)) player.SetPosition(TELEPORT_POINT);
    player.update();
    player.setSelectedBlock(userInterface.getSelectorIndex());
    inventoryKey(userInterface);
    DroppedItemHander::globalUpdate(GLOBAL_WORLD);
    const float sky = getSkyFactor(600);
    DroppedItemHander::draw(GLOBAL_WORLD, sky);
    GLOBAL_WORLD.DebugShow(player.getCamera().viewCamera(sky));
    FurnaceHandler::globalUpdate();
    userInterface.draw();
}

void FrameRules::inventoryKey(UserInterface& userInterface) {
    if (Win32_Keys::isKeyPressed(KEY_E) && !lastPressedE) {
        const bool open = !userInterface.isInInventory();
        userInterface.setInventoryState(open);
        if (open) {
            userInterface.setMousePosition(Win32_Mouse::getMousePosition(window));
        } else {
            for (int j = 0; j < FurnaceHandler::getSize(); ++j) FurnaceHandler::get(j)->setState(false);
        }
    }
    lastPressedE = Win32_Keys::isKeyPressed(KEY_E);
}
