/*
 * Packs two separately encoded records into one blob and splits it again. Encoder and decoder must
 * keep the same part order, since the parts carry lengths but no tags. The records' own decoders
 * run only after the whole framing has checked out.
 */
#include "save/player_records.h"

namespace {
constexpr uint8_t kFormat = 1;

// Lowest byte first: 300 (0x12C) goes out as 2C 01 00 00.
void PutLength(std::vector<uint8_t>& out, size_t length) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
}

// The next length-prefixed part at `at`, or false when it does not fit.
bool TakePart(const std::vector<uint8_t>& blob, size_t& at, std::vector<uint8_t>& part) {
    // Needs `at` <= blob.size(), or the unsigned subtraction wraps. Comparing lengths with the
    // bytes left also avoids overflow in `at + length`.
    if (blob.size() - at < 4) return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(blob[at + static_cast<size_t>(i)]) << (8 * i);
    at += 4;
    if (blob.size() - at < length) return false;
    part.assign(blob.begin() + static_cast<std::ptrdiff_t>(at),
                blob.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    return true;
}
}  // namespace

std::vector<uint8_t> EncodeNamedPlayer(const PlayerRecord& player, const InventoryRecord& inventory) {
    const std::vector<uint8_t> body = EncodePlayer(player), items = EncodeInventory(inventory);
    std::vector<uint8_t> out;
    // 9 is the format byte plus two 4-byte lengths.
    out.reserve(9 + body.size() + items.size());
    out.push_back(kFormat);
    PutLength(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    PutLength(out, items.size());
    out.insert(out.end(), items.begin(), items.end());
    return out;
}

bool DecodeNamedPlayer(const std::vector<uint8_t>& blob, const WorldBounds& bounds, PlayerRecord& player,
                       InventoryRecord& inventory, RecordIssues& issues) {
    player = PlayerRecord{};
    inventory = InventoryRecord{};
    size_t at = 1;
    std::vector<uint8_t> body, items;
    // The empty test comes first: it guards blob[0] and makes the starting `at` of 1 valid for
    // TakePart.
    if (blob.empty() || blob[0] != kFormat || !TakePart(blob, at, body) || !TakePart(blob, at, items) ||
        at != blob.size()) {
        issues.refusedWhole = true;
        issues.notes.push_back("player record: unreadable, left at its defaults");
        return false;
    }
    DecodePlayer(body, bounds, player, issues);
    DecodeInventory(items, inventory, issues);
    // True means the framing held; problems inside the records show up only in `issues`.
    return true;
}
