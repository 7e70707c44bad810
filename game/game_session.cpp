/*
 * Builds one game's parts in dependency order and ends the save first.
 */
#include "game/game_session.h"

#include <utility>

#include "engine/math.h"

GameSession::GameSession(World&& newWorld, int64_t newSeed, ChunkType newType, OpenGLShader* shader)
    : world(std::move(newWorld)),
      seed(newSeed),
      type(newType),
      player(shader, PlayerParts{world, inventory, furnaces, droppedItems, eye}),
      ui(inventory, furnaces) {
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
}

// The body runs before any member is destroyed, so this holds wherever saved is declared.
GameSession::~GameSession() { saved.reset(); }
