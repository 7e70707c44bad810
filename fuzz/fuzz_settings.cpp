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
    // Nothing changed, nothing rewritten: the text comes back line for line.
    if (parsed.whole && RewriteSettings(parsed.lines, parsed.settings, parsed.settings) != JoinLines(parsed.lines))
        __builtin_trap();
    // A change reads back as made, and every line of another setting stays as it stood.
    Settings changed = parsed.settings;
    changed.fieldOfView = changed.fieldOfView == 60.0f ? 61.0f : 60.0f;
    changed.masterVolume = changed.masterVolume == 100 ? 0 : 100;
    const ParsedSettings again = ParseSettings(RewriteSettings(parsed.lines, parsed.settings, changed));
    const Settings& read = again.settings;
    if (read.fieldOfView != changed.fieldOfView || read.masterVolume != changed.masterVolume ||
        read.bindings != parsed.settings.bindings || read.invertMouse != parsed.settings.invertMouse)
        __builtin_trap();
    return 0;
}
