#pragma once
// Sound playback through OpenAL Soft, WAV decoding through libsndfile.
// Contract: with no audio device every call is a harmless no-op and the game runs silently.
// alPrepareWavSound returns a record by value (80 bytes, opaque to the game); a file that
// cannot be decoded gives a record that plays nothing. alPlaySound plays once, not blocking.
// A device still open when the process exits (std::exit) is released then.
#include <cstdint>
#include <string>

struct PreparedSound {
    uint32_t buffer = 0;  // OpenAL buffer name, 0 when nothing was prepared
    uint32_t source = 0;  // OpenAL source name
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int64_t frames = 0;
    char reserved[56] = {};
};
static_assert(sizeof(PreparedSound) == 80, "PreparedSound is an 80-byte record");

bool alInitializeContext();
PreparedSound alPrepareWavSound(const std::string& path);
void alPlaySound(PreparedSound* sound);
void alTerminate();
