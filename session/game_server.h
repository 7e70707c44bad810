#pragma once
// GameServer: the one authority over the game session of a world: the world, every player's body
// and items, the dropped items, the furnaces and the day clock. Every player acts on it through
// commands, the host's own included; the rules that turn commands into state are the game's own
// (player/player_move.h, player/block_edits.h, inventory/slot_click.h), run unchanged.
// Contract:
//  - Transport-free: messages come in as net::ClientMessage values from a player id, and what the
//    players must be told goes out as net::ServerMessage values in takeOutgoing(), to one player
//    or to every remote player. A game of one's own calls it directly (no sockets, no threads);
//    hosting and the dedicated server put a net::ServerHost in front of it (session/server_link.h).
//    With no remote player nothing is queued, so a game alone costs nothing more than its rules.
//  - The local player (the host in its own window, addLocalPlayer) acts through localActions(),
//    localClick() and localSelect(), applied at once, as a game alone always has.
//  - join() turns a name into a player: its record kept by name comes back (where it stood, what
//    it carried) or it starts at the spawn with nothing. A full server and a name in use (ASCII
//    case folded) are refused in words. An accepted join queues, for that player, every chunk that
//    differs from what generation makes (the chunk codec's bytes), WorldReady, the players and
//    dropped items there are; the others are told it came.
//  - handle() checks every field a guest sends against the game: a cell in the world and within
//    the break ray's reach of the player's eye (with kReachSlack for a move in flight), something
//    there to break, an empty cell with a block beside it to build against, the item in the
//    player's selected hotbar slot, a slot that exists on the screen the player has open, a
//    furnace that is there and within reach, and movement no faster than the movement rule makes
//    it in no more time than has passed (each command's frame time comes out of a budget the
//    clock fills). What fails is dropped, counted, and answered false (the transport counts it
//    against the guest); an edit refused gets an EditResult saying why.
//  - Edits are applied in the order they come and told to every player in that order (each cell
//    changed, a block taken back included), so every copy of the world replays them into the same
//    cells and light.
//  - The world's rules (`rules`, set before anyone plays) are the same for every player: the
//    movement rule, the edit rules and the clicks all play by them (the edge wall, the unbreakable
//    bottom, flying, no drops and the Creative row), and a joiner is told them with the world's
//    start column (where the respawn key puts a player on the ground). A player never seen before
//    starts at the spawn, or with the rule to start on the ground, on the ground at the start.
//  - step() runs the world's time: dropped items fall and go to whoever the server says (the
//    first player near, local first), furnaces smelt, planted saplings grow (the edits of a tree
//    told as any edit is, by nobody), and at their own rates the players are told
//    the others' moves (only those that moved), their own body as the server has it after their
//    commands (when it moved, and once a second), their inventory and open furnace when they
//    changed, the day clock, and digests of the chunks in turn so a guest that drifted asks again.
//  - leave() removes a player and keeps its record by name for the next save and its return.
//  - Lines for the server's log (joins and leaves by name with their reason, chat as
//    `<name> text`, refusals) are kept until takeLog().
//  - With setLocalFeed(true) (a game open to others), what the local player would be told of the
//    others, were it a guest (PlayerJoined, PlayerLeft, ChatLine, PlayerStates: its own lines and
//    state included), is also kept for it until takeLocalFeed(); off, nothing is kept.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inventory/furnace.h"
#include "inventory/slot_click.h"
#include "net/messages.h"
#include "net/rate_limit.h"
#include "player/block_edits.h"
#include "player/dropped_item.h"
#include "player/player_actions.h"
#include "player/player_state.h"
#include "player/saplings.h"
#include "session/saved_game.h"
#include "world/chunk.h"
#include "world/world.h"
#include "world/world_rules.h"

struct ServerOptions {
    int maxPlayers = net::kDefaultMaxPlayers;  // the local player included
    double stateSeconds = 0.05;                // others' moves and own corrections, 20 times a second
    double correctionAckSeconds = 1.0;         // a body that did not move is confirmed this often
    double digestSeconds = 2.0;                // one message of chunk digests, digested a few each step
    int digestsPerMessage = 16;
    double timeSeconds = 5.0;  // the day clock
    double chunkRequestsPerSecond = 8.0;
    // Where a player never seen before starts: high above the world's centre, as a game of one's
    // own does (tests start players on the ground).
    vec3 spawn = PlayerState{}.position;
};

class GameServer {
public:
    // The local player's id: the transport's ids count up from 1 and never reach it.
    static constexpr net::ClientId kLocalPlayer = 0x80000000u;
    // Breaking and building reach as far as the ray (player/block_edits.h) from the server's eye to
    // any point of the cell, and a little farther for a move still on its way.
    static constexpr float kReachSlack = 2.0f;
    static constexpr float kMaxMoveLead = 1.5f;  // seconds of movement a player may be ahead of the clock

    // To one player, or (to == 0) to every remote player but `except`.
    struct Outgoing {
        net::ClientId to = 0;
        net::ClientId except = 0;
        net::ServerMessage message;
    };
    struct JoinResult {
        bool accepted = false;
        net::RefusalReason reason = net::RefusalReason::NotAllowed;
        std::string text;
        net::JoinAccepted answer;
    };
    // Seconds into the day, as the players should see it.
    using DayClock = std::function<double()>;

    GameServer(World&& world, int64_t seed, ChunkType type, std::string worldName, ServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // The chunks a load laid over generation (they differ from it, whether or not edited since).
    void markLoadedChunks(const std::vector<int>& indices);
    // The world's players kept by name, as loaded, before anyone joins.
    void loadPlayerRecords(const SavedGame::Records& players);
    void setDayClock(DayClock clock) { dayClock_ = std::move(clock); }
    // Where players never seen before start (ServerOptions::spawn); its column is the world's start.
    void setSpawn(vec3 spawn) { options_.spawn = spawn; }
    vec2 startColumn() const { return vec2(options_.spawn.x, options_.spawn.z); }
    // The world as the movement rule sees it, with the world's rules.
    MoveWorld moveWorld() const { return MoveWorld::Of(world, rules); }

    net::ClientId addLocalPlayer(const std::string& name);
    // The local player's name as the others see it; false (and no change) while others are here
    // or the name is no name (net/text_rules.h).
    bool setLocalName(const std::string& name);
    void setLocalFeed(bool on);
    std::vector<net::ServerMessage> takeLocalFeed();
    JoinResult join(net::ClientId id, const std::string& name, double nowSeconds);
    void leave(net::ClientId id, net::DisconnectReason reason, const std::string& why);
    bool handle(net::ClientId id, const net::ClientMessage& message, double nowSeconds);
    // Why the last message handle() answered false for was refused, in words for the log.
    const char* lastRefusal() const { return lastRefusal_; }
    // Returns the pickups of this step (the local player's make its sound).
    std::vector<ItemPickup> step(double nowSeconds, float seconds);
    std::vector<Outgoing> takeOutgoing();
    std::vector<std::string> takeLog();

    // The local player's commands, applied at once.
    PlayerActions& localActions();
    void localClick(const SlotClick& click);
    void localSelect(int slot);
    void localChat(const std::string& text);
    // A line of the server's own, to every player (a dedicated server's console).
    void serverChat(const std::string& text);
    PlayerState& localBody();
    PlayerItems& localItems();

    // What a save holds of the session beyond the chunks: furnaces and dropped items, and every
    // player kept by name (those here as they are now). The local player's own records are its
    // game's ("player", "inventory").
    SavedGame::Contents saveContents();
    // The chunks that differ from what generation makes, in index order.
    std::vector<int> changedChunks() const;

    // Joined remote players and the local one, in the order they came.
    std::vector<net::ClientId> players() const;
    const std::string* nameOf(net::ClientId id) const;
    const PlayerState* bodyOf(net::ClientId id) const;
    const PlayerItems* itemsOf(net::ClientId id) const;
    // A player's slots, for the host's own rules (and tests) to give or take.
    PlayerItems* itemsOf(net::ClientId id);
    int remotePlayers() const { return remotes_; }
    uint64_t refusedMessages() const { return refused_; }
    uint64_t editsApplied() const { return editsApplied_; }

    World world;
    const int64_t seed;
    const ChunkType type;
    std::string worldName;  // as the joining guests are told it
    WorldRules rules;       // the world's, as it was created
    FurnaceHandler furnaces;
    DroppedItemHander droppedItems;
    Saplings saplings;

private:
    struct Player;
    class LocalActions;

    Player* find(net::ClientId id);
    const Player* find(net::ClientId id) const;
    bool refuse(Player& player, const char* why);
    bool withinReach(const Player& player, vec3 point) const;
    void queue(net::ClientId to, net::ServerMessage message, net::ClientId except = 0);
    void broadcast(net::ServerMessage message, net::ClientId except = 0) { queue(0, std::move(message), except); }
    void tellEdits(const EditReport& report, net::ClientId by);
    void tellFurnace(vec3 cell);
    GameParts parts() { return GameParts{world, furnaces, droppedItems, saplings, rules}; }
    std::vector<const PlayerState*> bodies() const;
    bool clickAllowed(const SlotClick& click) const { return click.area != SlotArea::CreativeBlock || rules.creative; }
    bool handleMoves(Player& player, const net::MoveCommands& moves, double now);
    bool handleBreak(Player& player, const net::BreakBlock& edit);
    bool handlePlace(Player& player, const net::PlaceBlock& edit);
    bool handleClick(Player& player, const net::SlotClick& click);
    bool handleOpen(Player& player, const net::OpenScreen& open);
    bool handleChunkRequest(Player& player, const net::ChunkRequest& request, double now);
    void answerEdit(Player& player, uint32_t sequence, net::EditRefusal refusal);
    net::ChunkData chunkData(int index) const;
    std::vector<uint8_t> recordOf(const Player& player) const;
    void sendStates(double now);
    void sendDigests(float seconds);

    ServerOptions options_;
    std::vector<std::unique_ptr<Player>> players_;
    std::unique_ptr<LocalActions> localActions_;
    int remotes_ = 0;
    std::vector<Outgoing> outgoing_;
    bool localFeedOn_ = false;
    std::vector<net::ServerMessage> localFeed_;
    std::vector<std::string> log_;
    SavedGame::Records known_;                 // every player kept by name, as last saved or left
    std::vector<uint64_t> generatedVersions_;  // each chunk's mesh version as generated (or loaded)
    std::vector<bool> loaded_;                 // chunks laid over generation by a load
    DayClock dayClock_;
    double lastStates_ = -1.0, lastTime_ = -1.0;
    int nextDigest_ = 0;
    double digestCredit_ = 0.0;
    net::ChunkDigests pendingDigests_;  // digested since the last message
    uint64_t refused_ = 0;
    uint64_t editsApplied_ = 0;
    const char* lastRefusal_ = "";
};
