// The settings file: whatever bytes ~/.config/vorrel/settings.conf holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedSettings parsed = ParseSettings(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever was read is within range, and writing it out reads back the same, cleanly.
    Settings clamped = parsed.settings;
    clamped.Clamp();
    if (!(clamped == parsed.settings)) __builtin_trap();
    const ParsedSettings again = ParseSettings(SerializeSettings(parsed.settings, parsed.keptLines));
    if (!(again.settings == parsed.settings) || again.keptLines != parsed.keptLines || !again.problems.empty())
        __builtin_trap();
    return 0;
}
