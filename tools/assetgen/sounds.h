#pragma once
// Synthesised sound effects and music, written as 16-bit PCM mono WAV at 44100 Hz.
// Everything is computed from fixed note lists and the generator's own noise source.
#include <cstdint>
#include <vector>

#include "output.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

// RIFF/WAVE bytes of the samples, each clamped to [-1, 1].
std::vector<uint8_t> encodeWav(const std::vector<float>& samples);
// Scales the samples so the loudest one sits at `peak` (linear, 0.5 = -6 dBFS).
void normalize(std::vector<float>& samples, float peak);

void writeSoundEffects(Output& out);  // vorrel/sounds/*.wav
void writeMusic(Output& out);         // vorrel/music/*.wav

}  // namespace assetgen
