#pragma once
// Whole numbers typed into the creation dialog's fields, read without wrapping.
// Contract:
//  - readTypedInteger(text): an optional sign and decimal digits, with spaces around them; a
//    value beyond the 64-bit range reads as the nearest 64-bit bound, which lies outside every
//    field's range anyway. Anything else (empty, "1.5", "2*3", "--1") is not a number.
//  - A field never turns what was typed into a different value: a number outside its range is
//    refused by the caller, not wrapped or clamped behind the player's back.
//  - stepTypedInteger() is the "-" / "+" buttons: from the typed value (held to the 32-bit
//    range first) by the step, stopping at the 32-bit bounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> readTypedInteger(std::string_view text);
bool fitsInt32(int64_t value);
int32_t stepTypedInteger(int64_t from, int32_t step);

// Why the seed field cannot be used; empty when it holds a signed 32-bit seed.
std::string seedRefusal(std::string_view seedText);
// Why the size field cannot be used (world/world_size_rule.h): refuses what is not a whole number,
// and never wraps a number beyond 32 bits into another size; empty when the size is accepted.
std::string worldSizeTextRefusal(std::string_view sizeText, uint64_t availableBytes);
