/*
 * Turns the records of a save into byte blobs and back, checking what comes back against the
 * limits of play. Each Encode function appends fields through Writer with no tags between them, so
 * its Decode partner must read the same fields in the same order through Reader. Decoding goes in
 * two passes: first the whole blob is read and its length checked, then the values are judged one
 * by one. Bad values are reset or their record dropped, and RecordIssues collects a note for each
 * refusal.
 */
#include "save/records.h"

#include <cmath>
#include <cstring>

#include "world/gameplay_constants.h"
#include "world/world_units.h"

namespace {

// A change to the order, size or number of fields needs a new value here, since Reader tells
// layouts apart by this byte alone.
constexpr uint8_t kFormat = 1;
// The limits come from the game's own numbers (world/gameplay_constants.h): what play can make,
// a load accepts. The lowest a body or an item may be is where items are gone for good in play.
constexpr float kLowestItem = Gameplay::kItemLostBelowY;
// Far above anything play reaches: the spawn and the highest flight are its highest points, and a
// jump or the start's rise adds a few units.
constexpr float kHighestBody = 1024.0f;
static_assert(kHighestBody > Gameplay::kSpawnHeight + 16.0f, "a player at the spawn, or jumping there, loads");
static_assert(kHighestBody > Gameplay::kHighestFlight + 16.0f, "a player flying as high as it may loads");
// The player moves vertically no faster than it falls or jumps.
constexpr float kFastestVerticalSpeed = Gameplay::kTerminalFallSpeed > Gameplay::kJumpSpeed
                                            ? Gameplay::kTerminalFallSpeed
                                            : Gameplay::kJumpSpeed;
constexpr float kSmeltSeconds = Gameplay::kSmeltSeconds;
constexpr float kLongestBurn = Gameplay::LongestFuelSeconds();

class Writer {
public:
    // The reserve is only a hint to avoid regrowth; a wrong number costs time, not correctness.
    explicit Writer(size_t reserve) {
        bytes.reserve(reserve);
        bytes.push_back(kFormat);
    }
    void u8(uint8_t v) { bytes.push_back(v); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v) {
        // Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float v) {
        uint32_t bits;
        // Copies the bits instead of converting the number, so negative zero and NaN survive the
        // trip too.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void v3(const vec3& v) { f32(v.x), f32(v.y), f32(v.z); }
    void slot(const SlotRecord& s) { i32(s.id), i32(s.count); }
    std::vector<uint8_t> bytes;
};

// Reads past the end answer zero and mark the reader failed; callers check ok() once at the end.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : bytes(b) {
        // An empty blob fails here while `at` is already 1, past its end. left() would then wrap
        // around to a huge number, so it means something only while ok() holds.
        ok_ = !b.empty() && b[0] == kFormat;
        at = 1;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return at == bytes.size(); }
    size_t left() const { return bytes.size() - at; }
    uint8_t u8() { return need(1) ? bytes[at++] : 0; }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[at + i]) << (8 * i);
        at += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    vec3 v3() {
        // Separate declarators run from left to right. Calls placed directly in the constructor's
        // parentheses could run in any order and swap the axes.
        const float x = f32(), y = f32(), z = f32();
        return vec3(x, y, z);
    }
    SlotRecord slot() {
        SlotRecord s;
        s.id = i32();
        s.count = i32();
        return s;
    }
    // Any byte but zero counts as true; encoding the record again writes it as 1.
    bool flag() { return u8() != 0; }

private:
    bool need(size_t n) {
        // Failure sticks: after one read runs short, later ones fail too, even if enough bytes
        // remain for them. The subtraction cannot wrap because `at` only advances after this check
        // has passed.
        if (!ok_ || bytes.size() - at < n) ok_ = false;
        return ok_;
    }
    // A reference, so the blob must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok_ = false;
};

bool Finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Refuse(RecordIssues& issues, std::string note) {
    ++issues.refusedValues;
    issues.notes.push_back(std::move(note));
}

// Leaves refusedValues alone and only reports; resetting the output is up to the caller.
void RefuseWhole(RecordIssues& issues, const char* what) {
    issues.refusedWhole = true;
    issues.notes.push_back(std::string(what) + ": unreadable, left at its defaults");
}

// An empty slot, or a known item with a positive count (stacks have no limit in play).
bool ValidSlot(const SlotRecord& s) { return (s.id == -1 && s.count == -1) || (IsItemId(s.id) && s.count > 0); }

void CheckSlot(SlotRecord& s, const std::string& where, RecordIssues& issues) {
    if (ValidSlot(s)) return;
    // The note comes before the reset below because it quotes the refused id and count.
    Refuse(issues, where + ": item " + std::to_string(s.id) + " x " + std::to_string(s.count) + " refused");
    s = SlotRecord{};
}

// Reads a count of records of `recordBytes` each, refusing counts the blob cannot hold.
bool ReadCount(Reader& in, size_t recordBytes, uint32_t& count) {
    count = in.u32();
    // Dividing avoids the overflow that count * recordBytes could run into. With 44-byte records
    // and 88 bytes left, a count of 2 passes and 3 is refused. ok() comes first because left() is
    // meaningless on a failed reader.
    return in.ok() && count <= in.left() / recordBytes;
}

}  // namespace

bool IsItemId(int32_t id) { return Gameplay::IsItemValue(id); }

WorldBounds WorldBounds::OfSize(int size) {
    // Rounds down, so an odd size puts the extra chunk on the positive side: 5 chunks run from -2
    // to 3, and 4 run from -2 to 2.
    const int half = size / 2;
    WorldBounds b;
    b.minX = b.minZ = static_cast<float>(-half * WorldUnits::kChunkUnits);
    b.maxX = b.maxZ = static_cast<float>((size - half) * WorldUnits::kChunkUnits);
    return b;
}

std::vector<uint8_t> EncodePlayer(const PlayerRecord& p) {
    // The blob takes 36 bytes: the format byte, seven floats, three flags and the selected slot.
    Writer out(48);
    out.v3(p.position);
    out.f32(p.yawDegrees), out.f32(p.pitchDegrees), out.f32(p.verticalSpeed), out.f32(p.eyeHeight);
    out.u8(p.isCrouching), out.u8(p.onGround), out.u8(p.isJumping);
    out.i32(p.selectedSlot);
    return out.bytes;
}

void DecodePlayer(const std::vector<uint8_t>& blob, const WorldBounds& bounds, PlayerRecord& player,
                  RecordIssues& issues) {
    Reader in(blob);
    // Filled apart from `player`, which is assigned only once the outcome is known.
    PlayerRecord p;
    p.position = in.v3();
    p.yawDegrees = in.f32(), p.pitchDegrees = in.f32(), p.verticalSpeed = in.f32(), p.eyeHeight = in.f32();
    p.isCrouching = in.flag(), p.onGround = in.flag(), p.isJumping = in.flag();
    p.selectedSlot = in.i32();
    // Checking once is enough because a short read sticks. atEnd() also refuses a blob with bytes
    // left over, so a player blob of any length but 36 is turned down.
    if (!in.ok() || !in.atEnd()) {
        player = PlayerRecord{};
        RefuseWhole(issues, "player");
        return;
    }
    const PlayerRecord spawn;
    // The finite test is needed for the height: both comparisons with a NaN y are false, so it
    // would pass as in range.
    if (!Finite(p.position) || !bounds.containsColumn(p.position) || p.position.y < kLowestItem ||
        p.position.y > kHighestBody) {
        Refuse(issues, "player: position outside the world, back to the spawn");
        p.position = spawn.position;
        // Speed and footing belonged to the refused place, so they go with it. All of this counts
        // as one refusal.
        p.verticalSpeed = spawn.verticalSpeed;
        p.onGround = false;
    }
    // Yaw may be any finite angle, while pitch must lie from -90 to 90. One bad angle resets both.
    if (!std::isfinite(p.yawDegrees) || !std::isfinite(p.pitchDegrees) || std::fabs(p.pitchDegrees) > 90.0f) {
        Refuse(issues, "player: view direction refused");
        p.yawDegrees = spawn.yawDegrees, p.pitchDegrees = spawn.pitchDegrees;
    }
    if (!std::isfinite(p.verticalSpeed) || std::fabs(p.verticalSpeed) > kFastestVerticalSpeed) {
        Refuse(issues, "player: vertical speed refused");
        p.verticalSpeed = spawn.verticalSpeed;
    }
    // Both stances and every height between them are accepted.
    if (!std::isfinite(p.eyeHeight) || p.eyeHeight < Gameplay::kCrouchEyeHeight ||
        p.eyeHeight > Gameplay::kStandEyeHeight) {
        Refuse(issues, "player: eye height refused");
        p.eyeHeight = spawn.eyeHeight;
    }
    if (p.selectedSlot < 0 || p.selectedSlot >= Gameplay::kHotbarSlots) {
        Refuse(issues, "player: hotbar selection refused");
        p.selectedSlot = 0;
    }
    player = p;
}

std::vector<uint8_t> EncodeInventory(const InventoryRecord& inv) {
    // 24 slots of 8 bytes and the format byte make 193.
    Writer out(200);
    for (const SlotRecord& s : inv.slots) out.slot(s);
    for (const SlotRecord& s : inv.craftGrid) out.slot(s);
    out.slot(inv.craftResult);
    out.slot(inv.pointer);
    return out.bytes;
}

void DecodeInventory(const std::vector<uint8_t>& blob, InventoryRecord& inventory, RecordIssues& issues) {
    Reader in(blob);
    InventoryRecord inv;
    // The array lengths are part of the layout: changing one shifts every later slot and changes
    // the blob's length.
    for (SlotRecord& s : inv.slots) s = in.slot();
    for (SlotRecord& s : inv.craftGrid) s = in.slot();
    inv.craftResult = in.slot();
    inv.pointer = in.slot();
    if (!in.ok() || !in.atEnd()) {
        inventory = InventoryRecord{};
        RefuseWhole(issues, "inventory");
        return;
    }
    // A refused slot is emptied in place, so the other stacks keep their positions.
    for (size_t i = 0; i < inv.slots.size(); ++i)
        CheckSlot(inv.slots[i], "inventory slot " + std::to_string(i), issues);
    for (size_t i = 0; i < inv.craftGrid.size(); ++i)
        CheckSlot(inv.craftGrid[i], "crafting cell " + std::to_string(i), issues);
    CheckSlot(inv.craftResult, "crafting result", issues);
    CheckSlot(inv.pointer, "stack on the pointer", issues);
    inventory = inv;
}

std::vector<uint8_t> EncodeFurnaces(const std::vector<FurnaceRecord>& furnaces) {
    // 5 is the format byte and the count. 44 is a position (12), three slots (24) and two floats
    // (8); DecodeFurnaces must pass the same 44 to ReadCount.
    Writer out(5 + furnaces.size() * 44);
    out.u32(static_cast<uint32_t>(furnaces.size()));
    for (const FurnaceRecord& f : furnaces) {
        out.v3(f.position);
        out.slot(f.fuel), out.slot(f.input), out.slot(f.output);
        out.f32(f.progressSeconds), out.f32(f.burnSeconds);
    }
    return out.bytes;
}

void DecodeFurnaces(const std::vector<uint8_t>& blob, const WorldBounds& bounds, std::vector<FurnaceRecord>& furnaces,
                    RecordIssues& issues) {
    // Cleared first, so that each early return below leaves an empty list.
    furnaces.clear();
    Reader in(blob);
    uint32_t count = 0;
    // Must come before the vector is sized: a false count could otherwise ask for billions of
    // records, whatever the blob's real length.
    if (!ReadCount(in, 44, count)) {
        RefuseWhole(issues, "furnaces");
        return;
    }
    std::vector<FurnaceRecord> read(count);
    for (FurnaceRecord& f : read) {
        f.position = in.v3();
        f.fuel = in.slot(), f.input = in.slot(), f.output = in.slot();
        f.progressSeconds = in.f32(), f.burnSeconds = in.f32();
    }
    // ReadCount only refuses counts that are too large. A count of 1 with 88 bytes behind it
    // passes there and is caught here by the 44 bytes left unread.
    if (!in.ok() || !in.atEnd()) {
        RefuseWhole(issues, "furnaces");
        return;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        FurnaceRecord& f = read[i];
        const std::string name = "furnace " + std::to_string(i);
        // A cell's centre lies strictly between the bottom and the top of the world, so both ends
        // are refused.
        if (!Finite(f.position) || !bounds.containsColumn(f.position) || f.position.y <= 0.0f ||
            f.position.y >= WorldUnits::kWorldHeight) {
            Refuse(issues, name + ": outside the world, dropped");
            // Skips the slot checks, so a dropped furnace adds a single refusal. The number in its
            // note is its place in the blob, not in the resulting list.
            continue;
        }
        CheckSlot(f.fuel, name + " fuel", issues);
        CheckSlot(f.input, name + " input", issues);
        CheckSlot(f.output, name + " output", issues);
        // Written as a negated range so that NaN is refused too: it fails both comparisons. The
        // same form guards the burn time below.
        if (!(f.progressSeconds >= 0.0f && f.progressSeconds <= kSmeltSeconds)) {
            Refuse(issues, name + ": progress refused");
            f.progressSeconds = 0.0f;
        }
        if (!(f.burnSeconds >= 0.0f && f.burnSeconds <= kLongestBurn)) {
            Refuse(issues, name + ": burn time refused");
            f.burnSeconds = 0.0f;
        }
        // A furnace with refused slots or times is still kept, with those parts reset.
        furnaces.push_back(f);
    }
}

std::vector<uint8_t> EncodeDroppedItems(const std::vector<DroppedItemRecord>& items) {
    // 29 is a position (12), the id (4), the fall speed (4), one flag byte, the age (4) and the
    // phase (4).
    Writer out(5 + items.size() * 29);
    out.u32(static_cast<uint32_t>(items.size()));
    for (const DroppedItemRecord& d : items) {
        out.v3(d.position);
        out.i32(d.id);
        out.f32(d.fallSpeed);
        out.u8(d.onGround);
        out.f32(d.ageSeconds), out.f32(d.bobPhase);
    }
    return out.bytes;
}

void DecodeDroppedItems(const std::vector<uint8_t>& blob, const WorldBounds& bounds,
                        std::vector<DroppedItemRecord>& items, RecordIssues& issues) {
    items.clear();
    Reader in(blob);
    uint32_t count = 0;
    if (!ReadCount(in, 29, count)) {
        RefuseWhole(issues, "dropped items");
        return;
    }
    std::vector<DroppedItemRecord> read(count);
    for (DroppedItemRecord& d : read) {
        d.position = in.v3();
        d.id = in.i32();
        d.fallSpeed = in.f32();
        d.onGround = in.flag();
        d.ageSeconds = in.f32(), d.bobPhase = in.f32();
    }
    if (!in.ok() || !in.atEnd()) {
        RefuseWhole(issues, "dropped items");
        return;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        const DroppedItemRecord& d = read[i];
        // Uses the limits for bodies rather than those for cells, since an item can be anywhere
        // between them, both ends included.
        const bool inWorld = Finite(d.position) && bounds.containsColumn(d.position) && d.position.y >= kLowestItem &&
                             d.position.y <= kHighestBody;
        // Unlike a furnace, an item is not repaired: one bad value drops it. The fall speed is
        // limited in both directions, while the phase may be any finite number.
        const bool sane = IsItemId(d.id) && std::isfinite(d.fallSpeed) &&
                          std::fabs(d.fallSpeed) <= Gameplay::kItemTerminalFallSpeed && std::isfinite(d.ageSeconds) &&
                          d.ageSeconds >= 0.0f && std::isfinite(d.bobPhase);
        if (!inWorld || !sane) {
            Refuse(issues, "dropped item " + std::to_string(i) + " (id " + std::to_string(d.id) + ") refused");
            continue;
        }
        items.push_back(d);
    }
}

std::vector<uint8_t> EncodeSaplings(const std::vector<SaplingRecord>& saplings) {
    // 16 is the cell's position (12) and the time left (4).
    Writer out(5 + saplings.size() * 16);
    out.u32(static_cast<uint32_t>(saplings.size()));
    for (const SaplingRecord& s : saplings) {
        out.v3(s.cell);
        out.f32(s.secondsLeft);
    }
    return out.bytes;
}

void DecodeSaplings(const std::vector<uint8_t>& blob, const WorldBounds& bounds, std::vector<SaplingRecord>& saplings,
                    RecordIssues& issues) {
    saplings.clear();
    Reader in(blob);
    uint32_t count = 0;
    if (!ReadCount(in, 16, count)) {
        RefuseWhole(issues, "saplings");
        return;
    }
    std::vector<SaplingRecord> read(count);
    for (SaplingRecord& s : read) {
        s.cell = in.v3();
        s.secondsLeft = in.f32();
    }
    if (!in.ok() || !in.atEnd()) {
        RefuseWhole(issues, "saplings");
        return;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        const SaplingRecord& s = read[i];
        const bool inWorld = Finite(s.cell) && bounds.containsColumn(s.cell) && s.cell.y > 0.0f &&
                             s.cell.y < WorldUnits::kWorldHeight;
        // Zero seconds is accepted, as is the longest wait itself; NaN fails the range and is
        // refused.
        if (!inWorld || !(s.secondsLeft >= 0.0f && s.secondsLeft <= Gameplay::kLongestSaplingSeconds)) {
            Refuse(issues, "sapling " + std::to_string(i) + " refused");
            continue;
        }
        saplings.push_back(s);
    }
}
