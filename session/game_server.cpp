/*
 * Runs one world for a local player and the guests that join it. The local player acts through
 * LocalActions and the local methods; a guest's messages go through handle, which checks each
 * against the server's own copy of the player before the same shared rules apply it. step then
 * advances items, furnaces and saplings and compares each guest's state with what it was last
 * sent, so that just differences go out. Nothing is sent from here: messages, log lines and the
 * local feed pile up until the take methods empty them. addLocalPlayer must run before the local
 * methods, as they use that player unchecked.
 */
#include "session/game_server.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "inventory/craft_recipes.h"
#include "net/text_rules.h"
#include "player/player_move.h"
#include "save/chunk_codec.h"
#include "save/player_records.h"
#include "save/rebuilt_chunks.h"
#include "save/world_cells.h"
#include "session/protocol_forms.h"
#include "session/world_records.h"
#include "world/chunk_digest.h"

namespace {
// The farthest a ray probe lies from any point of the cell it is in: the cell's half diagonal.
const float kCellHalfDiagonal = std::sqrt(3.0f);

// A body moved enough since it was last told for the others (or its own guest) to hear of it.
// A body standing on level ground touches it every other step (player/player_move.h): that alone is
// no move worth telling.
bool MovedFrom(const net::PlayerState& a, const net::PlayerState& b) {
    // The difference is measured from the last told state, not from the step before. Yaw is
    // compared without wrapping, so a turn from 359.9 to 0.1 degrees counts as a move and costs
    // one extra state.
    const vec3 d = a.position - b.position;
    // Masks the ground bit out of both sides, so a change in crouching or sprinting still counts.
    const uint8_t told = net::kPlayerStateFlagsMask & ~net::kStateOnGround;
    return std::fabs(d.x) > 0.01f || std::fabs(d.y) > 0.01f || std::fabs(d.z) > 0.01f ||
           std::fabs(a.yawDegrees - b.yawDegrees) > 0.5f || std::fabs(a.pitchDegrees - b.pitchDegrees) > 0.5f ||
           (a.flags & told) != (b.flags & told);
}

// The same for a guest's own body: what its prediction could get wrong. Standing still, the ground
// contact and the fall speed it resets flicker from step to step with the body where it is.
bool BodyMoved(const net::PlayerSnapshot& a, const net::PlayerSnapshot& b) {
    // Compared without tolerance, unlike MovedFrom: even a tiny difference, left uncorrected,
    // would stay in the guest's prediction and be carried into its later moves.
    return a.position != b.position || a.crouching != b.crouching || a.jumping != b.jumping ||
           a.eyeHeight != b.eyeHeight || a.speed != b.speed || a.yawDegrees != b.yawDegrees ||
           a.pitchDegrees != b.pitchDegrees;
}

// Copies the slots as they are, so a spent slot can come out as id -1 with count 0. Both callers
// pass the stacks through Tidy before they compare or send the state.
net::FurnaceState FurnaceStateOf(Furnace& f, vec3 cell) {
    net::FurnaceState s;
    s.cell = CellOf(cell);
    s.fuel = {f.getFuelSlot()->id, f.getFuelSlot()->count};
    s.input = {f.getResourceSlot()->id, f.getResourceSlot()->count};
    s.output = {f.getResultSlot()->id, f.getResultSlot()->count};
    s.progressSeconds = f.getProgressSeconds();
    s.burnSeconds = f.getBurnTime();
    return s;
}

// What a screen shows of a furnace: its slots and the whole seconds of its smelt and burn.
bool FurnaceLooksTheSame(const net::FurnaceState& a, const net::FurnaceState& b) {
    // Whole seconds keep a burning furnace from being sent every step: progress of 3.2 and 3.9
    // both floor to 3 and look the same, while 3.9 and 4.0 differ and cause one message.
    return a.cell == b.cell && a.fuel == b.fuel && a.input == b.input && a.output == b.output &&
           std::floor(a.progressSeconds) == std::floor(b.progressSeconds) &&
           std::floor(a.burnSeconds) == std::floor(b.burnSeconds);
}

// A furnace's input still counts 0 after its last smelt with its id gone; the protocol's empty
// stack is {-1, -1}.
net::ItemStack Tidy(net::ItemStack s) { return s.id == -1 ? net::ItemStack{} : s; }
}  // namespace

// The server's own copy of one player, local or guest. The pairs of a known flag and a sent value
// hold what was last told about it; clearing the flag forces the next comparison to send. Each
// Player lives on the heap, so references to it survive changes to the players_ list, until leave
// erases it.
struct GameServer::Player {
    net::ClientId id = 0;
    std::string name;
    bool local = false;
    PlayerState body;
    PlayerItems items;
    int selectedSlot = 0;
    float yaw = 0.0f, pitch = 0.0f;  // the view of its last command
    bool anyCommand = false;
    // The newest command taken from this guest, played or not. It means nothing until anyCommand
    // is set.
    uint32_t lastSequence = 0;
    // Seconds of movement the guest may still play, filled by the server's clock and spent by its
    // commands; see handleMoves.
    double moveBudget = 0.0;
    // The server time up to which the budget was filled; negative means the clock has not started.
    double budgetClock = -1.0;
    // Can be true with furnaceOpen false: the inventory screen is up, or the furnace was broken
    // under the screen. While it is set, the guest's breaks and places are refused.
    bool screenOpen = false;
    bool furnaceOpen = false;
    // The centre of the open furnace's cell, meaningful just while furnaceOpen is set.
    vec3 furnaceCell{0.0f};
    bool movedSinceCorrection = false;
    // When the guest was last sent its own body; negative means not yet, which makes the first
    // correction due at once.
    double lastCorrection = -1.0;
    net::PlayerSnapshot corrected;
    bool inventoryKnown = false;
    net::InventoryContents sentInventory;
    bool furnaceKnown = false;
    net::FurnaceState sentFurnace;
    bool stateKnown = false;
    net::PlayerState sentState;
    // Limits how often the guest can have whole chunks sent again.
    net::TokenBucket chunkRequests;
    uint64_t refused = 0;

    vec3 eye() const { return body.eye(); }
    // The body as the other players are told it. Sprinting is read from the speed by an exact
    // compare, so it holds just while the speed is the sprint constant itself.
    net::PlayerState state() const {
        net::PlayerState s;
        s.playerId = id;
        s.position = body.position;
        s.yawDegrees = yaw;
        s.pitchDegrees = pitch;
        if (body.isCrouching) s.flags |= net::kStateCrouching;
        if (body.onGround) s.flags |= net::kStateOnGround;
        if (body.speed == PlayerMovement::kSprintSpeed) s.flags |= net::kStateSprinting;
        return s;
    }
};

// The local player's commands, applied at once with the rules, and told to the others.
class GameServer::LocalActions : public PlayerActions {
public:
    // Both references must outlive this object. The player's does so because players_ holds it by
    // pointer, and leave refuses to remove the local player.
    LocalActions(GameServer& server, Player& player) : server_(server), player_(player) {}
    void beginMove(const MoveCommand& command) override {
        // As the others are told it: within a turn (a loaded game's camera may stand past one).
        player_.yaw = std::fmod(command.yawDegrees, 360.0f);
        player_.pitch = std::clamp(command.pitchDegrees, -90.0f, 90.0f);
        // The plan is kept for finishMove, so the two must be called in pairs. Block edits made
        // between them are already in the world when the move is finished.
        plan_ = BeginPlayerMove(player_.body, command, server_.moveWorld());
    }
    bool breakBlock(const BreakCommand& command) override {
        GameParts parts = server_.parts();
        EditReport report;
        // With no guests there is nobody to tell, so no report is asked for; the empty one makes
        // tellEdits a no-op.
        const bool broken = ApplyBreak(parts, command.point, server_.remotes_ > 0 ? &report : nullptr);
        if (broken) ++server_.editsApplied_;
        server_.tellEdits(report, player_.id);
        return broken;
    }
    bool placeBlock(const PlaceCommand& command) override {
        GameParts parts = server_.parts();
        EditReport report;
        const bool applied = ApplyPlace(parts, player_.items.inventory, command.slot, command.item, command.point,
                                        server_.bodies(), server_.remotes_ > 0 ? &report : nullptr, command.plant);
        // Taken back at once (it would have enclosed a player): nothing was built.
        const bool built = applied &&
                           server_.world.GetBlockTypeAt(command.point) == (command.plant ? SAPLING : command.item);
        if (built) ++server_.editsApplied_;
        server_.tellEdits(report, player_.id);
        return built;
    }
    void finishMove(const MoveCommand& command) override {
        // Must follow beginMove for the same command: it completes the plan stored there, against
        // the world as it is now.
        FinishPlayerMove(player_.body, plan_, command.seconds, server_.moveWorld());
    }

private:
    GameServer& server_;
    Player& player_;
    MovePlan plan_;
};

// Records the mesh version of every chunk as the world is handed over; changedChunks later takes
// any difference from these as a change. The class must declare world before generatedVersions_
// and loaded_, because both are built from the member, not from the moved-from argument.
GameServer::GameServer(World&& newWorld, int64_t newSeed, ChunkType newType, std::string name, ServerOptions options)
    : world(std::move(newWorld)),
      seed(newSeed),
      type(newType),
      worldName(std::move(name)),
      options_(options),
      generatedVersions_(MeshVersions(world)),
      loaded_(static_cast<size_t>(world.chunkCount), false) {}

// Defined here, where Player and LocalActions are complete types, since the unique_ptr members
// need that to delete them.
GameServer::~GameServer() = default;

// Marks chunks that came from a save, so that joiners are sent them even if their mesh version
// never moves again. Indices outside the world are passed over.
void GameServer::markLoadedChunks(const std::vector<int>& indices) {
    for (int i : indices)
        if (i >= 0 && i < world.chunkCount) loaded_[static_cast<size_t>(i)] = true;
}

// Replaces all the records held by name. join reads them once as a player enters, so records
// loaded later do not reach players already in.
void GameServer::loadPlayerRecords(const SavedGame::Records& players) { known_ = players; }

// Returns null for an unknown id. The pointer stays good until that player leaves.
GameServer::Player* GameServer::find(net::ClientId id) {
    for (auto& p : players_)
        if (p->id == id) return p.get();
    return nullptr;
}

const GameServer::Player* GameServer::find(net::ClientId id) const {
    for (const auto& p : players_)
        if (p->id == id) return p.get();
    return nullptr;
}

// The player goes to the front of the list, so it comes first in players() and bodies().
// LocalActions takes its reference before the pointer is moved into the list, which is sound
// because the move leaves the Player itself where it was.
net::ClientId GameServer::addLocalPlayer(const std::string& name) {
    auto player = std::make_unique<Player>();
    player->id = kLocalPlayer;
    player->name = name;
    player->local = true;
    localActions_ = std::make_unique<LocalActions>(*this, *player);
    players_.insert(players_.begin(), std::move(player));
    return kLocalPlayer;
}

// Allowed just while no guest is in: guests learn a name from PlayerJoined, and nothing here tells
// them of a later change.
bool GameServer::setLocalName(const std::string& name) {
    Player* me = find(kLocalPlayer);
    if (me == nullptr || remotes_ > 0 || !net::isValidName(name)) return false;
    me->name = name;
    return true;
}

// Switching the feed off also drops what was not yet taken, so switching it on again starts empty.
void GameServer::setLocalFeed(bool on) {
    localFeedOn_ = on;
    if (!on) localFeed_.clear();
}

std::vector<net::ServerMessage> GameServer::takeLocalFeed() { return std::exchange(localFeed_, {}); }

// These three dereference without a check, so addLocalPlayer must have run first.
PlayerActions& GameServer::localActions() { return *localActions_; }
PlayerState& GameServer::localBody() { return find(kLocalPlayer)->body; }
PlayerItems& GameServer::localItems() { return find(kLocalPlayer)->items; }

// The bodies a placed block or a growing sapling must not enclose, guests included. The pointers
// go stale when a player leaves, so use the list at once and do not store it.
std::vector<const PlayerState*> GameServer::bodies() const {
    std::vector<const PlayerState*> all;
    for (const auto& p : players_) all.push_back(&p->body);
    return all;
}

// Applies the click to the local items directly. A furnace can be open on a guest's screen too, so
// a click in one of its slots is told to whoever is looking at it.
void GameServer::localClick(const SlotClick& click) {
    Player& me = *find(kLocalPlayer);
    if (!clickAllowed(click)) return;
    ApplySlotClick(me.items, furnaces, click);
    if (click.area == SlotArea::FurnaceFuel || click.area == SlotArea::FurnaceInput ||
        click.area == SlotArea::FurnaceOutput)
        tellFurnace(click.furnace);
}

void GameServer::localSelect(int slot) {
    if (slot >= 0 && slot < INVENTORY_HOTBAR_SLOTS) find(kLocalPlayer)->selectedSlot = slot;
}

// Local text is cleaned and sent as far as anything is left of it, whereas a guest's line that is
// not valid as it stands is refused in handle.
void GameServer::localChat(const std::string& text) {
    const Player& me = *find(kLocalPlayer);
    const std::string line = net::cleanChatText(text);
    if (line.empty()) return;
    log_.push_back("<" + me.name + "> " + line);
    broadcast(net::ChatLine{me.id, me.name, line});
}

void GameServer::serverChat(const std::string& text) {
    const std::string line = net::cleanText(text, net::kMaxSystemTextBytes);
    if (line.empty()) return;
    log_.push_back("[server] " + line);
    // Player id 0 with an empty name marks a line that no player said.
    broadcast(net::ChatLine{0, "", line});
}

// Packs body, view, selected slot and items into the one blob that join decodes when the same name
// comes back.
std::vector<uint8_t> GameServer::recordOf(const Player& p) const {
    return EncodeNamedPlayer(PlayerRecordOf(p.body, p.yaw, p.pitch, p.selectedSlot),
                             InventoryRecordOf(p.items.inventory, p.items.craft, p.items.grab));
}

// Refusals come first and leave the server unchanged except for the log. After that the player is
// built, the answer is filled from it, and the first messages are queued. The caller must send
// result.answer ahead of the queued ones, as they assume it has arrived.
GameServer::JoinResult GameServer::join(net::ClientId id, const std::string& name, double now) {
    JoinResult result;
    // The rejected name is kept out of the log line, having just failed the check on what a name
    // may contain.
    if (!net::isValidName(name)) {
        result.reason = net::RefusalReason::BadName;
        result.text = net::refusalText(result.reason);
        log_.push_back("Refused a join: a name that is not one");
        return result;
    }
    // An id already in the list is refused with the same reason as a taken name, since find could
    // reach just the first of two players sharing it.
    for (const auto& p : players_)
        if (net::sameName(p->name, name) || p->id == id) {
            result.reason = net::RefusalReason::NameInUse;
            result.text = net::refusalText(result.reason);
            log_.push_back("Refused " + name + ": name already in use");
            return result;
        }
    // The local player counts too: with maxPlayers at 4 and a local player in, three guests fit.
    if (static_cast<int>(players_.size()) >= options_.maxPlayers) {
        result.reason = net::RefusalReason::ServerFull;
        result.text = net::refusalText(result.reason);
        log_.push_back("Refused " + name + ": server full");
        return result;
    }
    auto player = std::make_unique<Player>();
    player->id = id;
    player->name = name;
    player->chunkRequests = net::TokenBucket(options_.chunkRequestsPerSecond * 2.0, options_.chunkRequestsPerSecond);
    player->budgetClock = now;
    // Starts with a full budget, so the guest's first commands need not wait for the clock to fill
    // it.
    player->moveBudget = kMaxMoveLead;
    // The order matters: the start point is set first, then moved to the ground if the rules say
    // so, and a saved record that decodes overrides both. A newcomer, or a player whose record
    // fails to decode, keeps the start.
    player->body.position = options_.spawn;
    if (rules.startOnGround) PutOnGround(player->body, moveWorld(), startColumn());
    // Stops at the first record whose name matches, whether it decodes or not; its notes go to the
    // log in both cases.
    for (const auto& [known, blob] : known_) {
        if (!net::sameName(known, name)) continue;
        PlayerRecord body;
        InventoryRecord items;
        RecordIssues issues;
        if (DecodeNamedPlayer(blob, WorldBounds::OfSize(world.size), body, items, issues)) {
            ApplyPlayerRecord(body, player->body);
            // Within a turn and short of straight up or down, as a view travels.
            player->yaw = std::fmod(body.yawDegrees, 360.0f);
            player->pitch = std::clamp(body.pitchDegrees, -89.0f, 89.0f);
            player->selectedSlot = body.selectedSlot;
            ApplyInventoryRecord(items, player->items.inventory, player->items.craft, player->items.grab);
        }
        for (const std::string& note : issues.notes) log_.push_back("Player " + name + ": " + note);
        break;
    }
    Player& p = *player;

    net::JoinAccepted& a = result.answer;
    a.playerId = id;
    a.worldType = static_cast<net::WorldType>(type);
    a.seed = seed;
    a.worldSize = world.size;
    a.worldName = net::cleanText(worldName, net::kMaxWorldNameBytes);
    // Clamped before the cast, because a negative or very large option would wrap in 16 bits.
    a.maxPlayers = static_cast<uint16_t>(std::clamp(options_.maxPlayers, 1, net::kMaxPlayersLimit));
    a.player = SnapshotOf(p.body, p.yaw, p.pitch);
    a.inventory = ContentsOf(p.items, p.selectedSlot);
    a.dayClockSeconds = dayClock_ ? std::max(0.0, dayClock_()) : 0.0;
    // Taken once and used twice: the count promised in the answer and the chunks queued below come
    // from the same list, so they agree.
    const std::vector<int> changed = changedChunks();
    a.changedChunks = static_cast<uint32_t>(changed.size());
    a.rules = static_cast<uint8_t>(rules.Bits());
    a.startX = options_.spawn.x;
    a.startZ = options_.spawn.z;
    result.accepted = true;

    // What the joiner is told, after its JoinAccepted: the world, then who and what is here.
    players_.push_back(std::move(player));
    // Must come before the first queue call, which drops messages while remotes_ is 0; otherwise
    // the first guest would get none of what follows.
    ++remotes_;
    for (int index : changed) queue(id, chunkData(index));
    queue(id, net::WorldReady{});
    net::PlayerStates everyone;
    everyone.serverSeconds = now;
    for (const auto& other : players_) {
        // The joiner knows itself from JoinAccepted, so it is left out of both the names and the
        // states.
        if (other->id == id) continue;
        queue(id, net::PlayerJoined{other->id, other->name});
        if (static_cast<int>(everyone.players.size()) < net::kMaxStatesPerMessage)
            everyone.players.push_back(other->state());
    }
    if (!everyone.players.empty()) queue(id, everyone);
    // Entries with id -1 hold no item and are skipped.
    for (const DroppedItem& item : droppedItems.droppedItems)
        if (item.getId() != -1)
            queue(id, net::DroppedItemAdded{item.getSerial(), item.getPosition(), item.getId(), item.getFallSpeed()});
    if (dayClock_) queue(id, net::ServerTime{std::max(0.0, dayClock_())});
    // The answer already carried the inventory. Noting it as sent keeps step from repeating it
    // until something changes.
    p.inventoryKnown = true;
    p.sentInventory = a.inventory;
    broadcast(net::PlayerJoined{id, name}, id);
    log_.push_back(name + " joined");
    return result;
}

// Files the player's record under its name so that join can restore it, then removes it and tells
// the others. An unknown id is ignored, and so is the local player, which cannot leave this way.
void GameServer::leave(net::ClientId id, net::DisconnectReason reason, const std::string& why) {
    const auto it = std::find_if(players_.begin(), players_.end(), [&](const auto& p) { return p->id == id; });
    if (it == players_.end() || (*it)->local) return;
    Player& p = **it;
    // The record under the name it was saved by, if any, so that a name's case does not make two.
    std::string key = p.name;
    for (const auto& entry : known_)
        if (net::sameName(entry.first, p.name)) key = entry.first;
    known_[key] = recordOf(p);
    // Copied because the erase destroys the Player that p refers to, and the name is still needed
    // for the message and the log.
    const std::string name = p.name;
    players_.erase(it);
    // Lowered before the broadcast: when the last guest goes, nothing is queued for an empty room,
    // but the local feed still gets the message, since queue serves it first.
    --remotes_;
    broadcast(net::PlayerLeft{id, name, reason});
    log_.push_back(name + " left (" + (why.empty() ? std::string(net::disconnectText(reason)) : why) + ")");
}

// Counts the refusal for the server and the player and returns false, so that a handler can end
// with it. It sends nothing to the guest.
bool GameServer::refuse(Player& player, const char* why) {
    ++refused_;
    ++player.refused;
    lastRefusal_ = why;
    return false;
}

// Measures from the server's copy of the eye to the cell's centre. The guest's ray may have
// stopped anywhere in the cell, so the half diagonal, about 1.73, is added to the ray's reach, and
// the slack on top of that.
bool GameServer::withinReach(const Player& player, vec3 point) const {
    const vec3 d = point - player.eye();
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kRayReach + kCellHalfDiagonal + kReachSlack;
}

// A to of 0 means everyone but except. The local player gets its share through localFeed_, limited
// to joins, leaves, chat and states, because it sees the world itself directly. That copy is made
// first, since the message is moved away at the end.
void GameServer::queue(net::ClientId to, net::ServerMessage message, net::ClientId except) {
    if (localFeedOn_ && (to == kLocalPlayer || (to == 0 && except != kLocalPlayer)) &&
        (std::holds_alternative<net::PlayerJoined>(message) || std::holds_alternative<net::PlayerLeft>(message) ||
         std::holds_alternative<net::ChatLine>(message) || std::holds_alternative<net::PlayerStates>(message)))
        localFeed_.push_back(message);
    if (remotes_ == 0 || to == kLocalPlayer) return;
    outgoing_.push_back(Outgoing{to, except, std::move(message)});
}

// Turns an edit report into messages for the guests; by names the player who made the edit, or 0
// when the world did it by itself.
void GameServer::tellEdits(const EditReport& report, net::ClientId by) {
    if (remotes_ == 0) return;
    // Digests made before this edit go before it: a guest compares each with its world as it
    // stood then, not with the edit already applied.
    if (!pendingDigests_.chunks.empty()) broadcast(std::exchange(pendingDigests_, net::ChunkDigests{}));
    for (const WorldEdit& edit : report.edits) {
        // A removal is told as a change to AIR, so guests handle one kind of message for both
        // building and breaking.
        const int32_t now = edit.kind == WorldEdit::Kind::Remove ? static_cast<int32_t>(AIR) : edit.type;
        broadcast(net::BlockChanged{CellOf(edit.point), now, by});
    }
    // The report carries just serials, so the item is looked up; one that is gone by now is passed
    // over.
    for (uint32_t serial : report.droppedItems)
        if (const DroppedItem* item = droppedItems.find(serial))
            broadcast(net::DroppedItemAdded{serial, item->getPosition(), item->getId(), item->getFallSpeed()});
}

// Sends the furnace to each guest that has it open and notes it as sent, which keeps step from
// sending the same state again. The cell is compared with the stored furnaceCell as a vector, so
// pass the cell's centre, not just a point inside it.
void GameServer::tellFurnace(vec3 cell) {
    if (remotes_ == 0) return;
    Furnace* furnace = furnaces.get(cell);
    if (furnace == nullptr) return;
    net::FurnaceState state = FurnaceStateOf(*furnace, cell);
    state.fuel = Tidy(state.fuel), state.input = Tidy(state.input), state.output = Tidy(state.output);
    for (const auto& p : players_) {
        if (p->local || !p->furnaceOpen || p->furnaceCell != cell) continue;
        p->furnaceKnown = true;
        p->sentFurnace = state;
        queue(p->id, state);
    }
}

// Returns false when the message was refused or came from an id that is no guest; the latter is
// not counted as a refusal. All handlers run on the server's copy of the player, so what a guest
// claims about itself matters just where it is checked against that copy.
bool GameServer::handle(net::ClientId id, const net::ClientMessage& message, double now) {
    Player* player = find(id);
    if (player == nullptr || player->local) return false;
    Player& p = *player;
    if (const auto* moves = std::get_if<net::MoveCommands>(&message)) return handleMoves(p, *moves, now);
    if (const auto* edit = std::get_if<net::BreakBlock>(&message)) return handleBreak(p, *edit);
    if (const auto* edit = std::get_if<net::PlaceBlock>(&message)) return handlePlace(p, *edit);
    if (const auto* select = std::get_if<net::SelectSlot>(&message)) {
        if (select->slot >= INVENTORY_HOTBAR_SLOTS) return refuse(p, "slot out of range");
        p.selectedSlot = select->slot;
        return true;
    }
    if (const auto* click = std::get_if<net::SlotClick>(&message)) return handleClick(p, *click);
    if (const auto* open = std::get_if<net::OpenScreen>(&message)) return handleOpen(p, *open);
    if (std::holds_alternative<net::CloseScreen>(message)) {
        p.screenOpen = p.furnaceOpen = false;
        // Forgets what was sent, so that opening a furnace again starts from a fresh state.
        p.furnaceKnown = false;
        return true;
    }
    if (const auto* chat = std::get_if<net::ChatSend>(&message)) {
        // A guest's line must be valid as it arrives; it is refused, not repaired.
        if (chat->text.empty() || !net::isValidChat(chat->text)) return refuse(p, "chat line");
        log_.push_back("<" + p.name + "> " + chat->text);
        broadcast(net::ChatLine{p.id, p.name, chat->text});
        return true;
    }
    if (const auto* request = std::get_if<net::ChunkRequest>(&message)) return handleChunkRequest(p, *request, now);
    // The handshake's messages and the goodbye are the transport's; here they are out of place.
    return refuse(p, "out of place");
}

// Plays each new command against a time budget, so that a guest cannot move for longer than the
// server's clock has run, give or take the allowed lead. Say 0.10 s are left and two valid frames
// of 0.06 s arrive: the first leaves 0.04, and the second exceeds 0.04 + 0.001 and is not played.
bool GameServer::handleMoves(Player& p, const net::MoveCommands& moves, double now) {
    if (moves.commands.empty() || moves.commands.size() > static_cast<size_t>(net::kMaxMoveCommandsPerMessage))
        return refuse(p, "moves");
    // The clock fills the budget; each command's frame time comes out of it.
    if (p.budgetClock >= 0.0 && now > p.budgetClock) p.moveBudget += now - p.budgetClock;
    // The clock does not step back, so an earlier now neither adds time nor lets the same span be
    // counted twice.
    p.budgetClock = std::max(p.budgetClock, now);
    // A guest that was silent for a minute still gets no more than kMaxMoveLead to spend at once.
    p.moveBudget = std::min(p.moveBudget, static_cast<double>(kMaxMoveLead));
    bool allValid = true;
    const MoveWorld bodyWorld = moveWorld();
    for (size_t i = 0; i < moves.commands.size(); ++i) {
        const uint32_t sequence = moves.firstSequence + static_cast<uint32_t>(i);
        // The signed difference keeps the order when the counter wraps: after 4294967295, sequence
        // 0 gives 1 and is new, while a repeat gives 0 and is skipped. Guests may therefore send
        // commands again without being moved twice.
        if (p.anyCommand && static_cast<int32_t>(sequence - p.lastSequence) <= 0) continue;  // seen already
        const net::MoveCommand& c = moves.commands[i];
        // The isfinite tests are needed because comparisons with NaN are false, so a NaN would
        // pass the range checks. A malformed command does not advance lastSequence, and the ones
        // after it are still looked at.
        if (!std::isfinite(c.frameSeconds) || c.frameSeconds < 0.0f || c.frameSeconds > net::kMaxCommandFrameSeconds ||
            !std::isfinite(c.yawDegrees) || !std::isfinite(c.pitchDegrees) || std::fabs(c.pitchDegrees) > 90.0f ||
            std::fabs(c.yawDegrees) > 360.0f) {
            allValid = false;
            continue;
        }
        p.anyCommand = true;
        // Noted before the budget check, so a command that is not played still counts as done. The
        // next correction then names it along with the body that did not move.
        p.lastSequence = sequence;
        // The small allowance absorbs rounding. It can leave the budget just below zero, which the
        // next filling pays back.
        if (c.frameSeconds > p.moveBudget + 1e-3) {
            // Faster than the clock allows: the frame is not played.
            allValid = false;
            continue;
        }
        p.moveBudget -= c.frameSeconds;
        // Respawns before the move, so the same command's keys already act from the start point.
        if ((c.keys & net::kMoveRespawn) != 0) RespawnBody(p.body, bodyWorld, startColumn());
        p.yaw = c.yawDegrees;
        p.pitch = c.pitchDegrees;
        // A screen holding the controls only takes from what the keys may do: the guest's own word is
        // enough, and it is what the guest's own prediction moved by.
        MovePlayer(p.body, MoveFromWire(c), bodyWorld);
        p.movedSinceCorrection = true;
    }
    // One refusal is counted for the message, however many commands failed; the good ones have
    // been played by then.
    return allValid ? true : refuse(p, "moves faster than the clock");
}

// Echoes the guest's sequence number so it can match the answer to its edit. Both edit handlers
// come through here once for every request, accepted or not.
void GameServer::answerEdit(Player& p, uint32_t sequence, net::EditRefusal refusal) {
    queue(p.id, net::EditResult{sequence, refusal == net::EditRefusal::None, refusal});
}

// The first check that fails decides the answer. The bounds come first, so the block lookups after
// them deal with cells inside the world.
bool GameServer::handleBreak(Player& p, const net::BreakBlock& edit) {
    net::EditRefusal refusal = net::EditRefusal::None;
    const vec3 centre = CellCentre(edit.cell);
    if (!CellInWorld(edit.cell, world.size))
        refusal = net::EditRefusal::OutsideWorld;
    else if (!withinReach(p, centre))
        refusal = net::EditRefusal::OutOfReach;
    else if (p.screenOpen)
        refusal = net::EditRefusal::Other;
    else if (world.GetBlockTypeAt(centre) == AIR)
        refusal = net::EditRefusal::NothingThere;
    else if (!BreakAllowed(world, rules, centre))
        refusal = net::EditRefusal::WorldRule;
    if (refusal == net::EditRefusal::None) {
        GameParts gameParts = parts();
        EditReport report;
        if (ApplyBreak(gameParts, centre, &report)) {
            ++editsApplied_;
            // Queued before the answer below, so the guest hears of the changed block first and of
            // its edit's result after.
            tellEdits(report, p.id);
            // A furnace broken under a player's screen closes it.
            for (const auto& other : players_)
                if (other->furnaceOpen && furnaces.get(other->furnaceCell) == nullptr) other->furnaceOpen = false;
        } else {
            refusal = net::EditRefusal::Other;
        }
    }
    answerEdit(p, edit.sequence, refusal);
    // An edit a player could not have made in its own game counts against it; one the world
    // changed under it (someone broke that block first) does not.
    if (refusal == net::EditRefusal::OutsideWorld || refusal == net::EditRefusal::OutOfReach)
        return refuse(p, "break out of reach");
    return true;
}

// Works like handleBreak, but also checks the named item against the server's own inventory. The
// cheap checks run first, and ApplyPlace has the last word, since it also looks at the players'
// bodies.
bool GameServer::handlePlace(Player& p, const net::PlaceBlock& edit) {
    net::EditRefusal refusal = net::EditRefusal::None;
    const vec3 centre = CellCentre(edit.cell);
    // A slot outside the hotbar becomes -1 and then stands for an empty slot, so it ends as
    // NotHeld without the inventory being read out of range.
    const int slotIndex = edit.slot < INVENTORY_HOTBAR_SLOTS ? edit.slot : -1;
    const UserInventorySlot empty;
    const UserInventorySlot& slot = slotIndex >= 0 ? p.items.inventory.slots[slotIndex] : empty;
    bool beside = false;
    // Cells are 2 units wide, so the offset is doubled to land in the middle of the neighbouring
    // cell.
    for (const vec3& offset : face_block_offsets)
        if (world.GetBlockTypeAt(centre + offset * 2.0f) != AIR) beside = true;
    if (!CellInWorld(edit.cell, world.size))
        refusal = net::EditRefusal::OutsideWorld;
    else if (!withinReach(p, centre))
        refusal = net::EditRefusal::OutOfReach;
    else if (slot.isEmpty() || slot.id != edit.item || slot.count <= 0)
        refusal = net::EditRefusal::NotHeld;
    else if (p.screenOpen)
        refusal = net::EditRefusal::Other;
    else if (world.GetBlockTypeAt(centre) != AIR)
        refusal = net::EditRefusal::Occupied;
    else if (!beside)
        refusal = net::EditRefusal::Other;  // nothing to build against
    else if (edit.plant && !CanPlantAt(world, centre))
        refusal = net::EditRefusal::Other;  // no ground a sapling takes
    if (refusal == net::EditRefusal::None) {
        GameParts gameParts = parts();
        EditReport report;
        if (ApplyPlace(gameParts, p.items.inventory, slotIndex, edit.item, centre, bodies(), &report, edit.plant)) {
            // Told in both outcomes: a block that stayed gives one edit, while one taken back
            // gives more than one, and sending them all leaves the guests' worlds as the server's
            // is.
            tellEdits(report, p.id);
            // Taken back at once: it would have enclosed a player.
            if (report.edits.size() > 1)
                refusal = net::EditRefusal::Occupied;
            else
                ++editsApplied_;
        } else {
            refusal = net::EditRefusal::Other;
        }
    }
    answerEdit(p, edit.sequence, refusal);
    // Losing a race for a cell gives Occupied or Other and is not held against the guest; these
    // three are.
    if (refusal == net::EditRefusal::OutsideWorld || refusal == net::EditRefusal::OutOfReach ||
        refusal == net::EditRefusal::NotHeld)
        return refuse(p, "place refused");
    return true;
}

// Translates the wire click into the SlotClick the local player uses and applies it with the same
// function. The guest's new inventory is not sent here: step finds the difference and sends it.
bool GameServer::handleClick(Player& p, const net::SlotClick& click) {
    if (!p.screenOpen) return refuse(p, "click without a screen");
    SlotClick c;
    c.area = AreaFromWire(click.area);
    c.index = click.index;
    // Button 0 takes the whole stack and button 1 does not; higher values are turned away below,
    // before the click is applied.
    c.whole = click.button == 0;
    const bool furnaceArea = c.area == SlotArea::FurnaceFuel || c.area == SlotArea::FurnaceInput ||
                             c.area == SlotArea::FurnaceOutput;
    if (furnaceArea) {
        // The furnace named in the click must be the one the server has open for this guest, so a
        // click cannot reach another furnace. Each furnace area is a single slot, hence index 0.
        if (!p.furnaceOpen || click.index != 0 || !(CellOf(p.furnaceCell) == click.furnace))
            return refuse(p, "no furnace open");
        c.furnace = p.furnaceCell;
    } else if (c.area == SlotArea::CraftResult && click.index != 0) {
        return refuse(p, "slot out of range");
    }
    if (!clickAllowed(c)) return refuse(p, "the Creative row in a world without it");
    // The button is tested first, so a bad one stops here with the items untouched.
    if (click.button > 1 || !ApplySlotClick(p.items, furnaces, c)) return refuse(p, "slot out of range");
    if (furnaceArea) tellFurnace(p.furnaceCell);
    return true;
}

bool GameServer::handleOpen(Player& p, const net::OpenScreen& open) {
    // The inventory needs no place in the world. Every other kind is treated as a furnace and must
    // pass the checks below.
    if (open.kind == net::ScreenKind::Inventory) {
        p.screenOpen = true;
        p.furnaceOpen = false;
        return true;
    }
    const vec3 centre = CellCentre(open.cell);
    // The block and its entry in furnaces must both be there, because the clicks that follow work
    // on the entry.
    if (!CellInWorld(open.cell, world.size) || !withinReach(p, centre) || world.GetBlockTypeAt(centre) != FURNACE ||
        furnaces.get(centre) == nullptr)
        return refuse(p, "no furnace there");
    p.screenOpen = true;
    p.furnaceOpen = true;
    p.furnaceCell = centre;
    // Cleared so the furnace counts as not yet sent; tellFurnace then sends it and sets the flag
    // again.
    p.furnaceKnown = false;
    tellFurnace(centre);
    return true;
}

// Sends one chunk again in full. The index is checked first, so a request for a chunk that does
// not exist uses up no token.
bool GameServer::handleChunkRequest(Player& p, const net::ChunkRequest& request, double now) {
    const int index = ChunkIndexOf(request.chunk, world.size);
    if (index < 0) return refuse(p, "no such chunk");
    if (!p.chunkRequests.take(now)) return refuse(p, "chunk requests too fast");
    queue(p.id, chunkData(index));
    return true;
}

// Captures the cells as they are at this moment. Edits made later are queued behind it, so a guest
// that applies messages in order ends up with the current chunk.
net::ChunkData GameServer::chunkData(int index) const {
    ChunkCells cells;
    CaptureChunkCells(world, index, cells);
    return net::ChunkData{ChunkOfIndex(index, world.size), EncodeChunkCells(cells)};
}

// Lists the chunks a joiner cannot get from the seed and world type alone: those loaded from a
// save and those whose mesh version has moved since construction.
std::vector<int> GameServer::changedChunks() const {
    std::vector<int> changed;
    for (int i = 0; i < world.chunkCount; ++i)
        if (loaded_[static_cast<size_t>(i)] ||
            world.chunks[static_cast<size_t>(i)].meshVersion != generatedVersions_[static_cast<size_t>(i)])
            changed.push_back(i);
    return changed;
}

// Advances the world first, guests or not, and then tells the guests what came of it. The pickups
// are returned so that the caller can act on them as well.
std::vector<ItemPickup> GameServer::step(double now, float seconds) {
    std::vector<ItemPicker> pickers;
    pickers.reserve(players_.size());
    // The player's id travels with the picker and comes back in the pickup, where it names who
    // took the item.
    for (const auto& p : players_)
        pickers.push_back(ItemPicker{p->eye(), &p->items.inventory, static_cast<int>(p->id)});
    std::vector<ItemPickup> pickups = droppedItems.globalUpdate(world, seconds, pickers);
    furnaces.globalUpdate(seconds);
    if (!saplings.empty()) {
        EditReport grown;
        if (saplings.grow(world, seconds, bodies(), remotes_ > 0 ? &grown : nullptr) > 0) tellEdits(grown, 0);
    }
    // Everything below just informs guests, so a game played alone ends here.
    if (remotes_ == 0) return pickups;

    for (const ItemPickup& pickup : pickups)
        broadcast(net::DroppedItemRemoved{pickup.serial, static_cast<net::ClientId>(pickup.player)});
    // An item fallen below the world is told as removed with taker 0, meaning nobody picked it up.
    for (const DroppedItem& item : droppedItems.droppedItems)
        if (item.getId() != -1 && item.getPosition().y < DroppedItemHander::LOST_BELOW_Y)
            broadcast(net::DroppedItemRemoved{item.getSerial(), 0});
    for (const auto& p : players_) {
        if (p->local) continue;
        if (p->furnaceOpen) {
            if (Furnace* f = furnaces.get(p->furnaceCell)) {
                net::FurnaceState state = FurnaceStateOf(*f, p->furnaceCell);
                state.fuel = Tidy(state.fuel), state.input = Tidy(state.input), state.output = Tidy(state.output);
                // Smelting changes the furnace without any click, so it is compared here each
                // step, and a message goes out when the screen would look different.
                if (!p->furnaceKnown || !FurnaceLooksTheSame(state, p->sentFurnace)) {
                    p->furnaceKnown = true;
                    p->sentFurnace = state;
                    queue(p->id, state);
                }
            }
        }
        // One comparison catches every cause of change: pickups, clicks, placed blocks and a newly
        // selected slot. The handlers need not report them one by one.
        const net::InventoryContents contents = ContentsOf(p->items, p->selectedSlot);
        if (!p->inventoryKnown || !(contents == p->sentInventory)) {
            p->inventoryKnown = true;
            p->sentInventory = contents;
            queue(p->id, net::InventoryState{contents});
        }
    }
    // The negative start value sends the first states at once. The timer restarts from now, so a
    // long step is followed by one message, not a burst to catch up.
    if (lastStates_ < 0.0 || now - lastStates_ >= options_.stateSeconds) {
        lastStates_ = now;
        sendStates(now);
    }
    sendDigests(seconds);
    if (dayClock_ && (lastTime_ < 0.0 || now - lastTime_ >= options_.timeSeconds)) {
        lastTime_ = now;
        broadcast(net::ServerTime{std::max(0.0, dayClock_())});
    }
    return pickups;
}

// Sends in two parts: the bodies that moved, to everyone, and then to each guest its own body in
// full, with the last command it includes.
void GameServer::sendStates(double now) {
    net::PlayerStates moved;
    moved.serverSeconds = now;
    for (const auto& p : players_) {
        const net::PlayerState state = p->state();
        // A skipped player keeps its old sentState, so slow movement adds up: at 0.004 a round the
        // third round reaches 0.012, passes 0.01 and is told.
        if (p->stateKnown && !MovedFrom(state, p->sentState)) continue;
        p->stateKnown = true;
        p->sentState = state;
        moved.players.push_back(state);
        // Sends a full batch and goes on with an empty one, so no message exceeds the limit.
        if (static_cast<int>(moved.players.size()) == net::kMaxStatesPerMessage) {
            broadcast(moved);
            moved.players.clear();
        }
    }
    if (!moved.players.empty()) broadcast(moved);
    // Each guest's own body as the server has it, after the commands it sent: when it moved, and
    // once in a while when it did not, so the guest knows which commands are done.
    for (const auto& p : players_) {
        // Without a command from the guest there is no sequence to confirm.
        if (p->local || !p->anyCommand) continue;
        const net::PlayerSnapshot snapshot = SnapshotOf(p->body, p->yaw, p->pitch);
        const bool due = p->lastCorrection < 0.0 || now - p->lastCorrection >= options_.correctionAckSeconds;
        // Skips the guest unless the acknowledgement is due, or it has played a command and its
        // body differs from the one last sent.
        if (!due && !(p->movedSinceCorrection && BodyMoved(snapshot, p->corrected))) continue;
        p->movedSinceCorrection = false;
        p->lastCorrection = now;
        p->corrected = snapshot;
        queue(p->id, net::PlayerCorrection{p->lastSequence, snapshot});
    }
}

// Spreads the checksums evenly over time with a running credit. With 8 per message, 2 seconds and
// steps of 0.05, each step adds 0.2: one chunk every fifth step and a full message every 2
// seconds. What is left of the credit carries over.
void GameServer::sendDigests(float seconds) {
    if (world.chunkCount == 0) return;
    // A few chunks each step, at digestsPerMessage a digestSeconds, so no step takes them all.
    const int perMessage = std::min(options_.digestsPerMessage, world.chunkCount);
    digestCredit_ += seconds * static_cast<double>(perMessage) / options_.digestSeconds;
    for (; digestCredit_ >= 1.0; digestCredit_ -= 1.0) {
        const int index = nextDigest_;
        nextDigest_ = (nextDigest_ + 1) % world.chunkCount;
        // The digest describes the chunk as it is now but may wait here for the batch to fill,
        // which is why tellEdits sends the waiting ones before an edit.
        pendingDigests_.chunks.push_back(net::ChunkDigest{ChunkOfIndex(index, world.size),
                                                          ChunkCellsDigest(world.chunks[static_cast<size_t>(index)])});
        if (static_cast<int>(pendingDigests_.chunks.size()) >= perMessage)
            broadcast(std::exchange(pendingDigests_, net::ChunkDigests{}));
    }
}

// Hands over the messages in the order they were queued and leaves the queue empty. The order must
// be kept on the way to each guest, and to and except still have to be resolved by the caller.
std::vector<GameServer::Outgoing> GameServer::takeOutgoing() { return std::exchange(outgoing_, {}); }

std::vector<std::string> GameServer::takeLog() { return std::exchange(log_, {}); }

SavedGame::Contents GameServer::saveContents() {
    SavedGame::Contents contents;
    contents.records["furnaces"] = FurnacesRecordOf(furnaces);
    contents.records["items"] = DroppedItemsRecordOf(droppedItems);
    // Only while there are any, so a world never planted in saves as it always has. A record left
    // from before names cells that hold no sapling any more, which a load passes over.
    if (!saplings.empty()) contents.records["saplings"] = SaplingsRecordOf(saplings);
    // Starts from the stored records, so players who left are saved too; the guests present then
    // overwrite theirs with their current state. known_ itself is not changed.
    contents.players = known_;
    for (const auto& p : players_) {
        // The local player has no entry under players here, so its state has to be saved by other
        // means.
        if (p->local) continue;
        std::string key = p->name;
        for (const auto& entry : known_)
            if (net::sameName(entry.first, p->name)) key = entry.first;
        contents.players[key] = recordOf(*p);
    }
    return contents;
}

std::vector<net::ClientId> GameServer::players() const {
    std::vector<net::ClientId> ids;
    for (const auto& p : players_) ids.push_back(p->id);
    return ids;
}

// Null for an unknown id. The pointer leads into the Player, so it must not be kept past that
// player's leaving; the same goes for bodyOf and itemsOf.
const std::string* GameServer::nameOf(net::ClientId id) const {
    const Player* p = find(id);
    return p ? &p->name : nullptr;
}

const PlayerState* GameServer::bodyOf(net::ClientId id) const {
    const Player* p = find(id);
    return p ? &p->body : nullptr;
}

const PlayerItems* GameServer::itemsOf(net::ClientId id) const {
    const Player* p = find(id);
    return p ? &p->items : nullptr;
}

// Items changed through this pointer need no message of their own: the comparison in step finds
// and sends them to a guest.
PlayerItems* GameServer::itemsOf(net::ClientId id) {
    Player* p = find(id);
    return p ? &p->items : nullptr;
}
