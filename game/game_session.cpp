#include "game/game_session.h"

#include <chrono>
#include <utility>

#include "engine/math.h"
#include "game/day_night.h"
#include "game/session_records.h"
#include "world/world_start.h"

namespace {
std::unique_ptr<GameServer> OwnGame(World&& world, int64_t seed, ChunkType type, const std::string& playerName) {
    auto server = std::make_unique<GameServer>(std::move(world), seed, type, std::string());
    server->addLocalPlayer(playerName);
    return server;
}

UserInterface::ClickSink ClicksOf(GameServer* server, GuestGame* guest) {
    if (server) return [server](const SlotClick& click) { server->localClick(click); };
    return [guest](const SlotClick& click) { guest->click(click); };
}
}  // namespace

GameSession::GameSession(World&& newWorld, int64_t newSeed, ChunkType newType, OpenGLShader* shader,
                         const std::string& playerName)
    : server(OwnGame(std::move(newWorld), newSeed, newType, playerName)),
      world(server->world),
      seed(newSeed),
      type(newType),
      inventory(server->localItems().inventory),
      craft(server->localItems().craft),
      grab(server->localItems().grab),
      furnaces(server->furnaces),
      droppedItems(server->droppedItems),
      body(server->localBody()),
      actions(server->localActions()),
      player(shader, PlayerParts{world, inventory, furnaces, eye, body, actions}),
      ui(inventory, craft, grab, furnaces, ClicksOf(server.get(), nullptr)) {
    // Above the world's centre, or above the nearest ground when the centre has none (islands).
    const vec2 column = StartColumn(world, vec2(body.bodySize.x, body.bodySize.z));
    body.position.x = column.x;
    body.position.z = column.y;
    start = body.position;
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
    // Guests start where the host did (and see the host's day: the frame rules tell the server).
    server->setSpawn(start);
}

GameSession::GameSession(std::unique_ptr<GuestLink> link, OpenGLShader* shader)
    : guest_(std::move(link)),
      world(guest_->game().world()),
      seed(guest_->game().accepted().seed),
      type(static_cast<ChunkType>(guest_->game().accepted().worldType)),
      inventory(guest_->game().items().inventory),
      craft(guest_->game().items().craft),
      grab(guest_->game().items().grab),
      furnaces(guest_->game().furnaces()),
      droppedItems(guest_->game().droppedItems()),
      body(guest_->game().body()),
      actions(guest_->game().actions()),
      player(shader, PlayerParts{world, inventory, furnaces, eye, body, actions}),
      ui(inventory, craft, grab, furnaces, ClicksOf(nullptr, &guest_->game())) {
    start = body.position;
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
    // A returning guest looks where it looked when it left.
    player.getCamera().setYawPitch(guest_->game().joinYaw(), guest_->game().joinPitch());
    player.setSelectedBlock(guest_->game().selectedSlot());
    ui.setSelectorIndex(guest_->game().selectedSlot());
}


GameSession::~GameSession() {
    // The guests hear why before the world goes; a guest says goodbye.
    if (hosting_) stopHosting();
    if (guest_) guest_->leave();
    saved.reset();
}

bool GameSession::startHosting(const net::ServerConfig& config, std::string& error) {
    if (!server || hosting_) return false;
    if (saved) server->worldName = saved->info().name;
    hosting_ = ServerLink::open(*server, config, error);
    return hosting_ != nullptr;
}

void GameSession::stopHosting() {
    if (!hosting_) return;
    hosting_->close(net::DisconnectReason::ServerStopping, "The host closed the world");
    hosting_.reset();
}

void GameSession::receive(double now) {
    if (hosting_) hosting_->receive(now);
    if (guest_) guest_->service(now);
}

void GameSession::send(double now) {
    if (hosting_) hosting_->send(now);
    if (guest_) guest_->send();
}

int GameSession::stepWorld(double now, float seconds) {
    if (server) {
        int mine = 0;
        for (const ItemPickup& pickup : server->step(now, seconds))
            if (pickup.player == static_cast<int>(GameServer::kLocalPlayer)) ++mine;
        return mine;
    }
    guest_->game().step(now, seconds);
    return guest_->game().takePickups();
}

void GameSession::respawn() {
    if (guest_)
        guest_->game().respawn(kRespawnPoint);
    else
        player.SetPosition(kRespawnPoint);
}

void GameSession::select(int slot) {
    if (server)
        server->localSelect(slot);
    else
        guest_->game().select(slot);
}

void GameSession::noteScreens() {
    if (!guest_) return;
    // The furnace open, if any: the player has one screen at a time.
    bool furnaceOpen = false;
    vec3 furnaceCell(0.0f);
    for (int j = 0; j < furnaces.getSize(); ++j)
        if (furnaces.get(j)->getState()) {
            furnaceOpen = true;
            furnaceCell = furnaces.get(j)->getPosition();
        }
    const bool open = ui.isInInventory() || furnaceOpen;
    if (open == screenNoted_ && furnaceOpen == furnaceOpenNoted_ && (!furnaceOpen || furnaceCell == furnaceNoted_))
        return;
    GuestGame& g = guest_->game();
    if (furnaceOpen)
        g.openFurnace(furnaceCell);
    else if (open)
        g.openInventory();
    else
        g.closeScreen();
    screenNoted_ = open;
    furnaceOpenNoted_ = furnaceOpen;
    furnaceNoted_ = furnaceCell;
}

double GameSession::guestDaySeconds() const {
    if (!guest_) return 0.0;
    return guest_->game().dayClockSeconds(SteadySeconds());
}

std::string GameSession::connectionLost() const {
    if (!guest_) return {};
    if (guest_->closed()) return guest_->closeText().empty() ? "Connection lost" : guest_->closeText();
    if (guest_->game().closed()) return guest_->game().closeText();
    return {};
}

std::vector<std::string> GameSession::takeLog() {
    if (hosting_) return hosting_->takeLog();
    if (server) return server->takeLog();
    return {};
}

std::unique_ptr<SavedGame> GameSession::saveAsNewWorld(const std::string& worldsFolder, int64_t now) const {
    return SavedGame::ForNewWorld(world, type, seed, worldsFolder, now, "", rules, worldDay.timeOfDay());
}

SavedGame::Contents GameSession::saveContents() {
    SavedGame::Contents contents;
    if (server) contents = server->saveContents();
    for (auto& [key, bytes] : CaptureRecords(*this)) contents.records[key] = std::move(bytes);
    contents.daySeconds = worldDay.timeOfDay();
    contents.dayCounts = settings.comfort(ComfortOption::WorldDay);
    return contents;
}
