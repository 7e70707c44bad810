// Sounds and music: WAV files, decoded by libsndfile from memory.
#include <cstddef>
#include <cstdint>

#include "engine/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedSound sound;
    if (decodeWavSound(data, size, sound) && (sound.channels < 1 || sound.channels > 2 || sound.frames() <= 0 ||
                                              sound.samples.size() % static_cast<size_t>(sound.channels) != 0))
        __builtin_trap();
    return 0;
}
