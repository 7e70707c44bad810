#include "game/game_session.h"

#include <utility>

#include "engine/math.h"

GameSession::GameSession(World&& newWorld, int64_t newSeed, ChunkType newType, OpenGLShader* shader)
    : world(std::move(newWorld)),
      seed(newSeed),
      type(newType),
      actions(GameParts{world, furnaces, droppedItems}, inventory, body),
      player(shader, PlayerParts{world, inventory, furnaces, eye, body, actions}),
      ui(inventory, craft, grab, furnaces) {
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
}

GameSession::~GameSession() { saved.reset(); }
