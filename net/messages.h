#pragma once
// Every message a guest and a server exchange, as plain values.
// Contract:
//  - A ClientMessage travels from a guest to the server, a ServerMessage the other way. Each kind
//    has a fixed type byte (kType): guests' kinds 0x01.., the server's 0x81.., so a message sent
//    the wrong way is an unknown type to its reader. codec.h turns them into bytes and back.
//  - Hello (0x01) and JoinRefused (0x81) begin with fields no later protocol may change (the type,
//    a magic word, the protocol version and the game version), so builds of any two versions
//    can still tell each other which versions they are.
//  - Cells are whole cell coordinates over the whole world: x and z count cells from the world's
//    centre (negative to the west and north), y the layer 0..63. Cell (x, y, z) has its centre at
//    (2x + 1, 2y + 1, 2z + 1) in world units. Chunks are named by chunk coordinates (cx, cz), the
//    chunk holding cells x in [16 cx, 16 cx + 16). Positions, speeds and angles are the game's
//    world units, units per second and degrees.
//  - Ids: an item stack's id is a block 0..11 or an item 18..22 (world/block.h), an empty stack
//    {-1, -1}; a cell holds those, AIR or a planted SAPLING. Player ids are the server's (ClientId), never 0; 0 means
//    "nobody" (the server itself) where a player id is optional.
//  - The limits below bound every field; a message outside them is refused when read and is never
//    written (codec.h). Whether a value makes sense in the game (a cell inside this world, within
//    reach, an item the player holds) is the game's own check on the server.
//  - Channels: Movement commands, player states and corrections travel unreliable and sequenced
//    (a late one is dropped, never applied after a newer one); everything else reliable, in one
//    order, the server's edits included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "inventory/inventory.h"
#include "net/text_rules.h"
#include "net/version.h"
#include "world/block.h"
#include "world/chunk.h"
#include "world/world_rules.h"
#include "world/world_size_rule.h"

namespace net {

using ClientId = uint32_t;  // 0 is nobody

// --- Limits -------------------------------------------------------------------------------

inline constexpr int kDefaultMaxPlayers = 16;
inline constexpr int kMaxPlayersLimit = 256;                  // the most a server can be set to hold
inline constexpr int kWorldLayers = WorldChunk::kSizeY;       // cell y 0..63
inline constexpr int kChunkCellsAcross = WorldChunk::kSizeX;  // cells along a chunk's side
static_assert(WorldChunk::kSizeX == WorldChunk::kSizeZ, "chunks are square");
// The largest world's chunks lie at chunk coordinates -h..h-1 for h = kWorldSizeHardLimit / 2.
inline constexpr int32_t kMaxChunkCoordinate = kWorldSizeHardLimit / 2;
inline constexpr int32_t kMaxCellCoordinate = (kMaxChunkCoordinate + 1) * kChunkCellsAcross;
inline constexpr float kMaxCoordinate = 1.0e7f;      // any position, world units
inline constexpr size_t kMaxChunkBytes = 64 * 1024;  // one compressed chunk (save/chunk_codec.h)
inline constexpr int kMaxMoveCommandsPerMessage = 16;
inline constexpr float kMaxCommandFrameSeconds = 1.0f;  // a longer frame goes as several commands
inline constexpr float kMaxTapClock = 10.0f;            // a body's clock of the jump key's last press stops here
inline constexpr int kMaxStatesPerMessage = 64;
inline constexpr int kMaxDigestsPerMessage = 256;
inline constexpr size_t kMaxWorldNameBytes = 255;
inline constexpr int kHotbarSlots = INVENTORY_HOTBAR_SLOTS;
inline constexpr int kStorageSlots = INVENTORY_SLOT_COUNT - INVENTORY_STORAGE_FIRST;
inline constexpr int kInventorySlots = INVENTORY_SLOT_COUNT;
inline constexpr int kCraftGridCells = 4;  // UserInventoryCraft's 2 x 2 grid

// --- Shared values --------------------------------------------------------------------------

struct CellPos {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const CellPos&) const = default;
};

struct ChunkPos {
    int32_t x = 0, z = 0;
    bool operator==(const ChunkPos&) const = default;
};

struct ItemStack {
    int32_t id = -1;  // -1: empty
    int32_t count = -1;
    bool empty() const { return id == -1; }
    bool operator==(const ItemStack&) const = default;
};

// A player's body as the movement rule keeps it.
struct PlayerSnapshot {
    vec3 position{0.0f};         // the feet
    float yawDegrees = 0.0f;     // -360..360
    float pitchDegrees = 0.0f;   // -90..90
    float verticalSpeed = 0.0f;  // positive downwards
    float eyeHeight = 3.6f;      // 0..16
    float speed = 7.5f;          // the horizontal speed chosen last, 0..100
    bool crouching = false, onGround = false, jumping = false;
    bool flying = false, jumpHeld = false;  // flying (the Creative rule); the jump key in the last command
    float sinceJumpTap = 10.0f;             // seconds since the jump key's last press, 0..kMaxTapClock
    bool operator==(const PlayerSnapshot&) const = default;
};

// A player's slots as the server holds them.
struct InventoryContents {
    std::array<ItemStack, kInventorySlots> slots{};      // 0-8 hotbar, 9-17 storage
    std::array<ItemStack, kCraftGridCells> craftGrid{};  // the grid's flat order
    ItemStack craftResult;
    ItemStack pointer;         // the stack riding on the mouse pointer
    uint8_t selectedSlot = 0;  // hotbar slot 0..8
    bool operator==(const InventoryContents&) const = default;
};

enum class RefusalReason : uint8_t {
    VersionMismatch = 1,
    WrongPassword = 2,
    NameInUse = 3,
    ServerFull = 4,
    BadName = 5,
    TooManyAttempts = 6,  // too many wrong passwords from one address; try again later
    TimedOut = 7,         // the handshake was not finished in time
    ProtocolError = 8,    // a message that does not belong in the handshake
    NotAllowed = 9,       // the game turned the player away; the text says why
};
inline constexpr uint8_t kLastRefusalReason = 9;

// Why a joined player's connection ended.
enum class DisconnectReason : uint8_t {
    Left = 1,    // the player said goodbye
    Kicked = 2,  // the host's words say why
    ServerStopping = 3,
    TimedOut = 4,  // nothing heard for the peer timeout: the connection was lost
    InvalidMessages = 5,
    Flooding = 6,
    ProtocolError = 7,
};
inline constexpr uint8_t kLastDisconnectReason = 7;

// The words a player sees for a reason ("Wrong password", "Server full", "Connection lost", ...).
const char* refusalText(RefusalReason reason);
const char* disconnectText(DisconnectReason reason);

// --- Guest to server ----------------------------------------------------------------------

struct Hello {
    static constexpr uint8_t kType = 0x01;
    BuildVersion version;
    std::string name;  // net/text_rules.h; left empty when the protocol is another one
    bool operator==(const Hello&) const = default;
};

struct PasswordAnswer {
    static constexpr uint8_t kType = 0x02;
    std::array<uint8_t, 32> mac{};  // net/join_key.h
    bool operator==(const PasswordAnswer&) const = default;
};

enum MoveKey : uint16_t {
    kMoveForward = 1 << 0,
    kMoveBack = 1 << 1,
    kMoveLeft = 1 << 2,
    kMoveRight = 1 << 3,
    kMoveJump = 1 << 4,
    kMoveSprint = 1 << 5,
    kMoveCrouch = 1 << 6,
    kMoveZoom = 1 << 7,
    kMoveRespawn = 1 << 8,
    kMoveBlocked = 1 << 9,  // a screen holds the controls: the keys are not read this frame
};
inline constexpr uint16_t kMoveKeysMask = 0x03FF;

// One frame of a player's input.
struct MoveCommand {
    uint16_t keys = 0;          // MoveKey bits held this frame
    float yawDegrees = 0.0f;    // -360..360
    float pitchDegrees = 0.0f;  // -90..90
    float frameSeconds = 0.0f;  // 0..kMaxCommandFrameSeconds
    bool operator==(const MoveCommand&) const = default;
};

// Consecutive frames firstSequence, firstSequence + 1, ...: a guest may repeat the last few in
// every message, so a lost datagram loses no input; the server applies each sequence once.
struct MoveCommands {
    static constexpr uint8_t kType = 0x03;
    uint32_t firstSequence = 0;
    std::vector<MoveCommand> commands;  // 1..kMaxMoveCommandsPerMessage
    bool operator==(const MoveCommands&) const = default;
};

// Edits carry the guest's own sequence number; the server's EditResult answers it.
struct BreakBlock {
    static constexpr uint8_t kType = 0x04;
    uint32_t sequence = 0;
    CellPos cell;
    bool operator==(const BreakBlock&) const = default;
};

struct PlaceBlock {
    static constexpr uint8_t kType = 0x05;
    uint32_t sequence = 0;
    CellPos cell;        // the empty cell to fill
    uint8_t slot = 0;    // the hotbar slot built from, 0..8
    int32_t item = 0;    // what the guest sees in that slot, an item id
    bool plant = false;  // the guest plants: the slot's sapling goes into the ground instead
    bool operator==(const PlaceBlock&) const = default;
};

struct SelectSlot {
    static constexpr uint8_t kType = 0x06;
    uint8_t slot = 0;  // hotbar 0..8
    bool operator==(const SelectSlot&) const = default;
};

enum class SlotArea : uint8_t {
    Hotbar = 0,       // index 0..8
    Storage = 1,      // index 0..8 (inventory slots 9..17)
    CraftGrid = 2,    // index 0..3, the grid's flat order
    CraftResult = 3,  // index 0
    FurnaceFuel = 4,  // index 0, of the furnace at `furnace`
    FurnaceInput = 5,
    FurnaceOutput = 6,
    CreativeBlock = 7,  // index 0..11: the block kind GRASS + index, to take (the Creative rule)
};
inline constexpr uint8_t kLastSlotArea = 7;
inline constexpr int kCreativeBlocks = YELLOW_LAMP - GRASS + 1;

// A mouse button pressed on a slot of an open screen: button 0 takes or puts all, 1 half or one.
struct SlotClick {
    static constexpr uint8_t kType = 0x07;
    SlotArea area = SlotArea::Hotbar;
    uint8_t index = 0;
    uint8_t button = 0;  // 0 or 1
    CellPos furnace;     // the furnace's cell for the furnace areas; zero otherwise
    bool operator==(const SlotClick&) const = default;
};

enum class ScreenKind : uint8_t { Inventory = 0, Furnace = 1 };

struct OpenScreen {
    static constexpr uint8_t kType = 0x08;
    ScreenKind kind = ScreenKind::Inventory;
    CellPos cell;  // the furnace's cell; zero for the inventory
    bool operator==(const OpenScreen&) const = default;
};

struct CloseScreen {
    static constexpr uint8_t kType = 0x09;
    bool operator==(const CloseScreen&) const = default;
};

struct ChatSend {
    static constexpr uint8_t kType = 0x0A;
    std::string text;  // net/text_rules.h: isValidChat, not empty
    bool operator==(const ChatSend&) const = default;
};

// "Send this chunk again": a guest whose digest of it differs from the server's.
struct ChunkRequest {
    static constexpr uint8_t kType = 0x0B;
    ChunkPos chunk;
    bool operator==(const ChunkRequest&) const = default;
};

struct Goodbye {
    static constexpr uint8_t kType = 0x0C;
    bool operator==(const Goodbye&) const = default;
};

using ClientMessage = std::variant<Hello, PasswordAnswer, MoveCommands, BreakBlock, PlaceBlock, SelectSlot, SlotClick,
                                   OpenScreen, CloseScreen, ChatSend, ChunkRequest, Goodbye>;

// --- Server to guest ----------------------------------------------------------------------

struct JoinRefused {
    static constexpr uint8_t kType = 0x81;
    RefusalReason reason = RefusalReason::ProtocolError;
    BuildVersion server;  // the server's own versions, whatever the reason
    std::string text;     // the server's words, at most kMaxSystemTextBytes
    bool operator==(const JoinRefused&) const = default;
};

struct PasswordChallenge {
    static constexpr uint8_t kType = 0x82;
    std::array<uint8_t, 32> nonce{};
    std::array<uint8_t, 16> salt{};
    uint64_t opsLimit = 0;  // the key derivation's limits (net/join_key.h bounds them)
    uint64_t memLimit = 0;
    bool operator==(const PasswordChallenge&) const = default;
};

enum class WorldType : uint8_t { Flat = CHUNK_FLAT, Default = CHUNK_DEFAULT, Island = CHUNK_ISLAND };

struct JoinAccepted {
    static constexpr uint8_t kType = 0x83;
    ClientId playerId = 0;
    WorldType worldType = WorldType::Default;
    int64_t seed = 0;
    int32_t worldSize = 16;  // chunks along a side, 1..kWorldSizeHardLimit
    std::string worldName;   // valid text, at most kMaxWorldNameBytes
    uint16_t maxPlayers = kDefaultMaxPlayers;
    PlayerSnapshot player;  // where this player stands, as saved
    InventoryContents inventory;
    double dayClockSeconds = 0.0;        // the server's day clock, finite and >= 0
    uint32_t changedChunks = 0;          // ChunkData messages that follow before WorldReady
    uint8_t rules = 0;                   // the world's rules, WorldRules::Bits() (world/world_rules.h)
    float startX = 0.0f, startZ = 0.0f;  // the world's start column, where the respawn key may put a player
    bool operator==(const JoinAccepted&) const = default;
};

// A chunk that differs from what generation makes: save/chunk_codec.h's bytes, carried as they are.
struct ChunkData {
    static constexpr uint8_t kType = 0x84;
    ChunkPos chunk;
    std::vector<uint8_t> bytes;  // 1..kMaxChunkBytes
    bool operator==(const ChunkData&) const = default;
};

// The join's chunks have all been sent; play begins.
struct WorldReady {
    static constexpr uint8_t kType = 0x85;
    bool operator==(const WorldReady&) const = default;
};

// One cell changed, in the server's order of edits.
struct BlockChanged {
    static constexpr uint8_t kType = 0x86;
    CellPos cell;
    int32_t block = 0;      // what the cell holds now: AIR, a block or an item
    ClientId byPlayer = 0;  // who did it; 0 for the server itself
    bool operator==(const BlockChanged&) const = default;
};

enum class EditRefusal : uint8_t {
    None = 0,
    OutsideWorld = 1,
    OutOfReach = 2,
    NotHeld = 3,       // the item to place is not in the player's selected slot
    Occupied = 4,      // something stands in the cell to fill (a block, a player)
    NothingThere = 5,  // no block to break
    TooFast = 6,
    Other = 7,
    WorldRule = 8,  // the world's rules forbid it (its bottom layer cannot be broken)
};
inline constexpr uint8_t kLastEditRefusal = 8;

// The answer to a guest's BreakBlock or PlaceBlock, after its BlockChanged when accepted.
struct EditResult {
    static constexpr uint8_t kType = 0x87;
    uint32_t sequence = 0;
    bool accepted = false;
    EditRefusal refusal = EditRefusal::None;  // None exactly when accepted
    bool operator==(const EditResult&) const = default;
};

// Where the server has this guest after the commands up to lastSequence.
struct PlayerCorrection {
    static constexpr uint8_t kType = 0x88;
    uint32_t lastSequence = 0;
    PlayerSnapshot state;
    bool operator==(const PlayerCorrection&) const = default;
};

enum PlayerStateFlag : uint8_t {
    kStateCrouching = 1 << 0,
    kStateOnGround = 1 << 1,
    kStateSprinting = 1 << 2,
};
inline constexpr uint8_t kPlayerStateFlagsMask = 0x07;

struct PlayerState {
    ClientId playerId = 0;
    vec3 position{0.0f};  // the feet
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    uint8_t flags = 0;  // PlayerStateFlag bits
    bool operator==(const PlayerState&) const = default;
};

// Other players where the server has them at serverSeconds (its own steady clock).
struct PlayerStates {
    static constexpr uint8_t kType = 0x89;
    double serverSeconds = 0.0;
    std::vector<PlayerState> players;  // 0..kMaxStatesPerMessage
    bool operator==(const PlayerStates&) const = default;
};

struct PlayerJoined {
    static constexpr uint8_t kType = 0x8A;
    ClientId playerId = 0;
    std::string name;
    bool operator==(const PlayerJoined&) const = default;
};

struct PlayerLeft {
    static constexpr uint8_t kType = 0x8B;
    ClientId playerId = 0;
    std::string name;
    DisconnectReason reason = DisconnectReason::Left;
    bool operator==(const PlayerLeft&) const = default;
};

struct PlayerListEntry {
    ClientId playerId = 0;
    std::string name;
    uint16_t roundTripMs = 0;  // to the server; 65535 and more read 65535
    bool operator==(const PlayerListEntry&) const = default;
};

// Everyone on the server (the host's own player too), for the Tab list.
struct PlayerList {
    static constexpr uint8_t kType = 0x8C;
    std::vector<PlayerListEntry> players;  // 0..kMaxPlayersLimit
    bool operator==(const PlayerList&) const = default;
};

// A player's chat line (fromPlayer and name set, at most kMaxChatBytes) or a line of the server's
// own (fromPlayer 0, name empty, at most kMaxSystemTextBytes).
struct ChatLine {
    static constexpr uint8_t kType = 0x8D;
    ClientId fromPlayer = 0;
    std::string name;
    std::string text;
    bool operator==(const ChatLine&) const = default;
};

struct InventoryState {
    static constexpr uint8_t kType = 0x8E;
    InventoryContents inventory;
    bool operator==(const InventoryState&) const = default;
};

// The furnace this guest has open.
struct FurnaceState {
    static constexpr uint8_t kType = 0x8F;
    CellPos cell;
    ItemStack fuel, input, output;
    float progressSeconds = 0.0f;  // 0..3600
    float burnSeconds = 0.0f;      // 0..3600
    bool operator==(const FurnaceState&) const = default;
};

struct DroppedItemAdded {
    static constexpr uint8_t kType = 0x90;
    uint32_t serial = 0;  // the server's, never reused in a session
    vec3 position{0.0f};
    int32_t item = 0;        // an item id
    float fallSpeed = 0.0f;  // -1000..1000
    bool operator==(const DroppedItemAdded&) const = default;
};

struct DroppedItemRemoved {
    static constexpr uint8_t kType = 0x91;
    uint32_t serial = 0;
    ClientId takenBy = 0;  // the player who picked it up; 0 when it fell out of the world
    bool operator==(const DroppedItemRemoved&) const = default;
};

struct ChunkDigest {
    ChunkPos chunk;
    uint64_t digest = 0;  // the game's digest of the chunk's cells and both light channels
    bool operator==(const ChunkDigest&) const = default;
};

// Digests of chunks as of this point in the edits; a guest that disagrees asks with ChunkRequest.
struct ChunkDigests {
    static constexpr uint8_t kType = 0x92;
    std::vector<ChunkDigest> chunks;  // 1..kMaxDigestsPerMessage
    bool operator==(const ChunkDigests&) const = default;
};

struct ServerTime {
    static constexpr uint8_t kType = 0x93;
    double dayClockSeconds = 0.0;  // finite, >= 0
    bool operator==(const ServerTime&) const = default;
};

// The last message of a connection the server ends (a kick, the server stopping, a fault).
struct Disconnect {
    static constexpr uint8_t kType = 0x94;
    DisconnectReason reason = DisconnectReason::Kicked;
    std::string text;  // at most kMaxSystemTextBytes
    bool operator==(const Disconnect&) const = default;
};

using ServerMessage =
    std::variant<JoinRefused, PasswordChallenge, JoinAccepted, ChunkData, WorldReady, BlockChanged, EditResult,
                 PlayerCorrection, PlayerStates, PlayerJoined, PlayerLeft, PlayerList, ChatLine, InventoryState,
                 FurnaceState, DroppedItemAdded, DroppedItemRemoved, ChunkDigests, ServerTime, Disconnect>;

// Ids the protocol carries: a block or an item (what a slot may hold), and what a cell may hold.
bool isItemId(int32_t id);
bool isCellValue(int32_t value);

}  // namespace net
