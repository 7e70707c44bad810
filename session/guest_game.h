#pragma once
// GuestGame: a guest's copy of a server's game session: the world generated here from the
// server's type, seed and size with the chunks that differ laid over it, then every edit in the
// server's order; the guest's own body predicted with the movement rule and set right by the
// server's corrections; the dropped items, furnaces, other players, chat and day clock as the
// server tells them.
// Contract:
//  - Transport-free, like GameServer: joined() and receive() take the server's messages in the
//    order they came, takeOutgoing() hands over what to send. session/guest_link.h puts a
//    net::ClientLink in front of it.
//  - The world exists from the server's WorldReady on (playing()): it is created then, on this
//    thread, with the ChunkData received laid over generation (a chunk that fails the chunk
//    codec's checks is left as generated and asked for again). Messages that come before are held
//    and applied in order once it exists. With meshes false (headless players) the world builds
//    no meshes.
//  - Edits (BlockChanged) are applied at the cell's centre with the world's own edits, so light
//    follows by the same code; a placed or broken furnace gets or loses its record here (its
//    contents come only as FurnaceState, for the furnace this guest has open).
//  - actions() is where the guest's controller sends its commands: each frame's movement command
//    moves the body here at once (prediction) and goes to the server in batches of at most
//    kSendSeconds, each repeating the last few so a lost datagram loses no input; break and place
//    go as BreakBlock / PlaceBlock for the cell, after the moves that came before them. Frames
//    shorter than kMinCommandSeconds add up into one command (at most 250 a second). A
//    PlayerCorrection puts the body where the server has it after the commands it names and plays
//    the later commands again.
//  - A chunk whose digest the server sends differs from this world's is asked for again
//    (ChunkRequest), once until its new cells arrive.
//  - Clicks (click()) are applied here at once and sent; the server's InventoryState, which follows,
//    is what the slots then hold. A click on the Creative row in a world without the rule is
//    neither applied nor sent.
//  - The world's rules are the server's (JoinAccepted): the body is predicted by them, a break the
//    rules refuse (the unbreakable bottom) is not asked for, and the respawn key puts the body where
//    the server will (on the ground at the server's start column, with the start rule).
//  - The planted saplings are the world's SAPLING cells, as the chunks and the edits tell them; the
//    server alone grows them (its edits say when).
//  - With Options::social, what the player is told of the others (PlayerJoined, PlayerLeft,
//    ChatLine, PlayerStates) is kept, in order, until takeSocial(); without, none of it is kept
//    (headless players). The latest PlayerList is kept either way (the round trips).
//  - closed() once the server said Disconnect; closeText() the words ("Connection lost" and the
//    like come from the link).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "inventory/furnace.h"
#include "inventory/slot_click.h"
#include "net/messages.h"
#include "player/dropped_item.h"
#include "player/player_actions.h"
#include "player/player_move.h"
#include "player/player_state.h"
#include "player/saplings.h"
#include "world/chunk.h"
#include "world/world_rules.h"

class World;

class GuestGame {
public:
    static constexpr double kSendSeconds = 1.0 / 30.0;
    static constexpr float kMinCommandSeconds = 1.0f / 250.0f;
    static constexpr int kRepeatedCommands = 3;
    static constexpr size_t kMaxHistory = 1024;

    struct Options {
        bool meshes = true;
        unsigned threads = 0;  // world creation: 0 every core, 1 this thread only
        // The dropped items fall here as they do on the server (what a player sees); a headless
        // player that never draws them keeps them still.
        bool itemsFall = true;
        // Keep the others' joins, leaves, chat and moves for takeSocial() (a player who shows them).
        bool social = false;
    };
    struct OtherPlayer {
        std::string name;
        net::PlayerState state;
        double serverSeconds = 0.0;
        bool seen = false;
    };
    struct EditAnswer {
        uint32_t sequence = 0;
        bool accepted = false;
        net::EditRefusal refusal = net::EditRefusal::None;
        double sentAt = 0.0, answeredAt = 0.0;  // steady seconds
    };

    GuestGame();
    explicit GuestGame(Options options);
    ~GuestGame();
    GuestGame(const GuestGame&) = delete;
    GuestGame& operator=(const GuestGame&) = delete;

    void joined(const net::JoinAccepted& accepted, double nowSeconds);
    void receive(const net::ServerMessage& message, double nowSeconds);
    // Per frame while playing: the dropped items fall here as on the server, and the movement
    // commands go out at their rate.
    void step(double nowSeconds, float seconds);
    std::vector<net::ClientMessage> takeOutgoing();

    PlayerActions& actions();
    // The next movement command carries the respawn key: the body is put where the server puts it.
    void respawn();
    void click(const SlotClick& click);
    void select(int slot);
    void chat(const std::string& text);
    void openInventory();
    void openFurnace(vec3 cell);
    void closeScreen();

    bool playing() const { return world_ != nullptr; }
    // How much of the join's download has come, 0 to 1 (1 once the world exists).
    float downloadShare() const;
    bool closed() const { return closed_; }
    const std::string& closeText() const { return closeText_; }
    World& world() { return *world_; }
    const World& world() const { return *world_; }
    FurnaceHandler& furnaces() { return furnaces_; }
    DroppedItemHander& droppedItems() { return droppedItems_; }
    Saplings& saplings() { return saplings_; }
    const WorldRules& rules() const { return rules_; }
    vec2 startColumn() const { return vec2(accepted_.startX, accepted_.startZ); }
    MoveWorld moveWorld() const { return MoveWorld::Of(*world_, rules_); }
    PlayerState& body() { return body_; }
    PlayerItems& items() { return items_; }
    int selectedSlot() const { return selected_; }
    // The view the server kept for this player (where a returning guest looked).
    float joinYaw() const { return joinYaw_; }
    float joinPitch() const { return joinPitch_; }
    net::ClientId playerId() const { return accepted_.playerId; }
    const net::JoinAccepted& accepted() const { return accepted_; }
    const std::map<net::ClientId, OtherPlayer>& others() const { return others_; }
    std::vector<net::ServerMessage> takeSocial();
    const net::PlayerList& playerList() const { return playerList_; }
    double dayClockSeconds(double nowSeconds) const;
    // The edits answered since the last call, for those who count them.
    std::vector<EditAnswer> takeEditAnswers();
    // The items this player picked up since the last call (their sound).
    int takePickups();
    uint64_t correctionsTaken() const { return corrections_; }
    uint64_t chunksAskedAgain() const { return chunksAskedAgain_; }
    size_t editsWaiting() const { return editsSent_.size(); }

private:
    class Actions;
    struct Sent {
        uint32_t sequence;
        net::MoveCommand command;
    };

    void createWorld();
    void apply(const net::ServerMessage& message, double now);
    void applyBlock(const net::BlockChanged& change);
    void applyChunk(const net::ChunkData& data);
    void recordFurnacesOf(int chunkIndex);
    void correct(const net::PlayerCorrection& correction);
    void sendMoves(double now);
    void send(net::ClientMessage message) { outgoing_.push_back(std::move(message)); }

    Options options_;
    net::JoinAccepted accepted_;
    bool joined_ = false;
    std::unique_ptr<World> world_;
    std::map<int, std::vector<uint8_t>> download_;  // chunks received before the world exists
    std::vector<net::ServerMessage> held_;          // messages that came before it
    FurnaceHandler furnaces_;
    DroppedItemHander droppedItems_;
    Saplings saplings_;
    WorldRules rules_;
    PlayerState body_;
    PlayerItems items_;
    int selected_ = 0;
    float joinYaw_ = 0.0f, joinPitch_ = 0.0f;
    std::unique_ptr<Actions> actions_;
    uint32_t nextSequence_ = 1;
    std::deque<Sent> history_;  // commands not yet confirmed by a correction
    size_t unsent_ = 0;         // of them, the newest not yet sent
    bool respawnNext_ = false;
    double lastSend_ = -1.0;
    uint32_t nextEdit_ = 1;
    std::map<uint32_t, double> editsSent_;
    std::vector<EditAnswer> answers_;
    std::set<int> asked_;  // chunks asked for again, until their cells come
    std::map<net::ClientId, OtherPlayer> others_;
    std::vector<net::ServerMessage> social_;
    net::PlayerList playerList_;
    double dayClock_ = 0.0, dayClockAt_ = 0.0;
    int pickups_ = 0;
    uint64_t corrections_ = 0;
    uint64_t chunksAskedAgain_ = 0;
    double clock_ = 0.0;  // the latest time given
    bool closed_ = false;
    std::string closeText_;
    std::vector<net::ClientMessage> outgoing_;
};
