/*
 * Holds one game behind one set of members, whether this process has the authority or follows a
 * server. Each constructor fills either `server` or `guest_` and binds the shared references to
 * that object's parts; later methods pick their path by testing which pointer is set. Hosting adds
 * a ServerLink over the existing `server` and leaves the references as they are. In a frame,
 * receive() takes the network's input, stepWorld() advances the world and send() passes the
 * outcome on.
 */
#include "game/game_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/math.h"
#include "game/day_night.h"
#include "game/session_records.h"
#include "world/world_start.h"

namespace {
// The local player is added before the server is handed back, because the constructor's next
// initialisers take references to that player's items, body and actions.
std::unique_ptr<GameServer> OwnGame(World&& world, int64_t seed, ChunkType type, const std::string& playerName) {
    auto server = std::make_unique<GameServer>(std::move(world), seed, type, std::string());
    server->addLocalPlayer(playerName);
    return server;
}

// The sink keeps a bare pointer, so it must not be called once the session's server or guest link
// is gone. The caller passes one of the two and null for the other; the server wins if both are
// set.
UserInterface::ClickSink ClicksOf(GameServer* server, GuestGame* guest) {
    if (server) return [server](const SlotClick& click) { server->localClick(click); };
    return [guest](const SlotClick& click) { guest->click(click); };
}
}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// `server` and `eye` must stay declared ahead of what reaches through them. The world is moved
// into the server, so `world` refers to the server's and `newWorld` must not be read afterwards.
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
      saplings(server->saplings),
      body(server->localBody()),
      actions(server->localActions()),
      player(shader, PlayerParts{world, inventory, furnaces, eye, body, actions}),
      ui(inventory, craft, grab, furnaces, ClicksOf(server.get(), nullptr)) {
    // Above the world's centre, or above the nearest ground when the centre has none (islands).
    const vec2 column = StartColumn(world, vec2(body.bodySize.x, body.bodySize.z));
    body.position.x = column.x;
    // The column is a vec2 across the ground, so its y is the world's z. The body's height is left
    // as it was.
    body.position.z = column.y;
    start = body.position;
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
    // Guests start where the host did (and see the host's day: the frame rules tell the server).
    server->setSpawn(start);
}

// `guest_` is declared before the references, so all of them bind inside the link's GuestGame.
// `server` stays null, which is how later methods know a guest.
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
      saplings(guest_->game().saplings()),
      body(guest_->game().body()),
      actions(guest_->game().actions()),
      player(shader, PlayerParts{world, inventory, furnaces, eye, body, actions}),
      ui(inventory, craft, grab, furnaces, ClicksOf(nullptr, &guest_->game())) {
    // The server has already placed the body, so no start column is looked for.
    start = body.position;
    rules = guest_->game().rules();
    ui.setCreative(rules.creative);
    player.getCamera().setFov(Trygonometry::radians(75.0f));
    player.getCamera().setFar(1250.0f);
    // A returning guest looks where it looked when it left.
    player.getCamera().setYawPitch(guest_->game().joinYaw(), guest_->game().joinPitch());
    // The player and the HUD are each given the slot, so that both begin with the same selection.
    player.setSelectedBlock(guest_->game().selectedSlot());
    ui.setSelectorIndex(guest_->game().selectedSlot());
}


GameSession::~GameSession() {
    // The guests hear why before the world goes; a guest says goodbye.
    if (hosting_) stopHosting();
    // Does nothing for a game of one's own, or for a guest that has already said goodbye.
    leaveServer();
    // Reset while the server and the world are still alive, since the save may read them as it
    // finishes. Doing it here keeps that order even if a member is later declared after `saved`.
    saved.reset();
}

bool GameSession::startHosting(const net::ServerConfig& config, std::string& error, const std::string& hostName) {
    if (!server || hosting_) {
        error = server ? "The world is open to others already" : "A guest cannot host";
        return false;
    }
    // A copy, not a reference: setLocalName() may change the string behind nameOf(), and the old
    // name is needed again if the port cannot be opened. OwnGame added the local player, so the
    // pointer is used without a test.
    const std::string formerName = *server->nameOf(GameServer::kLocalPlayer);
    if (!hostName.empty() && !server->setLocalName(hostName)) {
        error = "A name is 1 to 16 letters, digits or signs (no accents), with no space at either end";
        return false;
    }
    // Set before the link opens on this server. A game without a save keeps the name the server
    // already has.
    if (saved) server->worldName = saved->info().name;
    Result<std::unique_ptr<ServerLink>> opened = ServerLink::open(*server, config);
    if (!opened.ok()) {
        error = opened.message();
        // With an empty `hostName` this sets the name the player already has.
        server->setLocalName(formerName);
        return false;
    }
    hosting_ = std::move(opened).value();
    // Switched on once the link exists and off in stopHosting(), so the feed drained by
    // takeSocial() runs just while the game is hosted.
    server->setLocalFeed(true);
    return true;
}

void GameSession::stopHosting() {
    if (!hosting_) return;
    // close() comes before reset(), because the link is what carries the reason to the guests.
    hosting_->close(net::DisconnectReason::ServerStopping, "Connection lost: the host closed the world");
    hosting_.reset();
    server->setLocalFeed(false);
}

bool GameSession::othersConnected() const {
    if (guest_) return true;
    // A hosted game that nobody has joined counts as alone, so the answer can change from one
    // frame to the next.
    return hosting_ != nullptr && server->remotePlayers() > 0;
}

net::ClientId GameSession::selfId() const {
    if (guest_) return guest_->game().playerId();
    return GameServer::kLocalPlayer;
}

net::PlayerList GameSession::sharedPlayers() const {
    if (hosting_) return hosting_->playerList();
    net::PlayerList list;
    if (!guest_) return list;
    // The others as the joins and leaves told them, with the round trips of the last list; the
    // host first (it came first), then by id (the order they came).
    const GuestGame& game = guest_->game();
    // A player who joined after the last list came has no entry in it and gets 0.
    const auto roundTrip = [&](net::ClientId id) -> uint16_t {
        for (const net::PlayerListEntry& e : game.playerList().players)
            if (e.playerId == id) return e.roundTripMs;
        return 0;
    };
    std::string selfName;
    for (const net::PlayerListEntry& e : game.playerList().players)
        if (e.playerId == game.playerId()) selfName = e.name;
    // Until a list naming this guest has arrived, the link's own name for it is used.
    if (selfName.empty()) selfName = guest_->name();
    for (const auto& [id, other] : game.others())
        if (id == GameServer::kLocalPlayer) list.players.push_back({id, other.name, roundTrip(id)});
    std::vector<net::PlayerListEntry> rest;
    // This guest is added by hand and sorted in with the rest: as id 5 among guests 3 and 8, it
    // gives 3, 5, 8 behind the host.
    rest.push_back({game.playerId(), selfName, roundTrip(game.playerId())});
    // A guest whose name is still empty is left out; the host is listed either way.
    for (const auto& [id, other] : game.others())
        if (id != GameServer::kLocalPlayer && !other.name.empty()) rest.push_back({id, other.name, roundTrip(id)});
    std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.playerId < b.playerId; });
    for (net::PlayerListEntry& e : rest) list.players.push_back(std::move(e));
    return list;
}

bool GameSession::kick(net::ClientId id, const std::string& reason) {
    if (!hosting_ || id == GameServer::kLocalPlayer) return false;
    // The link kicks by name, so the id is looked up first; an id with no name answers false.
    const std::string* name = server->nameOf(id);
    return name != nullptr && hosting_->kick(*name, reason);
}

void GameSession::sendChat(const std::string& text) {
    if (hosting_)
        server->localChat(text);
    else if (guest_)
        guest_->game().chat(text);
}

std::vector<net::ServerMessage> GameSession::takeSocial() {
    if (server) return server->takeLocalFeed();
    if (guest_) return guest_->game().takeSocial();
    return {};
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
        // The server reports the pickups of all its players. Of three pickups, one of them a
        // guest's, the answer is 2.
        for (const ItemPickup& pickup : server->step(now, seconds))
            if (pickup.player == static_cast<int>(GameServer::kLocalPlayer)) ++mine;
        return mine;
    }
    guest_->game().step(now, seconds);
    return guest_->game().takePickups();
}

void GameSession::respawn() {
    if (guest_)
        guest_->game().respawn();
    else
        RespawnBody(body, server->moveWorld(), server->startColumn());
}

void GameSession::setRules(const WorldRules& worldRules) {
    rules = worldRules;
    ui.setCreative(rules.creative);
    if (!server) return;
    server->rules = rules;
    // A new world's player stands on the ground at its start from the first frame.
    if (rules.startOnGround) {
        PutOnGround(body, server->moveWorld(), server->startColumn());
        // A saved position refused later goes back to `start`, so it must follow the body down to
        // the ground.
        start = body.position;
    }
}

void GameSession::select(int slot) {
    if (server)
        server->localSelect(slot);
    else
        guest_->game().select(slot);
}

// Tells the server of changes alone: the screen found now is compared with the one last noted, so
// calling this each frame repeats nothing.
void GameSession::noteScreens() {
    if (!guest_) return;
    // The furnace open, if any: the player has one screen at a time.
    bool furnaceOpen = false;
    vec3 furnaceCell(0.0f);
    for (int j = 0; j < furnaces.getSize(); ++j)
        if (furnaces.get(j)->getState()) {
            // The loop does not stop here, so with several furnaces open the last one would be
            // noted.
            furnaceOpen = true;
            furnaceCell = furnaces.get(j)->getPosition();
        }
    const bool open = ui.isInInventory() || furnaceOpen;
    // The cell counts only while a furnace is open. Going straight from a furnace at (1, 2, 3) to
    // one at (4, 2, 3) leaves both flags true, and the cell alone shows the change.
    if (open == screenNoted_ && furnaceOpen == furnaceOpenNoted_ && (!furnaceOpen || furnaceCell == furnaceNoted_))
        return;
    GuestGame& g = guest_->game();
    // Tested first because `open` is true for a furnace too; the other order would report it as
    // the inventory.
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

// The flag lets the goodbye go out once, though the destructor calls this again. `guest_` is kept,
// because the session's references still point into its game.
void GameSession::leaveServer() {
    if (!guest_ || leftServer_) return;
    guest_->leave();
    leftServer_ = true;
}

std::string GameSession::connectionLost() const {
    if (!guest_ || leftServer_) return {};
    // A link closed without words is given some, since an empty answer means there is nothing to
    // tell.
    if (guest_->closed()) return guest_->closeText().empty() ? "Connection lost" : guest_->closeText();
    if (guest_->game().closed()) return guest_->game().closeText();
    return {};
}

std::vector<std::string> GameSession::takeLog() {
    if (hosting_) return hosting_->takeLog();
    if (server) return server->takeLog();
    return {};
}

// The new save is handed to the caller; `saved` is not touched.
std::unique_ptr<SavedGame> GameSession::saveAsNewWorld(const std::string& worldsFolder, int64_t now) const {
    return SavedGame::ForNewWorld(world, type, seed, worldsFolder, now, "", rules, worldDay.timeOfDay());
}

SavedGame::Contents GameSession::saveContents() {
    SavedGame::Contents contents;
    if (server) contents = server->saveContents();
    // Stored by key after the server's contents, so a record captured here replaces the server's
    // under the same key.
    for (auto& [key, bytes] : CaptureRecords(*this)) contents.records[key] = std::move(bytes);
    contents.daySeconds = worldDay.timeOfDay();
    contents.dayCounts = settings.comfort(ComfortOption::WorldDay);
    return contents;
}
