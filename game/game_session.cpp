#include "game/game_session.h"

#include <utility>

#include "engine/math.h"
#include "world/world_start.h"

GameSession::GameSession(World&& newWorld, int64_t newSeed, ChunkType newType, OpenGLShader* shader)
    : world(std::move(newWorld)),
      seed(newSeed),
      type(newType),
      player(shader, PlayerParts{world, inventory, furnaces, droppedItems, eye}),
      ui(inventory, furnaces) {
    // Above the world's centre, or above the nearest ground when the centre has none (islands).
    const vec2 column = StartColumn(world, vec2(player.bodySize.x, player.bodySize.z));
    player.position.x = column.x;
    player.position.z = column.y;
    start = player.position;
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
}

GameSession::~GameSession() { saved.reset(); }
