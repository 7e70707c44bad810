#pragma once
// GameSession: one game, from the menu's Create (or a join) to the return to the title (or the
// end of the run). The frame loop owns it (game/frame_rules.h); nothing of a game lives anywhere
// else.
// Contract:
//  - A game of one's own: the session owns the world's authority (GameServer, session/game_server.h)
//    with the world (GLOBAL_WORLD) and the seed and type it was made from, the furnaces
//    (FurnaceHandler), the dropped items (DroppedItemHander), and the player as its local player:
//    its body, inventory (globalPlayerInventory), crafting grid and the stack on the pointer. The
//    player's commands are applied to it at once, as the frame makes them; nothing waits, no
//    socket and no thread is added. startHosting() opens it to guests (session/server_link.h)
//    and stopHosting() closes it again.
//  - A guest: the session owns the link to a server and the guest's copy of the game
//    (session/guest_link.h): the same parts, the server's, copied and predicted.
//  - Either way it also owns the eye of the last player update (vpCameraPosition,
//    vpCameraFront), the player's controller, the HUD and the dropped items' drawing, and names
//    the parts above by the same members (world, inventory, craft, grab, furnaces, droppedItems,
//    body), so the frame and the screens need not know which it is.
//  - It also holds the world's rules (as it was created), its own day, the player's settings in
//    effect and the game's sounds. setRules() gives a game of one's own its world's rules (the
//    server plays by them, the HUD offers the Creative row by them) and, with the rule to start
//    on the ground, puts the player there at the start column (a loaded player's record, applied
//    after, puts it where it was); a guest's rules are its server's.
//  - Built in the order the members are declared: the inventory starts empty, the player and the
//    HUD are given the parts they act on (which outlive them), and the HUD writes the inventory's
//    slot anchors. The player's view is 75 degrees wide and reaches 1250 units.
//  - The player starts at `start`: 640.2 units up, above the world's centre, or above the nearest
//    column with a block when nothing stands under the centre (world/world_start.h); a guest
//    where the server puts it. Guests of a hosted game start where the host did.
//  - Destroying it releases all of it (a hosted game first tells its guests); a new session starts
//    from nothing the last one left, so a process may make and destroy any number of them, one at
//    a time. Needs no GL context: the engine objects it holds do nothing without one.
//  - Neither copied nor moved: its parts refer to one another.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "game/day_night.h"
#include "game/game_sounds.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "net/server_host.h"
#include "player/dropped_item.h"
#include "player/dropped_item_draw.h"
#include "player/eye_view.h"
#include "player/player.h"
#include "player/player_actions.h"
#include "player/player_state.h"
#include "player/sapling_draw.h"
#include "player/saplings.h"
#include "session/game_server.h"
#include "session/guest_link.h"
#include "session/saved_game.h"
#include "session/server_link.h"
#include "ui/settings.h"
#include "ui/user_interface.h"
#include "world/chunk.h"
#include "world/world.h"
#include "world/world_rules.h"

class OpenGLShader;

class GameSession {
public:
    static constexpr const char* kDefaultPlayerName = "Player";

    // A game of one's own in `world`. `shader` is what the player's camera sets its matrices on
    // (null in tests).
    GameSession(World&& world, int64_t seed, ChunkType type, OpenGLShader* shader,
                const std::string& playerName = kDefaultPlayerName);
    // A guest's game: `link` is joined and its world has arrived (GuestLink::playing()).
    GameSession(std::unique_ptr<GuestLink> link, OpenGLShader* shader);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    // Opens the game to guests on `config`'s port, the player known to them as `hostName` (empty:
    // as it is); false with words when the port cannot be had or the name is none.
    bool startHosting(const net::ServerConfig& config, std::string& error, const std::string& hostName = "");
    // Tells every guest and closes the port; the game goes on alone.
    void stopHosting();
    bool hosting() const { return hosting_ != nullptr; }
    bool isGuest() const { return guest_ != nullptr; }
    // The world is shared and someone else is in it: a guest's always, a host's while guests are.
    bool othersConnected() const;

    // Playing together (game/session_multiplayer.h): this player's id on the server, everyone there
    // with their round trips, a guest kicked by id, a chat line, and what the player is told of the
    // others (joins, leaves, chat, moves) since the last call. Nothing while alone.
    net::ClientId selfId() const;
    net::PlayerList sharedPlayers() const;
    bool kick(net::ClientId id, const std::string& reason);
    void sendChat(const std::string& text);
    std::vector<net::ServerMessage> takeSocial();
    uint16_t hostingPort() const { return hosting_ ? hosting_->port() : 0; }

    // The frame's network: what came in (input phase) and what goes out (after the simulation).
    // Both run every pass of the loop, paused or not. Nothing without guests or a server.
    void receive(double nowSeconds);
    void send(double nowSeconds);
    // The simulation's world time: dropped items and furnaces (a game of one's own or hosted; a
    // guest's items fall here while the server's decide). The count of items the player picked
    // up (each makes its sound).
    int stepWorld(double nowSeconds, float seconds);
    // The respawn key: the player's body at the respawn point, or with the world's rule on the
    // ground at its start (a guest tells the server).
    void respawn();
    void setRules(const WorldRules& worldRules);
    // The hotbar selection as a command.
    void select(int slot);
    // The screen the player has open, as the server must know it (a guest's commands are blocked
    // while one is); called once a frame.
    void noteScreens();
    // Where a guest's server's day stands, in seconds.
    double guestDaySeconds() const;
    // A guest's connection ended (the server went away, a kick): the words to show; empty otherwise
    // (and after leaveServer()).
    std::string connectionLost() const;
    // A guest says goodbye to its server; the game is no longer shared (the loop ends it).
    void leaveServer();
    bool leftServer() const { return leftServer_; }
    // The end of a guest's play has been told (game/session_multiplayer.h).
    bool closedTold = false;
    // Lines for the log: joins, leaves, chat, refusals.
    std::vector<std::string> takeLog();

    std::unique_ptr<GameServer> server;  // the world's authority; null for a guest
private:
    std::unique_ptr<GuestLink> guest_;  // a guest's link and copy of the game; null otherwise
    std::unique_ptr<ServerLink> hosting_;
    bool leftServer_ = false;
    bool screenNoted_ = false;
    vec3 furnaceNoted_{0.0f};
    bool furnaceOpenNoted_ = false;

public:
    World& world;
    int64_t seed;
    ChunkType type;
    UserInventory& inventory;
    UserInventoryCraft& craft;
    UserInventoryGrabItem& grab;
    FurnaceHandler& furnaces;
    DroppedItemHander& droppedItems;
    Saplings& saplings;
    EyeView eye;
    PlayerState& body;
    PlayerActions& actions;
    Player player;
    UserInterface ui;
    DroppedItemsDrawing itemsDrawing;
    SaplingsDrawing saplingsDrawing;
    vec3 start;        // where the player started; a saved position refused goes back here
    WorldRules rules;  // the world's, as it was created (setRules)
    // The world's own day: from the world's start (or the time it was saved at) while the game
    // runs; the frame shows it in place of the window's day when the player's settings say so.
    DayClock worldDay = DayClock::OfWorld();
    Settings settings;          // the player's settings in effect (ApplySettings)
    GameSounds sounds;          // digging, building, steps and the music, as the settings have them
    float drawDistance = 0.0f;  // world units across the ground; 0 draws the whole world
    // The frame loop's own keys as the player has bound them (the player's are in its controls).
    PhysicalInput respawnKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kR};
    PhysicalInput inventoryKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kE};
    // The world's save (null for a guest and in tests that play without one); destroyed first,
    // waiting for the disk, while everything it might still read is alive.
    std::unique_ptr<SavedGame> saved;

    GuestGame* guest() { return guest_ ? &guest_->game() : nullptr; }
    GuestLink* guestLink() { return guest_.get(); }
    ServerLink* hostLink() { return hosting_.get(); }
    // What a save of this game holds beside the chunks: the player's records and the server's.
    SavedGame::Contents saveContents();
    // The save of this game as a new world in `worldsFolder`: its rules and its time of day go
    // into the world's description.
    std::unique_ptr<SavedGame> saveAsNewWorld(const std::string& worldsFolder, int64_t now) const;
};
