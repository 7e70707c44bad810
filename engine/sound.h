#pragma once
// Sound playback through OpenAL Soft, WAV decoding through libsndfile.
// Contract: with no audio device every call is a harmless no-op and the game runs silently.
// alPrepareWavSound returns a record by value (80 bytes, opaque to the game); a file that
// cannot be decoded gives a record that plays nothing. alPlaySound plays once, not blocking.
// A device still open when the process exits (std::exit) is released then.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PreparedSound {
    uint32_t buffer = 0;  // OpenAL buffer name, 0 when nothing was prepared
    uint32_t source = 0;  // OpenAL source name
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int64_t frames = 0;
    char reserved[56] = {};
};
static_assert(sizeof(PreparedSound) == 80, "PreparedSound is an 80-byte record");

// A sound decoded to 16-bit samples, interleaved when stereo.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<short> samples;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};
// Decodes a WAV file held in memory (libsndfile, reading only from those bytes). False, with
// nothing decoded, for anything but a mono or stereo WAV of up to ten minutes at 48 kHz; longer
// sound is cut there. The file readers behind alPrepareWavSound refuse what is not a regular file.
bool decodeWavSound(const unsigned char* data, size_t size, DecodedSound& out);

bool alInitializeContext();
PreparedSound alPrepareWavSound(const std::string& path);
void alPlaySound(PreparedSound* sound);
// The gain (0..1) of every sound effect, those prepared already and those prepared later; 1 until
// set, as OpenAL starts every source.
void alSetEffectsGain(float gain);
// Music: a prepared sound marked as music plays at the music gain (0..1, 1 until set) from then
// on, and no longer at the effects' gain.
void alMarkMusic(PreparedSound* sound);
void alSetMusicGain(float gain);
// Stops a sound that is playing; whether one is (false with no device).
void alStopSound(PreparedSound* sound);
bool alSoundPlaying(const PreparedSound* sound);
void alTerminate();
