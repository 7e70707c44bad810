#pragma once
// What each setting does to the running game.
// Contract:
//  - ApplySettings() puts every setting into effect at once: fullscreen on the window (when one is
//    given), the effects' gain (master x effects) and the music's (master x music), and, in a game,
//    the player's mouse look and field of view, how far the world is drawn, the keys every action
//    answers to (the player's controls, the session's respawn and inventory keys, the HUD's keys),
//    and the comforts (the session's and the HUD's copy of the settings). Settings{} leaves all of
//    them as the game has them with no settings.
//  - DrawDistanceUnits(): a view distance in chunks as the renderer's draw distance (world units
//    across the ground); 0 for the whole world.
#include "ui/settings.h"

class GameSession;
class Win32_Window;

float DrawDistanceUnits(int viewDistanceChunks);
void ApplySettings(const Settings& settings, Win32_Window* window, GameSession* session);
