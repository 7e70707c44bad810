// The HUD font, baked at the size the game uses (no GL context: nothing is uploaded).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GLText text;
    if (text.loadFromMemory(data, size, 8)) {
        text.setString("0123456789 Ag");
        if (!std::isfinite(text.getTextWidth(1.0f))) __builtin_trap();
    }
    return 0;
}
