/*
 * Pushes the player's settings into the parts of the program that act on them. Window and sound
 * come first because they exist without a game; the rest is copied into the session, its player
 * and its HUD, so a later change takes effect there only through another call.
 */
#include "game/settings_effects.h"

#include "engine/sound.h"
#include "engine/window.h"
#include "game/game_session.h"
#include "world/chunk.h"
#include "world/world_units.h"

float DrawDistanceUnits(int viewDistanceChunks) {
    // Anything at or below the whole-world value gives 0, so a negative distance never reaches the
    // product.
    if (viewDistanceChunks <= Settings::kWholeWorld) return 0.0f;
    return static_cast<float>(viewDistanceChunks) * WorldChunk::kSizeX * WorldUnits::kBlockSize;
}

void ApplySettings(const Settings& settings, Win32_Window* window, GameSession* session) {
    if (window != nullptr) window->setFullscreen(settings.fullscreen);
    alSetEffectsGain(VolumeGain(settings.masterVolume, settings.effectsVolume));
    alSetMusicGain(VolumeGain(settings.masterVolume, settings.musicVolume));
    // With no game running, the window and volumes are already set and nothing else is left to do.
    if (session == nullptr) return;
    session->settings = settings;
    session->player.getCamera().setLook(settings.mouseSensitivity, settings.invertMouse);
    session->player.normalFov = settings.fieldOfView;
    session->player.heldDigging = settings.comfort(ComfortOption::HeldDigging);
    session->player.planting = settings.comfort(ComfortOption::Planting);
    session->drawDistance = DrawDistanceUnits(settings.viewDistance);
    // A reference, so the bindings below land in the player's own controls.
    PlayerControls& controls = session->player.controls;
    controls.forward = ResolveBinding(settings, GameAction::Forward);
    controls.back = ResolveBinding(settings, GameAction::Back);
    controls.left = ResolveBinding(settings, GameAction::Left);
    controls.right = ResolveBinding(settings, GameAction::Right);
    controls.jump = ResolveBinding(settings, GameAction::Jump);
    controls.sprint = ResolveBinding(settings, GameAction::Sprint);
    controls.crouch = ResolveBinding(settings, GameAction::Crouch);
    controls.zoom = ResolveBinding(settings, GameAction::Zoom);
    session->respawnKey = ResolveBinding(settings, GameAction::Respawn);
    session->inventoryKey = ResolveBinding(settings, GameAction::Inventory);
    // Passes on the key resolved just above, so it must follow that line.
    session->ui.setInventoryKey(session->inventoryKey);
    session->ui.setSettings(settings);
}
