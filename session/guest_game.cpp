/*
 * Keeps a guest's copy of the session in step with the server while the guest's own body moves
 * without waiting for it. Before the world exists, chunks pile up in download_ and other messages
 * in held_; WorldReady builds the world and replays what was held, and from then on messages go
 * straight to apply(). In the other direction, Actions turns controller commands into numbered
 * moves in history_, and edits, clicks and chat join them in outgoing_ in the order they must
 * arrive. A correction trims history_ and replays what is left of it. Calls are expected in the
 * order joined(), receive(), then step() each frame.
 */
#include "session/guest_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "net/text_rules.h"
#include "player/player_move.h"
#include "save/chunk_codec.h"
#include "save/saved_chunks.h"
#include "save/world_cells.h"
#include "session/protocol_forms.h"
#include "world/chunk_digest.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace {
// An edit's round trip is measured on the steady clock as it is sent and answered, whatever time
// the frame was given.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The guest's commands: its own body moves here at once; the server hears of everything.
class GuestGame::Actions : public PlayerActions {
public:
    explicit Actions(GuestGame& game) : game_(game) {}
    void beginMove(const MoveCommand& command) override {
        // Frames shorter than kMinCommandSeconds (a very fast machine) add up into one command,
        // moved here as the server moves it: the message rate stays what a server takes.
        waiting_ += std::max(0.0f, command.seconds);
        // With frames of 0.0015 s, the first two only add up (0.0015, 0.003) and the third reaches
        // 0.0045, past the 0.004 minimum, so one command carries all three. On a frame that makes
        // no command, a pending respawn stays pending too.
        moving_ = waiting_ >= kMinCommandSeconds;
        if (!moving_) return;
        MoveCommand c = command;
        // The wire carries a view within one turn; the body here moves along the very view sent.
        c.yawDegrees = std::fmod(c.yawDegrees, 360.0f);
        c.pitchDegrees = std::clamp(c.pitchDegrees, -90.0f, 90.0f);
        // One command never covers more than the protocol's longest frame. Since waiting_ is
        // zeroed next, time beyond that limit is dropped, not carried into the next command.
        c.seconds = std::min(waiting_, net::kMaxCommandFrameSeconds);
        waiting_ = 0.0f;
        command_ = c;
        // The flag is taken and cleared in one go, so exactly one command carries the respawn.
        const bool respawn = std::exchange(game_.respawnNext_, false);
        game_.history_.push_back(Sent{game_.nextSequence_++, MoveToWire(c, respawn)});
        ++game_.unsent_;
        // Without corrections the history would grow without end, so the oldest commands go first.
        // unsent_ counts from the newest end and must never exceed the size, or the subtraction in
        // sendMoves() would wrap around.
        while (game_.history_.size() > kMaxHistory) {
            game_.history_.pop_front();
            game_.unsent_ = std::min(game_.unsent_, game_.history_.size());
        }
        // Only the first half of the move happens here; finishMove() completes it with the same
        // plan, so edits sent in between fall inside this frame's move.
        if (game_.world_) plan_ = BeginPlayerMove(game_.body_, c, game_.moveWorld());
    }
    bool breakBlock(const BreakCommand& command) override {
        // What the world's rules refuse the server would refuse too.
        if (game_.world_ && !BreakAllowed(*game_.world_, game_.rules_, command.point)) return false;
        // The moves go out ahead of the edit because the server measures reach from where it has
        // the body. Passing lastSend_ back in leaves the send timer as it was, so an edit does not
        // delay the next regular batch.
        game_.sendMoves(game_.lastSend_);
        const uint32_t sequence = game_.nextEdit_++;
        game_.editsSent_[sequence] = WallSeconds();
        game_.send(net::BreakBlock{sequence, CellOf(command.point)});
        // True means the request was sent, not that the block is gone: the cell changes here only
        // when the server's BlockChanged arrives.
        return true;
    }
    bool placeBlock(const PlaceCommand& command) override {
        game_.sendMoves(game_.lastSend_);
        // The server checks the item against the player's selected slot, so a change of slot has
        // to be queued before the placement that relies on it.
        if (command.slot != game_.selected_) game_.select(command.slot);
        const uint32_t sequence = game_.nextEdit_++;
        game_.editsSent_[sequence] = WallSeconds();
        net::PlaceBlock place;
        place.sequence = sequence;
        place.cell = CellOf(command.point);
        place.slot = static_cast<uint8_t>(command.slot);
        place.item = command.item;
        place.plant = command.plant;
        game_.send(place);
        return true;
    }
    void finishMove(const MoveCommand&) override {
        // Uses the stored command, not the argument: its seconds may be the sum of several frames,
        // and the plan was made from it.
        if (moving_ && game_.world_) FinishPlayerMove(game_.body_, plan_, command_.seconds, game_.moveWorld());
    }

private:
    GuestGame& game_;
    MoveCommand command_;
    // Meaningful only while moving_ is true and the world existed at beginMove().
    MovePlan plan_;
    float waiting_ = 0.0f;  // frame time not yet in a command
    bool moving_ = false;
};

GuestGame::GuestGame() : GuestGame(Options()) {}

GuestGame::GuestGame(Options options) : options_(options), actions_(std::make_unique<Actions>(*this)) {}

// Defined here, where World and Actions are complete types, because the unique_ptr members need
// that to delete them.
GuestGame::~GuestGame() = default;

PlayerActions& GuestGame::actions() { return *actions_; }

// Must run before any message is received: chunk indices are worked out from the world size kept
// here, and the world is later created from the same answer.
void GuestGame::joined(const net::JoinAccepted& accepted, double now) {
    accepted_ = accepted;
    rules_ = WorldRules::FromBits(accepted.rules);
    joined_ = true;
    clock_ = now;
    ApplySnapshot(accepted.player, body_);
    joinYaw_ = accepted.player.yawDegrees;
    joinPitch_ = accepted.player.pitchDegrees;
    ApplyContents(accepted.inventory, items_);
    selected_ = accepted.inventory.selectedSlot;
    dayClock_ = accepted.dayClockSeconds;
    dayClockAt_ = now;
}

void GuestGame::receive(const net::ServerMessage& message, double now) {
    clock_ = std::max(clock_, now);
    if (const auto* data = std::get_if<net::ChunkData>(&message); data != nullptr && !world_) {
        const int index = ChunkIndexOf(data->chunk, accepted_.worldSize);
        // Keyed by chunk index, so a chunk that comes twice keeps the later bytes and counts once
        // in downloadShare(). A chunk outside the world is dropped.
        if (index >= 0) download_[index] = data->bytes;
        return;
    }
    if (std::holds_alternative<net::WorldReady>(message) && !world_) {
        createWorld();
        // held_ is emptied before the replay, and the messages run in arrival order, so edits land
        // on the finished world in the server's sequence.
        std::vector<net::ServerMessage> held = std::exchange(held_, {});
        for (const net::ServerMessage& m : held) apply(m, now);
        return;
    }
    if (!world_) {
        held_.push_back(message);
        return;
    }
    apply(message, now);
}

void GuestGame::createWorld() {
    const int size = accepted_.worldSize;
    auto world = std::make_unique<World>(size);
    auto chunks = std::make_shared<SavedChunks>();
    for (auto& [index, bytes] : download_) {
        ChunkCells scratch;
        if (DecodeChunkCells(bytes.data(), bytes.size(), scratch) != ChunkDecodeError::None) {
            // Left as generated; the server is asked for it again.
            send(net::ChunkRequest{ChunkOfIndex(index, size)});
            // Marked as asked for, so that a differing digest does not request the same chunk
            // again while the answer is on its way.
            asked_.insert(index);
            ++chunksAskedAgain_;
            continue;
        }
        chunks->indices.push_back(index);
        chunks->compressed.push_back(std::move(bytes));
    }
    download_.clear();
    CreationOptions options;
    options.threads = options_.threads;
    options.meshes = options_.meshes;
    // The lambda holds its own share of the chunks, while the index list is still read below once
    // creation is done. With nothing to lay over, no overlay is set.
    if (!chunks->indices.empty()) options.overlay = [chunks] { return SavedChunksOverlay(chunks); };
    const int64_t seed = accepted_.seed;
    CreateWorld(*world, static_cast<ChunkType>(accepted_.worldType), static_cast<unsigned>(static_cast<uint64_t>(seed)),
                seed, options);
    // From here playing() is true. The furnace and sapling passes below read world_, so they
    // cannot run earlier.
    world_ = std::move(world);
    // Generation makes no furnace nor sapling: they stand only in chunks that differ from it.
    for (int index : chunks->indices) {
        recordFurnacesOf(index);
        saplings_.adoptChunk(*world_, index);
    }
}

void GuestGame::recordFurnacesOf(int index) {
    const WorldChunk& chunk = world_->chunks[static_cast<size_t>(index)];
    for (int i = 0; i < WorldChunk::kCellCount; ++i) {
        if (chunk.blocks[i].GetType() != FURNACE) continue;
        const vec3 centre = chunk.GetBlockPosition(i);
        // Only cells without a record get one, so the contents of a furnace already known are
        // kept.
        if (furnaces_.get(centre) == nullptr) furnaces_.push(centre);
    }
}

void GuestGame::apply(const net::ServerMessage& message, double now) {
    // A message type with no branch below is ignored. A return inside the lambda ends only this
    // message's handling.
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, net::BlockChanged>) {
                applyBlock(m);
            } else if constexpr (std::is_same_v<T, net::ChunkData>) {
                applyChunk(m);
            } else if constexpr (std::is_same_v<T, net::ChunkDigests>) {
                for (const net::ChunkDigest& d : m.chunks) {
                    const int index = ChunkIndexOf(d.chunk, world_->size);
                    // A chunk already asked for is skipped until applyChunk() takes it off the
                    // list, so repeated digests cause one request, not one each.
                    if (index < 0 || asked_.count(index)) continue;
                    if (ChunkCellsDigest(world_->chunks[static_cast<size_t>(index)]) == d.digest) continue;
                    asked_.insert(index);
                    ++chunksAskedAgain_;
                    send(net::ChunkRequest{d.chunk});
                }
            } else if constexpr (std::is_same_v<T, net::EditResult>) {
                const auto sent = editsSent_.find(m.sequence);
                // An answer to a sequence not waiting here, such as a second answer to the same
                // edit, is ignored.
                if (sent == editsSent_.end()) return;
                answers_.push_back(EditAnswer{m.sequence, m.accepted, m.refusal, sent->second, WallSeconds()});
                editsSent_.erase(sent);
            } else if constexpr (std::is_same_v<T, net::PlayerCorrection>) {
                correct(m);
            } else if constexpr (std::is_same_v<T, net::PlayerStates>) {
                if (options_.social) social_.push_back(m);
                for (const net::PlayerState& s : m.players) {
                    // The guest's own body is set by PlayerCorrection alone; its entry here would
                    // only make it appear among the others.
                    if (s.playerId == accepted_.playerId) continue;
                    OtherPlayer& other = others_[s.playerId];
                    other.state = s;
                    other.serverSeconds = m.serverSeconds;
                    other.seen = true;
                }
            } else if constexpr (std::is_same_v<T, net::PlayerJoined>) {
                // A state may create the entry before the name arrives, or the other way round;
                // each fills in its own part and leaves the rest.
                others_[m.playerId].name = m.name;
                if (options_.social) social_.push_back(m);
            } else if constexpr (std::is_same_v<T, net::PlayerLeft>) {
                others_.erase(m.playerId);
                if (options_.social) social_.push_back(m);
            } else if constexpr (std::is_same_v<T, net::ChatLine>) {
                if (options_.social) social_.push_back(m);
            } else if constexpr (std::is_same_v<T, net::PlayerList>) {
                playerList_ = m;
            } else if constexpr (std::is_same_v<T, net::InventoryState>) {
                ApplyContents(m.inventory, items_);
            } else if constexpr (std::is_same_v<T, net::FurnaceState>) {
                const vec3 centre = CellCentre(m.cell);
                Furnace* f = furnaces_.get(centre);
                // The state can name a furnace with no record here yet, so one is made before its
                // slots are filled.
                if (f == nullptr) {
                    furnaces_.push(centre);
                    f = furnaces_.get(centre);
                }
                f->getFuelSlot()->id = m.fuel.id, f->getFuelSlot()->count = m.fuel.count;
                f->getResourceSlot()->id = m.input.id, f->getResourceSlot()->count = m.input.count;
                f->getResultSlot()->id = m.output.id, f->getResultSlot()->count = m.output.count;
                f->restoreTimers(m.progressSeconds, m.burnSeconds);
            } else if constexpr (std::is_same_v<T, net::DroppedItemAdded>) {
                droppedItems_.pushWithSerial(m.position, m.item, m.serial);
                // back() is the item just pushed, so this must directly follow the push.
                droppedItems_.droppedItems.back().restoreMotion(m.fallSpeed, false, 0.0f, 0.0f);
            } else if constexpr (std::is_same_v<T, net::DroppedItemRemoved>) {
                // The item is marked with id -1, not erased from the list here. A serial that is
                // not found is passed over.
                if (DroppedItem* item = droppedItems_.find(m.serial)) item->setId(-1);
                if (m.takenBy != 0 && m.takenBy == accepted_.playerId) ++pickups_;
            } else if constexpr (std::is_same_v<T, net::ServerTime>) {
                dayClock_ = m.dayClockSeconds;
                dayClockAt_ = now;
            } else if constexpr (std::is_same_v<T, net::Disconnect>) {
                closed_ = true;
                closeText_ = m.text.empty() ? net::disconnectText(m.reason) : m.text;
            }
        },
        message);
}

void GuestGame::applyBlock(const net::BlockChanged& change) {
    if (!CellInWorld(change.cell, world_->size)) return;
    const vec3 centre = CellCentre(change.cell);
    const BLOCK_TYPE before = world_->GetBlockTypeAt(centre);
    // A furnace replaced by a furnace keeps its record: this test and the one after the block is
    // added both leave it alone.
    if (before == FURNACE && change.block != FURNACE) furnaces_.terminate(centre);  // its items come as their own
    if (change.block == AIR) {
        if (before != AIR) world_->RemoveBlockAt(centre);
        if (before == SAPLING) saplings_.forget(centre);
        return;
    }
    // A change from one solid block to another is made as a removal followed by an addition.
    if (before != AIR) world_->RemoveBlockAt(centre);
    world_->AddBlockAt(centre, static_cast<BLOCK_TYPE>(change.block));
    if (change.block == FURNACE && furnaces_.get(World::CellCentreAt(centre)) == nullptr)
        furnaces_.push(World::CellCentreAt(centre));
    // Runs for every block type, not just saplings, with the type read back from the world, so the
    // sapling list follows what the cell now holds.
    saplings_.noteCell(centre, world_->GetBlockTypeAt(centre));
}

void GuestGame::applyChunk(const net::ChunkData& data) {
    const int index = ChunkIndexOf(data.chunk, world_->size);
    if (index < 0) return;
    ChunkCells cells;
    if (DecodeChunkCells(data.bytes.data(), data.bytes.size(), cells) != ChunkDecodeError::None) return;
    // Cleared only once the bytes have decoded; from here a later digest that differs may ask for
    // this chunk again.
    asked_.erase(index);
    // Its furnaces are those its cells hold now.
    const WorldChunk& chunk = world_->chunks[static_cast<size_t>(index)];
    // Must come before the restore, which overwrites the cells that show where the old furnaces
    // stood.
    for (int i = 0; i < WorldChunk::kCellCount; ++i)
        if (chunk.blocks[i].GetType() == FURNACE) furnaces_.terminate(chunk.GetBlockPosition(i));
    RestoreChunkCells(*world_, index, cells);
    // The faces along its sides belong to its neighbours' meshes too.
    const int size = world_->size, x = index % size, z = index / size;
    // Chunks are numbered row by row: with size 16, index 35 is x 3, z 2, and its neighbours are
    // 34, 36, 19 and 51. The edge tests stop index 32 (x 0) from marking 31, which lies at the far
    // end of another row.
    if (x > 0) world_->dirtyChunks.insert(index - 1);
    if (x + 1 < size) world_->dirtyChunks.insert(index + 1);
    if (z > 0) world_->dirtyChunks.insert(index - size);
    if (z + 1 < size) world_->dirtyChunks.insert(index + size);
    world_->RebatchDirtyChunks();
    recordFurnacesOf(index);
    saplings_.adoptChunk(*world_, index);
}

void GuestGame::correct(const net::PlayerCorrection& correction) {
    // The signed difference keeps the order right when the counter wraps. With lastSequence 7,
    // command 5 gives -2 and is dropped, and 8 gives 1 and stays; 0xFFFFFFFF against 1 also gives
    // -2 and is dropped.
    while (!history_.empty() && static_cast<int32_t>(history_.front().sequence - correction.lastSequence) <= 0) {
        history_.pop_front();
        unsent_ = std::min(unsent_, history_.size());
    }
    if (!world_) return;
    const PlayerState predicted = body_;
    ApplySnapshot(correction.state, body_);
    const MoveWorld bodyWorld = moveWorld();
    // Starting from the server's body, the unconfirmed commands are played again in order, a
    // respawn before its own command's movement, just as respawn() acted before the command was
    // made. They run against the world as it is now.
    for (const Sent& sent : history_) {
        if ((sent.command.keys & net::kMoveRespawn) != 0) RespawnBody(body_, bodyWorld, startColumn());
        MovePlayer(body_, MoveFromWire(sent.command), bodyWorld);
    }
    const vec3 d = body_.position - predicted.position;
    // Counted only when the replay ends more than 0.0001 from the prediction on some axis, so
    // confirmations and rounding differences do not count.
    if (std::fabs(d.x) > 1e-4f || std::fabs(d.y) > 1e-4f || std::fabs(d.z) > 1e-4f) ++corrections_;
}

void GuestGame::sendMoves(double now) {
    if (unsent_ == 0) return;
    lastSend_ = now;
    // The new commands, with the last few sent before them again, in messages of at most the
    // protocol's count.
    const size_t first = history_.size() - unsent_;
    // With 10 commands in history and 2 unsent, first is 8 and from is 5, so commands 5 to 9 go
    // out, three of them repeats. With fewer than three before the new ones, it starts at the
    // oldest.
    size_t from = first >= static_cast<size_t>(kRepeatedCommands) ? first - kRepeatedCommands : 0;
    while (from < history_.size()) {
        net::MoveCommands moves;
        // One number is enough for the batch: history_ grows at the back and shrinks at the front,
        // so its sequences run on without gaps.
        moves.firstSequence = history_[from].sequence;
        const size_t to = std::min(history_.size(), from + static_cast<size_t>(net::kMaxMoveCommandsPerMessage));
        for (size_t i = from; i < to; ++i) moves.commands.push_back(history_[i].command);
        send(std::move(moves));
        from = to;
    }
    unsent_ = 0;
}

void GuestGame::step(double now, float seconds) {
    clock_ = std::max(clock_, now);
    if (!world_) return;
    if (options_.itemsFall) droppedItems_.globalUpdate(*world_, seconds, {});
    // lastSend_ starts negative, so the first moves go at once; after that a batch waits for
    // kSendSeconds to pass.
    if (lastSend_ < 0.0 || now - lastSend_ >= kSendSeconds) sendMoves(now);
}

std::vector<net::ClientMessage> GuestGame::takeOutgoing() { return std::exchange(outgoing_, {}); }

void GuestGame::respawn() {
    if (world_)
        RespawnBody(body_, moveWorld(), startColumn());
    else
        body_.position = kRespawnPoint;
    // The body has already moved here; the flag makes the next command tell the server, and lets
    // correct() repeat the respawn if it replays that command.
    respawnNext_ = true;
}

void GuestGame::click(const SlotClick& c) {
    if (c.area == SlotArea::CreativeBlock && !rules_.creative) return;
    ApplySlotClick(items_, furnaces_, c);
    const bool furnaceArea = c.area == SlotArea::FurnaceFuel || c.area == SlotArea::FurnaceInput ||
                             c.area == SlotArea::FurnaceOutput;
    // The index is clamped before it is narrowed, so 300 goes out as 255 and not as 44. Only
    // furnace clicks name a cell; the others send a default one.
    send(net::SlotClick{AreaToWire(c.area), static_cast<uint8_t>(std::clamp(c.index, 0, 255)),
                        static_cast<uint8_t>(c.whole ? 0 : 1), furnaceArea ? CellOf(c.furnace) : net::CellPos{}});
}

void GuestGame::select(int slot) {
    // Choosing the slot already selected sends nothing, and the range test keeps the narrowing to
    // one byte below exact.
    if (slot < 0 || slot >= INVENTORY_HOTBAR_SLOTS || slot == selected_) return;
    selected_ = slot;
    send(net::SelectSlot{static_cast<uint8_t>(slot)});
}

void GuestGame::chat(const std::string& text) {
    const std::string line = net::cleanChatText(text);
    // Text with nothing left after cleaning is not sent.
    if (!line.empty()) send(net::ChatSend{line});
}

void GuestGame::openInventory() { send(net::OpenScreen{net::ScreenKind::Inventory, {}}); }

void GuestGame::openFurnace(vec3 cell) { send(net::OpenScreen{net::ScreenKind::Furnace, CellOf(cell)}); }

void GuestGame::closeScreen() { send(net::CloseScreen{}); }

// Runs on from the last time told: 100 told at 50 reads 102.5 at 52.5. A time before the telling
// gives 100, never less.
double GuestGame::dayClockSeconds(double now) const { return dayClock_ + std::max(0.0, now - dayClockAt_); }

std::vector<GuestGame::EditAnswer> GuestGame::takeEditAnswers() { return std::exchange(answers_, {}); }

int GuestGame::takePickups() { return std::exchange(pickups_, 0); }

float GuestGame::downloadShare() const {
    if (playing()) return 1.0f;
    // With no changed chunks to expect, the share stays 0 until the world exists, which also
    // avoids dividing by zero. Otherwise 30 of 120 chunks give 0.25.
    if (!joined_ || accepted_.changedChunks == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(download_.size()) / static_cast<float>(accepted_.changedChunks));
}

std::vector<net::ServerMessage> GuestGame::takeSocial() { return std::exchange(social_, {}); }
