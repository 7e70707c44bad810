/*
 * Reads typed text as a 64-bit number first and judges its range afterwards, so an oversized entry
 * is refused rather than wrapped. Both refusal functions go through readTypedInteger: the seed is
 * then checked with fitsInt32, while the size is handed to the world-size rule. Nothing here keeps
 * state between calls.
 */
#include "ui/typed_integer.h"

#include <algorithm>
#include <limits>

#include "world/world_size_rule.h"

namespace {
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

bool isSpace(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<int64_t> readTypedInteger(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text and a lone sign. A space after the sign, as in "- 5", fails in the digit
    // loop instead.
    if (text.empty()) return std::nullopt;
    // Accumulated as a magnitude in unsigned arithmetic, held at 2^63 so that both bounds fit.
    constexpr uint64_t kCap = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // The test comes before the multiplication, so nothing wraps: 922337203685477580 followed
        // by 8 gives exactly 2^63, followed by 9 it is held there. Later characters are still
        // checked once the cap is reached.
        magnitude = magnitude > (kCap - digit) / 10 ? kCap : magnitude * 10 + digit;
    }
    // 2^63 has no positive int64_t, so the bounds are returned directly instead of by cast and
    // negation.
    if (negative) return magnitude >= kCap ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return magnitude >= kCap ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

bool fitsInt32(int64_t value) { return value >= kInt32Min && value <= kInt32Max; }

int32_t stepTypedInteger(int64_t from, int32_t step) {
    const int64_t held = std::clamp(from, kInt32Min, kInt32Max);
    // The sum is 64-bit: 2147483647 + 1 becomes 2147483648 and is clamped back.
    return static_cast<int32_t>(std::clamp(held + step, kInt32Min, kInt32Max));
}

std::string seedRefusal(std::string_view seedText) {
    const std::optional<int64_t> seed = readTypedInteger(seedText);
    if (seed && fitsInt32(*seed)) return {};
    return "Seed must be a whole number from " + std::to_string(kInt32Min) + " to " + std::to_string(kInt32Max);
}

std::string worldSizeTextRefusal(std::string_view sizeText, uint64_t availableBytes) {
    const std::optional<int64_t> size = readTypedInteger(sizeText);
    return size ? worldSizeRefusal(*size, availableBytes) : worldSizeNotANumberRefusal(availableBytes);
}
