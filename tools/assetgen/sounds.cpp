#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "output.h"

namespace assetgen {
namespace {

constexpr float kTau = 6.28318530718f;

std::vector<float> silence(float seconds) { return std::vector<float>(size_t(seconds * float(kSampleRate)), 0.0f); }

// Low-passed white noise: the body of knocks and crunches.
std::vector<float> noise(uint32_t seed, size_t count, float smoothing) {
    std::vector<float> out(count);
    float state = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        // Each step moves state the fraction smoothing of the way to a new random target. With
        // smoothing 0.25, state 0 and target 0.8 give 0.2, so a smaller fraction sounds duller.
        state += (hashUnit(seed, int(i)) * 2.0f - 1.0f - state) * smoothing;
        out[i] = state;
    }
    return out;
}

// A hollow wooden knock: a pitch-dropping tone under a short burst of dull noise.
std::vector<float> blockPlace() {
    auto s = silence(0.12f);
    const auto n = noise(400, s.size(), 0.25f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        // The pitch falls from 250 Hz towards 140 Hz. Adding up the phase sample by sample keeps
        // the wave continuous while the frequency changes.
        phase += kTau * (140.0f + 110.0f * std::exp(-t * 50.0f)) / float(kSampleRate);
        s[i] = std::sin(phase) * std::exp(-t * 38.0f) + 0.8f * n[i] * std::exp(-t * 90.0f);
    }
    return s;
}

// Gravelly crunch: three noise grains falling apart, over a low thud.
std::vector<float> blockDestroy() {
    auto s = silence(0.26f);
    const auto n = noise(410, s.size(), 0.35f);
    const float grains[] = {0.0f, 0.05f, 0.11f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        float env = 0.0f;
        // The grains start at 0, 50 and 110 ms with strengths 1, 0.85 and 0.67.
        for (float g : grains)
            if (t >= g) env += std::exp(-(t - g) * 45.0f) * (1.0f - g * 3.0f);
        s[i] = n[i] * env + 0.5f * std::sin(kTau * 85.0f * t) * std::exp(-t * 20.0f);
    }
    return s;
}

// A bright two-step blip (C6 then G6) with a touch of octave sparkle.
std::vector<float> itemPickup() {
    auto s = silence(0.15f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        phase += kTau * (t < 0.05f ? 1046.5f : 1568.0f) / float(kSampleRate);
        const float attack = std::min(1.0f, t / 0.003f);
        // The 3 ms fade-in and 10 ms fade-out bring both ends close to zero, so the blip does not
        // click.
        const float env = attack * std::exp(-t * 14.0f) * std::min(1.0f, (0.15f - t) / 0.01f);
        s[i] = env * (std::sin(phase) + 0.25f * std::sin(2.0f * phase));
    }
    return s;
}

// A soft footfall on earth: a short low thump under a puff of dark noise.
std::vector<float> footstep() {
    auto s = silence(0.09f);
    const auto n = noise(420, s.size(), 0.12f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        const float attack = std::min(1.0f, t / 0.004f);
        const float thump = 0.7f * std::sin(kTau * 110.0f * t) * std::exp(-t * 55.0f);
        s[i] = attack * (thump + n[i] * 3.0f * std::exp(-t * 70.0f));
    }
    return s;
}

void tag(std::vector<uint8_t>& out, const char* fourcc) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(fourcc[i]));
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes: 100 samples give 200 data bytes, a size of 236
    // and a 244-byte file.
    put32(out, 36 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);  // byte rate
    put16(out, 2);                // block align
    put16(out, 16);               // bits per sample
    tag(out, "data");
    put32(out, dataBytes);
    // Clamping before the conversion keeps the rounded value within int16; -1 becomes -32767.
    for (float v : samples) put16(out, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

void normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float v : samples) loudest = std::max(loudest, std::fabs(v));
    // Silent or empty input has no peak to divide by and stays as it is.
    if (loudest <= 0.0f) return;
    for (float& v : samples) v *= peak / loudest;
}

void writeSoundEffects(Output& out) {
    const std::pair<const char*, std::vector<float>> effects[] = {
        {"block_place_default", blockPlace()},
        {"block_destroy_default", blockDestroy()},
        {"item_pickup_default", itemPickup()},
    };
    for (auto [name, samples] : effects) {
        normalize(samples, 0.5f);  // -6 dBFS: clearly audible, never clipping when sounds overlap
        out.bytes(std::string("vorrel/sounds/") + name + ".wav", encodeWav(samples));
    }
    // Steps come twice a second while walking: quieter than the rest, -10 dBFS.
    std::vector<float> step = footstep();
    normalize(step, 0.32f);
    out.bytes("vorrel/sounds/step_default.wav", encodeWav(step));
}

}  // namespace assetgen
