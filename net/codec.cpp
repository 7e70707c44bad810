/*
 * Turns messages into bytes and back: a type byte, then the fields in a fixed order with no names
 * or tags. Overloads of put(), get(), check() and nameOf() describe the message kinds, and
 * templates pick them by the variant's alternative. decode() finds the kind, and decodeAs() then
 * reads it, looks for reader faults, applies check() and rejects leftover bytes, in that order.
 * encode() runs the same check() before put(), so both directions hold to one set of rules.
 * Because nothing on the wire marks a field, a put() and its reading side must change together.
 */
#include "net/codec.h"

#include <cmath>
#include <type_traits>

#include "net/text_rules.h"
#include "net/wire.h"

namespace net {

namespace {

// "VRLN" on the wire: the first word of every Hello and JoinRefused.
constexpr uint32_t kMagic = 0x4E4C5256u;
// Every guest message is far smaller (a chat line is the longest); the server's largest is a chunk.
constexpr size_t kMaxClientBytes = 1024;
// The 64 bytes above the largest chunk payload leave room for the type byte, the chunk position (8
// bytes) and the payload's length.
constexpr size_t kMaxServerBytes = kMaxChunkBytes + 64;
// Also the ceiling for serverSeconds in PlayerStates, not for the day clock alone.
constexpr double kMaxDayClockSeconds = 1.0e12;
constexpr uint32_t kKnownRuleBits = WorldRules::KnownBits();
constexpr float kMaxFurnaceSeconds = 3600.0f;

// The first rule a message breaks, and where.
struct Checker {
    DecodeError error = DecodeError::None;
    // Points at the string literals given as `where`, so it can be copied into a Decoded and
    // outlive the Checker.
    const char* what = "";

    bool ok() const { return error == DecodeError::None; }
    void fail(DecodeError e, const char* where) {
        // Only the first failure is kept, so the order of calls in a check() decides which one is
        // told.
        if (ok()) error = e, what = where;
    }
    void range(double v, double lo, double hi, const char* where) {
        // Tested first because NaN compares false with both bounds and would otherwise pass as in
        // range.
        if (!std::isfinite(v))
            fail(DecodeError::NotFinite, where);
        else if (v < lo || v > hi)
            fail(DecodeError::OutOfRange, where);
    }
    // Takes 64 bits so that both signed and unsigned 32-bit fields arrive without wrapping.
    void intRange(int64_t v, int64_t lo, int64_t hi, const char* where) {
        if (v < lo || v > hi) fail(DecodeError::OutOfRange, where);
    }
    void enumValue(uint8_t v, uint8_t first, uint8_t last, const char* where) {
        // Both ends are included. Callers pass 1 as `first` for lists in which 0 is not a valid
        // value.
        if (v < first || v > last) fail(DecodeError::BadEnum, where);
    }
    void count(size_t n, size_t lo, size_t hi, const char* where) {
        if (n < lo || n > hi) fail(DecodeError::BadCount, where);
    }
    void name(const std::string& n, const char* where) {
        if (!isValidName(n)) fail(DecodeError::BadName, where);
    }
    void text(const std::string& t, size_t maxBytes, bool mayBeEmpty, const char* where) {
        // Length comes before content, so an overlong text is told as TooLong whatever it
        // contains.
        if (t.size() > maxBytes)
            fail(DecodeError::TooLong, where);
        else if ((!mayBeEmpty && t.empty()) || !isValidText(t, maxBytes))
            fail(DecodeError::BadText, where);
    }
    void player(ClientId id, const char* where) {
        // Id 0 stands for no player: it is what a link reports before joining and what marks a
        // system line in ChatLine.
        if (id == 0) fail(DecodeError::OutOfRange, where);
    }
    void position(const vec3& p, const char* where) {
        for (int i = 0; i < 3; ++i) range(p[i], -kMaxCoordinate, kMaxCoordinate, where);
    }
    void cell(const CellPos& c, const char* where) {
        intRange(c.x, -kMaxCellCoordinate, kMaxCellCoordinate, where);
        // put() writes y as one byte, so the range has to be tested before that: a y of -1 would
        // go out as 255.
        intRange(c.y, 0, kWorldLayers - 1, where);
        intRange(c.z, -kMaxCellCoordinate, kMaxCellCoordinate, where);
    }
    void chunk(const ChunkPos& c, const char* where) {
        intRange(c.x, -kMaxChunkCoordinate, kMaxChunkCoordinate, where);
        intRange(c.z, -kMaxChunkCoordinate, kMaxChunkCoordinate, where);
    }
    void item(int32_t id, const char* where) {
        if (!isItemId(id)) fail(DecodeError::OutOfRange, where);
    }
    void stack(const ItemStack& s, const char* where) {
        // Two shapes pass: id and count both -1 for an empty slot, or a known item with a count
        // above 0. A pair of -1 and 0 fails, as does a known item with count 0. There is no upper
        // limit on the count here.
        const bool emptyStack = s.id == -1 && s.count == -1;
        if (!emptyStack && !(isItemId(s.id) && s.count > 0)) fail(DecodeError::OutOfRange, where);
    }
    void view(float yaw, float pitch, const char* where) {
        range(yaw, -360.0, 360.0, where);
        range(pitch, -90.0, 90.0, where);
    }
    // The five yes/no fields are not tested, because a bad byte in them is a fault of the reader
    // (BadFlag) and never gets this far.
    void snapshot(const PlayerSnapshot& s, const char* where) {
        position(s.position, where);
        view(s.yawDegrees, s.pitchDegrees, where);
        range(s.verticalSpeed, -1000.0, 1000.0, where);
        range(s.eyeHeight, 0.0, 16.0, where);
        range(s.speed, 0.0, 100.0, where);
        range(s.sinceJumpTap, 0.0, kMaxTapClock, where);
    }
    void inventory(const InventoryContents& inv, const char* where) {
        for (const ItemStack& s : inv.slots) stack(s, where);
        for (const ItemStack& s : inv.craftGrid) stack(s, where);
        stack(inv.craftResult, where);
        stack(inv.pointer, where);
        // The slot is unsigned on the wire, so in practice the upper bound is the one that
        // refuses.
        intRange(inv.selectedSlot, 0, kHotbarSlots - 1, where);
    }
};

// --- Shared fields ---

void put(WireWriter& w, const CellPos& c) {
    // Nine bytes: x and z take four each and y takes one.
    w.i32(c.x);
    w.u8(static_cast<uint8_t>(c.y));
    w.i32(c.z);
}
void get(WireReader& r, CellPos& c) {
    c.x = r.i32();
    c.y = r.u8();
    c.z = r.i32();
}
// Eight bytes, a size the test in ChunkDigests counts on.
void put(WireWriter& w, const ChunkPos& c) {
    w.i32(c.x);
    w.i32(c.z);
}
void get(WireReader& r, ChunkPos& c) {
    c.x = r.i32();
    c.z = r.i32();
}
void put(WireWriter& w, const vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}
void get(WireReader& r, vec3& v) {
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
}
// Ids fit one signed byte (-1..22); whatever else a writer holds is refused before it is written.
void put(WireWriter& w, const ItemStack& s) {
    w.u8(static_cast<uint8_t>(static_cast<int8_t>(s.id)));
    w.i32(s.count);
}
void get(WireReader& r, ItemStack& s) {
    // The cast through int8_t brings the byte 255 back as -1, the id of an empty slot. Without it
    // the id would be 255 and Checker::stack() would refuse each empty slot.
    s.id = static_cast<int8_t>(r.u8());
    s.count = r.i32();
}
// Shared by JoinAccepted and PlayerCorrection, so a field added here changes both messages.
void put(WireWriter& w, const PlayerSnapshot& s) {
    put(w, s.position);
    w.f32(s.yawDegrees);
    w.f32(s.pitchDegrees);
    w.f32(s.verticalSpeed);
    w.f32(s.eyeHeight);
    w.f32(s.speed);
    w.boolean(s.crouching);
    w.boolean(s.onGround);
    w.boolean(s.jumping);
    w.boolean(s.flying);
    w.boolean(s.jumpHeld);
    w.f32(s.sinceJumpTap);
}
void get(WireReader& r, PlayerSnapshot& s) {
    get(r, s.position);
    s.yawDegrees = r.f32();
    s.pitchDegrees = r.f32();
    s.verticalSpeed = r.f32();
    s.eyeHeight = r.f32();
    s.speed = r.f32();
    s.crouching = r.boolean();
    s.onGround = r.boolean();
    s.jumping = r.boolean();
    s.flying = r.boolean();
    s.jumpHeld = r.boolean();
    s.sinceJumpTap = r.f32();
}
void put(WireWriter& w, const InventoryContents& inv) {
    // No slot count is written: the reader loops over its own arrays. Both ends need the same
    // array sizes, or each field after the slots is read from the wrong place.
    for (const ItemStack& s : inv.slots) put(w, s);
    for (const ItemStack& s : inv.craftGrid) put(w, s);
    put(w, inv.craftResult);
    put(w, inv.pointer);
    w.u8(inv.selectedSlot);
}
void get(WireReader& r, InventoryContents& inv) {
    for (ItemStack& s : inv.slots) get(r, s);
    for (ItemStack& s : inv.craftGrid) get(r, s);
    get(r, inv.craftResult);
    get(r, inv.pointer);
    inv.selectedSlot = r.u8();
}
void putVersion(WireWriter& w, const BuildVersion& v) {
    // This head has to keep its layout from one protocol to the next, because it is how two
    // different builds learn each other's version.
    w.u32(kMagic);
    w.u16(v.protocol);
    w.u16(v.game.major);
    w.u16(v.game.minor);
    w.u16(v.game.patch);
}
// False when the magic word is not there.
bool getVersion(WireReader& r, BuildVersion& v) {
    // The versions are read even when the magic word is wrong; the caller decides what the result
    // is worth.
    const uint32_t magic = r.u32();
    v.protocol = r.u16();
    v.game.major = r.u16();
    v.game.minor = r.u16();
    v.game.patch = r.u16();
    // False can also come from bytes cut short, so decodeAs() asks r.ok() to tell Truncated from
    // NotVorrel.
    return magic == kMagic;
}

// --- Guest to server ---

const char* nameOf(const Hello&) { return "hello"; }
// There is no matching get(): decodeAs() reads a Hello itself, as the versions decide whether the
// name is read at all.
void put(WireWriter& w, const Hello& m) {
    putVersion(w, m.version);
    w.text8(m.name);
}
void check(Checker& c, const Hello& m) {
    // For another protocol decodeAs() leaves the name empty. Judging it then would give BadName
    // and hide the version difference the receiver needs to see.
    if (m.version.protocol == kProtocolVersion) c.name(m.name, "hello name");
}

const char* nameOf(const PasswordAnswer&) { return "password answer"; }
// The size is fixed by the array, so no length goes on the wire.
void put(WireWriter& w, const PasswordAnswer& m) { w.raw(m.mac.data(), m.mac.size()); }
void get(WireReader& r, PasswordAnswer& m) { r.raw(m.mac.data(), m.mac.size()); }
// No pattern of bytes is malformed here; whether the MAC is the right one is not a question of
// decoding.
void check(Checker&, const PasswordAnswer&) {}

const char* nameOf(const MoveCommands&) { return "movement"; }
void put(WireWriter& w, const MoveCommands& m) {
    w.u32(m.firstSequence);
    // encode() has already run check(), so the count is between 1 and kMaxMoveCommandsPerMessage.
    // Each command takes 2 + 4 + 4 + 4 = 14 bytes, so three of them make a message of 1 + 4 + 1 +
    // 42 = 48 bytes with its type.
    w.u8(static_cast<uint8_t>(m.commands.size()));
    for (const MoveCommand& c : m.commands) {
        w.u16(c.keys);
        w.f32(c.yawDegrees);
        w.f32(c.pitchDegrees);
        w.f32(c.frameSeconds);
    }
}
void get(WireReader& r, MoveCommands& m) {
    m.firstSequence = r.u32();
    const size_t count = r.u8();
    // A count out of range reads no commands; check() refuses it (one entry too many stands for it).
    if (count < 1 || count > kMaxMoveCommandsPerMessage) {
        // A count of 0 leaves the list empty and one too high leaves limit + 1 blank entries. Both
        // sizes fail check() as BadCount, and no more than limit + 1 entries are ever made.
        m.commands.assign(count > kMaxMoveCommandsPerMessage ? kMaxMoveCommandsPerMessage + 1 : 0, {});
        return;
    }
    m.commands.resize(count);
    for (MoveCommand& c : m.commands) {
        c.keys = r.u16();
        c.yawDegrees = r.f32();
        c.pitchDegrees = r.f32();
        c.frameSeconds = r.f32();
    }
}
void check(Checker& c, const MoveCommands& m) {
    c.count(m.commands.size(), 1, kMaxMoveCommandsPerMessage, "movement command count");
    for (const MoveCommand& cmd : m.commands) {
        // A bit outside the mask refuses the whole message instead of being ignored. The sequence
        // number has no rule, as each u32 is possible.
        if ((cmd.keys & ~kMoveKeysMask) != 0) c.fail(DecodeError::BadEnum, "movement keys");
        c.view(cmd.yawDegrees, cmd.pitchDegrees, "movement view");
        c.range(cmd.frameSeconds, 0.0, kMaxCommandFrameSeconds, "movement frame time");
    }
}

const char* nameOf(const BreakBlock&) { return "break"; }
void put(WireWriter& w, const BreakBlock& m) {
    w.u32(m.sequence);
    put(w, m.cell);
}
void get(WireReader& r, BreakBlock& m) {
    m.sequence = r.u32();
    get(r, m.cell);
}
void check(Checker& c, const BreakBlock& m) { c.cell(m.cell, "break cell"); }

const char* nameOf(const PlaceBlock&) { return "place"; }
void put(WireWriter& w, const PlaceBlock& m) {
    w.u32(m.sequence);
    put(w, m.cell);
    w.u8(m.slot);
    // Narrowed only after check() has found a known item, and those ids fit in a byte.
    w.u8(static_cast<uint8_t>(m.item));
    w.boolean(m.plant);
}
void get(WireReader& r, PlaceBlock& m) {
    m.sequence = r.u32();
    get(r, m.cell);
    m.slot = r.u8();
    // Read without a sign, unlike the id in an ItemStack: an empty hand has no meaning here, and
    // 255 is refused as an unknown item.
    m.item = r.u8();
    m.plant = r.boolean();
}
void check(Checker& c, const PlaceBlock& m) {
    c.cell(m.cell, "place cell");
    c.intRange(m.slot, 0, kHotbarSlots - 1, "place slot");
    c.item(m.item, "place item");
}

const char* nameOf(const SelectSlot&) { return "hotbar slot"; }
void put(WireWriter& w, const SelectSlot& m) { w.u8(m.slot); }
void get(WireReader& r, SelectSlot& m) { m.slot = r.u8(); }
void check(Checker& c, const SelectSlot& m) { c.intRange(m.slot, 0, kHotbarSlots - 1, "hotbar slot"); }

// Gives how many indexes an area has. Areas without a case hold a single slot, so only index 0 is
// valid for them; a new area with more slots needs its own case.
int slotsIn(SlotArea area) {
    switch (area) {
    case SlotArea::Hotbar: return kHotbarSlots;
    case SlotArea::Storage: return kStorageSlots;
    case SlotArea::CraftGrid: return kCraftGridCells;
    case SlotArea::CreativeBlock: return kCreativeBlocks;
    default: return 1;
    }
}
const char* nameOf(const SlotClick&) { return "slot click"; }
void put(WireWriter& w, const SlotClick& m) {
    w.u8(static_cast<uint8_t>(m.area));
    w.u8(m.index);
    w.u8(m.button);
    put(w, m.furnace);
}
void get(WireReader& r, SlotClick& m) {
    m.area = static_cast<SlotArea>(r.u8());
    m.index = r.u8();
    m.button = r.u8();
    get(r, m.furnace);
}
void check(Checker& c, const SlotClick& m) {
    c.enumValue(static_cast<uint8_t>(m.area), 0, kLastSlotArea, "slot click area");
    // slotsIn() is asked only about an area that passed the line above. A CraftGrid click, for
    // example, may use 0 to kCraftGridCells - 1.
    if (c.ok()) c.intRange(m.index, 0, slotsIn(m.area) - 1, "slot click index");
    c.intRange(m.button, 0, 1, "slot click button");
    // Tested for each area, so a click outside a furnace must still carry a cell within range.
    c.cell(m.furnace, "slot click furnace");
}

const char* nameOf(const OpenScreen&) { return "open screen"; }
void put(WireWriter& w, const OpenScreen& m) {
    w.u8(static_cast<uint8_t>(m.kind));
    put(w, m.cell);
}
void get(WireReader& r, OpenScreen& m) {
    m.kind = static_cast<ScreenKind>(r.u8());
    get(r, m.cell);
}
void check(Checker& c, const OpenScreen& m) {
    // The bounds are literal: a third ScreenKind would be refused by both encoder and decoder
    // until the 1 is raised.
    c.enumValue(static_cast<uint8_t>(m.kind), 0, 1, "screen kind");
    c.cell(m.cell, "screen cell");
}

const char* nameOf(const CloseScreen&) { return "close screen"; }
// The type byte is the whole message; anything after it is refused as TrailingBytes.
void put(WireWriter&, const CloseScreen&) {}
void get(WireReader&, CloseScreen&) {}
void check(Checker&, const CloseScreen&) {}

const char* nameOf(const ChatSend&) { return "chat"; }
void put(WireWriter& w, const ChatSend& m) { w.text16(m.text); }
// The limit is given to the reader as well as to check(). The reader stops on an overlong text
// while reading, and check() holds the sender to the same limit.
void get(WireReader& r, ChatSend& m) { m.text = r.text16(kMaxChatBytes); }
void check(Checker& c, const ChatSend& m) { c.text(m.text, kMaxChatBytes, false, "chat text"); }

const char* nameOf(const ChunkRequest&) { return "chunk request"; }
void put(WireWriter& w, const ChunkRequest& m) { put(w, m.chunk); }
void get(WireReader& r, ChunkRequest& m) { get(r, m.chunk); }
void check(Checker& c, const ChunkRequest& m) { c.chunk(m.chunk, "chunk request chunk"); }

const char* nameOf(const Goodbye&) { return "goodbye"; }
void put(WireWriter&, const Goodbye&) {}
void get(WireReader&, Goodbye&) {}
void check(Checker&, const Goodbye&) {}

// --- Server to guest ---

const char* nameOf(const JoinRefused&) { return "join refused"; }
// Like Hello, this has no get(); decodeAs() reads it because the fields after the versions depend
// on the protocol.
void put(WireWriter& w, const JoinRefused& m) {
    putVersion(w, m.server);
    w.u8(static_cast<uint8_t>(m.reason));
    w.text16(m.text);
}
void check(Checker& c, const JoinRefused& m) {
    // Starts at 1, so a zero byte is refused. For another protocol decodeAs() fills in the reason,
    // which lets such a message through this rule.
    c.enumValue(static_cast<uint8_t>(m.reason), 1, kLastRefusalReason, "refusal reason");
    // May be empty: the client then shows the fixed words of refusalText().
    c.text(m.text, kMaxSystemTextBytes, true, "refusal text");
}

const char* nameOf(const PasswordChallenge&) { return "password challenge"; }
void put(WireWriter& w, const PasswordChallenge& m) {
    // Nonce and salt are raw arrays without lengths, so both ends must agree on their sizes.
    w.raw(m.nonce.data(), m.nonce.size());
    w.raw(m.salt.data(), m.salt.size());
    w.u64(m.opsLimit);
    w.u64(m.memLimit);
}
void get(WireReader& r, PasswordChallenge& m) {
    r.raw(m.nonce.data(), m.nonce.size());
    r.raw(m.salt.data(), m.salt.size());
    m.opsLimit = r.u64();
    m.memLimit = r.u64();
}
// The limits' bounds are the key derivation's (net/join_key.h), checked where it runs.
void check(Checker&, const PasswordChallenge&) {}

const char* nameOf(const JoinAccepted&) { return "join accepted"; }
void put(WireWriter& w, const JoinAccepted& m) {
    w.u32(m.playerId);
    w.u8(static_cast<uint8_t>(m.worldType));
    w.i64(m.seed);
    w.i32(m.worldSize);
    w.text8(m.worldName);
    w.u16(m.maxPlayers);
    // The snapshot and the inventory go through the shared put() overloads, so a change to either
    // also moves the fields after it here.
    put(w, m.player);
    put(w, m.inventory);
    w.f64(m.dayClockSeconds);
    w.u32(m.changedChunks);
    w.u8(m.rules);
    w.f32(m.startX);
    w.f32(m.startZ);
}
void get(WireReader& r, JoinAccepted& m) {
    m.playerId = r.u32();
    m.worldType = static_cast<WorldType>(r.u8());
    m.seed = r.i64();
    m.worldSize = r.i32();
    m.worldName = r.text8(kMaxWorldNameBytes);
    m.maxPlayers = r.u16();
    get(r, m.player);
    get(r, m.inventory);
    m.dayClockSeconds = r.f64();
    m.changedChunks = r.u32();
    m.rules = r.u8();
    m.startX = r.f32();
    m.startZ = r.f32();
}
void check(Checker& c, const JoinAccepted& m) {
    c.player(m.playerId, "join player id");
    // The 2 is a literal bound, which has to grow with WorldType.
    c.enumValue(static_cast<uint8_t>(m.worldType), 0, 2, "world type");
    c.intRange(m.worldSize, 1, kWorldSizeHardLimit, "world size");
    c.text(m.worldName, kMaxWorldNameBytes, true, "world name");
    c.intRange(m.maxPlayers, 1, kMaxPlayersLimit, "max players");
    c.snapshot(m.player, "join player");
    c.inventory(m.inventory, "join inventory");
    c.range(m.dayClockSeconds, 0.0, kMaxDayClockSeconds, "join day clock");
    // Unknown rule bits refuse the join rather than being dropped, so a guest does not play under
    // a rule it does not know.
    if ((m.rules & ~kKnownRuleBits) != 0) c.fail(DecodeError::OutOfRange, "join rules");
    c.range(m.startX, -kMaxCoordinate, kMaxCoordinate, "join start");
    c.range(m.startZ, -kMaxCoordinate, kMaxCoordinate, "join start");
    // Needs a valid worldSize, hence the test. The size counts chunks along one side, so a size of
    // 64 allows 0 to 4096 changed chunks; the product is taken in 64 bits so that it cannot
    // overflow.
    if (c.ok()) {
        const int64_t chunks = int64_t(m.worldSize) * int64_t(m.worldSize);
        c.intRange(m.changedChunks, 0, chunks, "changed chunk count");
    }
}

const char* nameOf(const ChunkData&) { return "chunk data"; }
void put(WireWriter& w, const ChunkData& m) {
    put(w, m.chunk);
    w.bytes32(m.bytes);
}
void get(WireReader& r, ChunkData& m) {
    get(r, m.chunk);
    // The reader refuses a length above the limit, which surfaces as TooLong like the same test in
    // check().
    m.bytes = r.bytes32(kMaxChunkBytes);
}
void check(Checker& c, const ChunkData& m) {
    c.chunk(m.chunk, "chunk data chunk");
    // Only the length is judged; what the chunk bytes mean is not looked at here.
    if (m.bytes.size() > kMaxChunkBytes)
        c.fail(DecodeError::TooLong, "chunk data bytes");
    else if (m.bytes.empty())
        c.fail(DecodeError::BadCount, "chunk data bytes");
}

const char* nameOf(const WorldReady&) { return "world ready"; }
void put(WireWriter&, const WorldReady&) {}
void get(WireReader&, WorldReady&) {}
void check(Checker&, const WorldReady&) {}

const char* nameOf(const BlockChanged&) { return "block changed"; }
void put(WireWriter& w, const BlockChanged& m) {
    put(w, m.cell);
    w.u8(static_cast<uint8_t>(m.block));
    w.u32(m.byPlayer);
}
void get(WireReader& r, BlockChanged& m) {
    get(r, m.cell);
    m.block = r.u8();
    m.byPlayer = r.u32();
}
// byPlayer has no rule, so 0 passes, unlike ids that go through Checker::player().
void check(Checker& c, const BlockChanged& m) {
    c.cell(m.cell, "block changed cell");
    // Wider than the item test used for PlaceBlock: a cell may also turn into AIR or SAPLING.
    if (!isCellValue(m.block)) c.fail(DecodeError::OutOfRange, "block changed block");
}

const char* nameOf(const EditResult&) { return "edit result"; }
void put(WireWriter& w, const EditResult& m) {
    w.u32(m.sequence);
    w.boolean(m.accepted);
    w.u8(static_cast<uint8_t>(m.refusal));
}
void get(WireReader& r, EditResult& m) {
    m.sequence = r.u32();
    m.accepted = r.boolean();
    m.refusal = static_cast<EditRefusal>(r.u8());
}
void check(Checker& c, const EditResult& m) {
    c.enumValue(static_cast<uint8_t>(m.refusal), 0, kLastEditRefusal, "edit refusal");
    // The two fields have to agree: accepted with a refusal other than None fails, and so does a
    // rejection that gives None.
    if (m.accepted != (m.refusal == EditRefusal::None)) c.fail(DecodeError::BadEnum, "edit refusal");
}

const char* nameOf(const PlayerCorrection&) { return "player correction"; }
void put(WireWriter& w, const PlayerCorrection& m) {
    w.u32(m.lastSequence);
    put(w, m.state);
}
void get(WireReader& r, PlayerCorrection& m) {
    m.lastSequence = r.u32();
    get(r, m.state);
}
void check(Checker& c, const PlayerCorrection& m) { c.snapshot(m.state, "player correction"); }

const char* nameOf(const PlayerStates&) { return "player states"; }
void put(WireWriter& w, const PlayerStates& m) {
    w.f64(m.serverSeconds);
    // Each record takes 4 + 12 + 4 + 4 + 1 = 25 bytes, so ten players make 1 + 8 + 1 + 250 = 260
    // bytes with the type.
    w.u8(static_cast<uint8_t>(m.players.size()));
    for (const PlayerState& p : m.players) {
        w.u32(p.playerId);
        put(w, p.position);
        w.f32(p.yawDegrees);
        w.f32(p.pitchDegrees);
        w.u8(p.flags);
    }
}
void get(WireReader& r, PlayerStates& m) {
    m.serverSeconds = r.f64();
    const size_t count = r.u8();
    // Unlike MoveCommands, the list is read in full before its count is judged. A count larger
    // than the data is therefore told as Truncated; BadCount needs all the records to be present.
    m.players.resize(count);  // at most 255 small records
    for (PlayerState& p : m.players) {
        p.playerId = r.u32();
        get(r, p.position);
        p.yawDegrees = r.f32();
        p.pitchDegrees = r.f32();
        p.flags = r.u8();
    }
}
void check(Checker& c, const PlayerStates& m) {
    c.range(m.serverSeconds, 0.0, kMaxDayClockSeconds, "player states time");
    // An empty list is allowed.
    c.count(m.players.size(), 0, kMaxStatesPerMessage, "player state count");
    for (const PlayerState& p : m.players) {
        c.player(p.playerId, "player state id");
        c.position(p.position, "player state position");
        c.view(p.yawDegrees, p.pitchDegrees, "player state view");
        if ((p.flags & ~kPlayerStateFlagsMask) != 0) c.fail(DecodeError::BadEnum, "player state flags");
    }
}

const char* nameOf(const PlayerJoined&) { return "player joined"; }
void put(WireWriter& w, const PlayerJoined& m) {
    w.u32(m.playerId);
    w.text8(m.name);
}
void get(WireReader& r, PlayerJoined& m) {
    m.playerId = r.u32();
    // Read without a limit of its own; check() applies the name rule, which also bounds the
    // length.
    m.name = r.text8();
}
void check(Checker& c, const PlayerJoined& m) {
    c.player(m.playerId, "player joined id");
    c.name(m.name, "player joined name");
}

const char* nameOf(const PlayerLeft&) { return "player left"; }
void put(WireWriter& w, const PlayerLeft& m) {
    w.u32(m.playerId);
    w.text8(m.name);
    w.u8(static_cast<uint8_t>(m.reason));
}
void get(WireReader& r, PlayerLeft& m) {
    m.playerId = r.u32();
    m.name = r.text8();
    m.reason = static_cast<DisconnectReason>(r.u8());
}
void check(Checker& c, const PlayerLeft& m) {
    c.player(m.playerId, "player left id");
    c.name(m.name, "player left name");
    // Starts at 1, as in Disconnect, so a zero byte is no reason.
    c.enumValue(static_cast<uint8_t>(m.reason), 1, kLastDisconnectReason, "player left reason");
}

const char* nameOf(const PlayerList&) { return "player list"; }
// Two bytes for the count, where PlayerStates uses one.
void put(WireWriter& w, const PlayerList& m) {
    w.u16(static_cast<uint16_t>(m.players.size()));
    for (const PlayerListEntry& p : m.players) {
        w.u32(p.playerId);
        w.text8(p.name);
        w.u16(p.roundTripMs);
    }
}
void get(WireReader& r, PlayerList& m) {
    const size_t count = r.u16();
    // Each entry takes at least 8 bytes: a count beyond what is left is refused unread.
    if (!r.has(count * 8)) return;
    // Sized only after the test above, so the memory is bounded by the bytes received: 100 entries
    // need at least 800 bytes left. The 8 is an id of 4, a name length of 1, a name of at least
    // one byte and a round trip of 2.
    m.players.resize(count);
    for (PlayerListEntry& p : m.players) {
        p.playerId = r.u32();
        p.name = r.text8();
        p.roundTripMs = r.u16();
    }
}
void check(Checker& c, const PlayerList& m) {
    c.count(m.players.size(), 0, kMaxPlayersLimit, "player list count");
    for (const PlayerListEntry& p : m.players) {
        c.player(p.playerId, "player list id");
        c.name(p.name, "player list name");
    }
}

const char* nameOf(const ChatLine&) { return "chat line"; }
void put(WireWriter& w, const ChatLine& m) {
    w.u32(m.fromPlayer);
    w.text8(m.name);
    w.text16(m.text);
}
void get(WireReader& r, ChatLine& m) {
    m.fromPlayer = r.u32();
    m.name = r.text8();
    // The reader uses the system limit for both sorts of line, since choosing by sender is left to
    // check().
    m.text = r.text16(kMaxSystemTextBytes);
}
void check(Checker& c, const ChatLine& m) {
    // Sender 0 marks a line from the server itself. It must carry no name and follows the system
    // text limit, while a player's line needs a valid name and follows the chat limit.
    if (m.fromPlayer == 0) {
        if (!m.name.empty()) c.fail(DecodeError::BadName, "system line name");
        c.text(m.text, kMaxSystemTextBytes, false, "system line text");
    } else {
        c.name(m.name, "chat line name");
        c.text(m.text, kMaxChatBytes, false, "chat line text");
    }
}

const char* nameOf(const InventoryState&) { return "inventory"; }
void put(WireWriter& w, const InventoryState& m) { put(w, m.inventory); }
void get(WireReader& r, InventoryState& m) { get(r, m.inventory); }
void check(Checker& c, const InventoryState& m) { c.inventory(m.inventory, "inventory"); }

const char* nameOf(const FurnaceState&) { return "furnace"; }
// The order is cell, fuel, input, output; the three stacks look alike on the wire, so swapping two
// of them here but not in get() would pass each check unnoticed.
void put(WireWriter& w, const FurnaceState& m) {
    put(w, m.cell);
    put(w, m.fuel);
    put(w, m.input);
    put(w, m.output);
    w.f32(m.progressSeconds);
    w.f32(m.burnSeconds);
}
void get(WireReader& r, FurnaceState& m) {
    get(r, m.cell);
    get(r, m.fuel);
    get(r, m.input);
    get(r, m.output);
    m.progressSeconds = r.f32();
    m.burnSeconds = r.f32();
}
void check(Checker& c, const FurnaceState& m) {
    c.cell(m.cell, "furnace cell");
    c.stack(m.fuel, "furnace fuel");
    c.stack(m.input, "furnace input");
    c.stack(m.output, "furnace output");
    // Both times share one ceiling, and range() also refuses NaN and infinity.
    c.range(m.progressSeconds, 0.0, kMaxFurnaceSeconds, "furnace progress");
    c.range(m.burnSeconds, 0.0, kMaxFurnaceSeconds, "furnace burn");
}

const char* nameOf(const DroppedItemAdded&) { return "dropped item"; }
void put(WireWriter& w, const DroppedItemAdded& m) {
    w.u32(m.serial);
    put(w, m.position);
    w.u8(static_cast<uint8_t>(m.item));
    w.f32(m.fallSpeed);
}
void get(WireReader& r, DroppedItemAdded& m) {
    m.serial = r.u32();
    get(r, m.position);
    // Unsigned, as in PlaceBlock: a dropped item cannot be the empty id.
    m.item = r.u8();
    m.fallSpeed = r.f32();
}
void check(Checker& c, const DroppedItemAdded& m) {
    c.position(m.position, "dropped item position");
    c.item(m.item, "dropped item id");
    // The same bounds as a player's vertical speed in snapshot().
    c.range(m.fallSpeed, -1000.0, 1000.0, "dropped item fall");
}

const char* nameOf(const DroppedItemRemoved&) { return "dropped item removed"; }
void put(WireWriter& w, const DroppedItemRemoved& m) {
    w.u32(m.serial);
    w.u32(m.takenBy);
}
void get(WireReader& r, DroppedItemRemoved& m) {
    m.serial = r.u32();
    m.takenBy = r.u32();
}
// Any serial and any taker pass, 0 included.
void check(Checker&, const DroppedItemRemoved&) {}

const char* nameOf(const ChunkDigests&) { return "chunk digests"; }
void put(WireWriter& w, const ChunkDigests& m) {
    w.u16(static_cast<uint16_t>(m.chunks.size()));
    for (const ChunkDigest& d : m.chunks) {
        put(w, d.chunk);
        w.u64(d.digest);
    }
}
void get(WireReader& r, ChunkDigests& m) {
    const size_t count = r.u16();
    // Each entry is exactly 16 bytes: two i32 for the chunk and a u64 digest. A count of 10
    // therefore needs 160 bytes left, and this is tested before the list is sized.
    if (!r.has(count * 16)) return;
    m.chunks.resize(count);
    for (ChunkDigest& d : m.chunks) {
        get(r, d.chunk);
        d.digest = r.u64();
    }
}
void check(Checker& c, const ChunkDigests& m) {
    // At least one entry is required, so a message with nothing to compare is refused.
    c.count(m.chunks.size(), 1, kMaxDigestsPerMessage, "chunk digest count");
    for (const ChunkDigest& d : m.chunks) c.chunk(d.chunk, "chunk digest chunk");
}

const char* nameOf(const ServerTime&) { return "server time"; }
void put(WireWriter& w, const ServerTime& m) { w.f64(m.dayClockSeconds); }
void get(WireReader& r, ServerTime& m) { m.dayClockSeconds = r.f64(); }
void check(Checker& c, const ServerTime& m) { c.range(m.dayClockSeconds, 0.0, kMaxDayClockSeconds, "day clock"); }

const char* nameOf(const Disconnect&) { return "disconnect"; }
void put(WireWriter& w, const Disconnect& m) {
    w.u8(static_cast<uint8_t>(m.reason));
    w.text16(m.text);
}
void get(WireReader& r, Disconnect& m) {
    m.reason = static_cast<DisconnectReason>(r.u8());
    // An empty text is valid, and ClientLink then falls back on disconnectText().
    m.text = r.text16(kMaxSystemTextBytes);
}
void check(Checker& c, const Disconnect& m) {
    c.enumValue(static_cast<uint8_t>(m.reason), 1, kLastDisconnectReason, "disconnect reason");
    c.text(m.text, kMaxSystemTextBytes, true, "disconnect text");
}

// --- Decoding ---

DecodeError faultError(WireFault fault) {
    // Called once the reader has reported a fault. There is no default case, so a compiler can
    // warn when a new WireFault is left out.
    switch (fault) {
    case WireFault::Truncated: return DecodeError::Truncated;
    case WireFault::Oversize: return DecodeError::TooLong;
    case WireFault::BadFlag: return DecodeError::BadFlag;
    case WireFault::None: break;
    }
    return DecodeError::None;
}

// Reads the rest of a message of kind T and applies the rules; `versioned` messages (Hello and
// JoinRefused) of another protocol stop after their versions.
template <typename T, typename Variant>
void decodeAs(WireReader& r, Decoded<Variant>& out) {
    // Value-initialized, so fields that are skipped for another protocol hold their defaults and
    // not leftover memory.
    T message{};
    bool stopAtVersion = false;
    if constexpr (std::is_same_v<T, Hello>) {
        if (!getVersion(r, message.version)) {
            // A short message is told as Truncated; NotVorrel is kept for one that was long enough
            // but began with another word.
            out.error = r.ok() ? DecodeError::NotVorrel : faultError(r.fault());
            out.what = nameOf(message);
            return;
        }
        // The layout after the versions is known for this protocol alone, so nothing past them is
        // read for another one.
        stopAtVersion = message.version.protocol != kProtocolVersion;
        if (!stopAtVersion) message.name = r.text8();
    } else if constexpr (std::is_same_v<T, JoinRefused>) {
        if (!getVersion(r, message.server)) {
            out.error = r.ok() ? DecodeError::NotVorrel : faultError(r.fault());
            out.what = nameOf(message);
            return;
        }
        stopAtVersion = message.server.protocol != kProtocolVersion;
        if (stopAtVersion) {
            // The reason byte was not read, so the one thing that is known stands in for it.
            // check() then passes and the client can show both versions.
            message.reason = RefusalReason::VersionMismatch;
        } else {
            message.reason = static_cast<RefusalReason>(r.u8());
            message.text = r.text16(kMaxSystemTextBytes);
        }
    } else {
        get(r, message);
    }
    // Faults come before the rules, because fields past the cut were never received and judging
    // them would blame the wrong thing.
    if (!r.ok()) {
        out.error = faultError(r.fault());
        out.what = nameOf(message);
        return;
    }
    // The rules before the length, so a count out of range is told as such, not as the bytes left.
    Checker c;
    check(c, message);
    if (!c.ok()) {
        out.error = c.error;
        out.what = c.what;
        return;
    }
    // A message of another protocol is left partly unread on purpose, so its remaining bytes are
    // not an error.
    if (!stopAtVersion && !r.atEnd()) {
        out.error = DecodeError::TrailingBytes;
        out.what = nameOf(message);
        return;
    }
    // Reached only when the tests above have passed. On the earlier returns out.message stays as
    // decode() made it, so callers must look at ok() before using it.
    out.message = std::move(message);
}

template <typename Variant, size_t... I>
bool decodeByType(uint8_t type, WireReader& r, Decoded<Variant>& out, std::index_sequence<I...>) {
    // The fold compares the type byte with each alternative in turn and stops at the first match,
    // after decoding it. True means the type was known, not that decoding worked; that is in
    // out.error. Two alternatives with one kType would leave the second unreachable.
    return ((type == std::variant_alternative_t<I, Variant>::kType
                 ? (decodeAs<std::variant_alternative_t<I, Variant>>(r, out), true)
                 : false) ||
            ...);
}

template <typename Variant>
Decoded<Variant> decode(const uint8_t* data, size_t size, size_t maxBytes) {
    Decoded<Variant> out;
    if (size == 0 || data == nullptr) {
        out.error = DecodeError::Empty;
        out.what = "message";
        return out;
    }
    // Tested before anything is read, so an oversized message costs no decoding.
    if (size > maxBytes) {
        out.error = DecodeError::TooLong;
        out.what = "message";
        return out;
    }
    // The type byte is taken off here. The size is at least 1 by now, so the subtraction cannot
    // wrap; a message without fields, such as Goodbye, gives a reader that is already at its end.
    WireReader r(data + 1, size - 1);
    if (!decodeByType(data[0], r, out, std::make_index_sequence<std::variant_size_v<Variant>>{})) {
        out.error = DecodeError::UnknownType;
        out.what = "message type";
    }
    return out;
}

template <typename Variant>
DecodeError checkMessage(const Variant& message, const char** what) {
    Checker c;
    std::visit([&](const auto& m) { check(c, m); }, message);
    if (what) *what = c.what;
    return c.error;
}

template <typename Variant>
bool encode(const Variant& message, std::vector<uint8_t>& out, size_t maxBytes) {
    // Cleared first, so a false return always leaves `out` empty and never holding an earlier
    // message.
    out.clear();
    // Has to come before put(), which narrows counts, ids and coordinates without looking at them.
    if (checkMessage(message, nullptr) != DecodeError::None) return false;
    WireWriter w;
    std::visit(
        [&](const auto& m) {
            // The type goes first because decode() picks the kind from data[0].
            w.u8(std::decay_t<decltype(m)>::kType);
            put(w, m);
        },
        message);
    // The other end refuses anything longer in decode(), so such a message is stopped at the
    // sender.
    if (w.bytes().size() > maxBytes) return false;
    out = w.take();
    return true;
}

}  // namespace

const char* decodeErrorText(DecodeError error) {
    switch (error) {
    case DecodeError::None: return "no error";
    case DecodeError::Empty: return "empty message";
    case DecodeError::UnknownType: return "unknown message type";
    case DecodeError::Truncated: return "message cut short";
    case DecodeError::TrailingBytes: return "bytes after the message";
    case DecodeError::TooLong: return "too long";
    case DecodeError::BadFlag: return "yes/no byte neither 0 nor 1";
    case DecodeError::BadEnum: return "value out of its list";
    case DecodeError::BadCount: return "count out of range";
    case DecodeError::BadName: return "not a valid player name";
    case DecodeError::BadText: return "text is not valid UTF-8 without control characters";
    case DecodeError::NotFinite: return "number not finite";
    case DecodeError::OutOfRange: return "number out of range";
    case DecodeError::NotVorrel: return "not a Vorrel message";
    }
    // Reached for a value outside the enum; each listed error returns above.
    return "unknown error";
}

Decoded<ClientMessage> decodeClientMessage(const uint8_t* data, size_t size) {
    return decode<ClientMessage>(data, size, kMaxClientBytes);
}

Decoded<ServerMessage> decodeServerMessage(const uint8_t* data, size_t size) {
    return decode<ServerMessage>(data, size, kMaxServerBytes);
}

bool encodeClientMessage(const ClientMessage& message, std::vector<uint8_t>& out) {
    return encode(message, out, kMaxClientBytes);
}

bool encodeServerMessage(const ServerMessage& message, std::vector<uint8_t>& out) {
    return encode(message, out, kMaxServerBytes);
}

DecodeError checkClientMessage(const ClientMessage& message, const char** what) { return checkMessage(message, what); }
DecodeError checkServerMessage(const ServerMessage& message, const char** what) { return checkMessage(message, what); }

size_t maxClientMessageBytes() { return kMaxClientBytes; }
// ClientLink::connect() sets the transport's packet limit from this, which keeps the two limits
// equal.
size_t maxServerMessageBytes() { return kMaxServerBytes; }

Channel channelOf(const ClientMessage& message) {
    // Movement is sent without being repeated when lost; the handshake, edits, chat and the rest
    // go on the reliable channel.
    return std::holds_alternative<MoveCommands>(message) ? Channel::Unreliable : Channel::Reliable;
}

Channel channelOf(const ServerMessage& message) {
    // Both carry whole states rather than differences, so a later one makes up for one that was
    // lost.
    return std::holds_alternative<PlayerStates>(message) || std::holds_alternative<PlayerCorrection>(message)
               ? Channel::Unreliable
               : Channel::Reliable;
}

uint8_t typeOf(const ClientMessage& message) {
    // The same byte that encode() writes first.
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

uint8_t typeOf(const ServerMessage& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

// Items occupy two separate ranges. A new item has to lie within one of them, or stack() and
// item() will refuse it both when sending and when receiving.
bool isItemId(int32_t id) { return (id >= GRASS && id <= YELLOW_LAMP) || (id >= GOLD_INGOT && id <= TREE_SAPLING); }

// AIR and SAPLING are named on their own because they are valid in a cell whether or not they
// count as items.
bool isCellValue(int32_t value) { return value == AIR || value == SAPLING || isItemId(value); }

const char* refusalText(RefusalReason reason) {
    switch (reason) {
    case RefusalReason::VersionMismatch: return "Made for another version of Vorrel";
    case RefusalReason::WrongPassword: return "Wrong password";
    case RefusalReason::NameInUse: return "Name already in use";
    case RefusalReason::ServerFull: return "Server full";
    case RefusalReason::BadName: return "Not a valid name";
    case RefusalReason::TooManyAttempts: return "Too many wrong passwords; try again in a minute";
    case RefusalReason::TimedOut: return "Took too long to join";
    case RefusalReason::ProtocolError: return "The game could not understand the server";
    case RefusalReason::NotAllowed: return "Not allowed to join";
    }
    // Decoded reasons are already held to the known list by check(), so this covers a value cast
    // from elsewhere.
    return "Refused";
}

const char* disconnectText(DisconnectReason reason) {
    switch (reason) {
    case DisconnectReason::Left: return "Left the game";
    case DisconnectReason::Kicked: return "Kicked";
    case DisconnectReason::ServerStopping: return "Server stopped";
    case DisconnectReason::TimedOut: return "Connection lost";
    case DisconnectReason::InvalidMessages: return "Too many invalid messages";
    case DisconnectReason::Flooding: return "Sending too fast";
    case DisconnectReason::ProtocolError: return "Protocol error";
    }
    // The same fallback for a reason outside the list.
    return "Disconnected";
}

}  // namespace net
