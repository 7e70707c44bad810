// Two short procedural tunes: a slow night piece of bells over pads, and a bouncy daytime
// ditty of plucks over a walking bass. Both are note lists rendered by tiny synth voices.
#include <cmath>

#include "sounds.h"

namespace assetgen {
namespace {

constexpr float kTau = 6.28318530718f;

float midiToHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

struct Note {
    float beat, length;
    int midi;
};

enum class Voice { Bell, Pad, Pluck, Bass };

// Adds one note; `beatSeconds` turns beats into time. Each voice has its own envelope and
// spectrum, kept simple enough to read.
void addNote(std::vector<float>& buf, const Note& n, float beatSeconds, Voice voice, float gain) {
    const float f = midiToHz(n.midi), start = n.beat * beatSeconds, length = n.length * beatSeconds;
    const float tail = voice == Voice::Pad ? 0.6f : 0.4f;
    const size_t first = size_t(start * float(kSampleRate));
    const size_t count = size_t((length + tail) * float(kSampleRate));
    for (size_t i = 0; i < count && first + i < buf.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        const float release = t > length ? std::exp(-(t - length) * 10.0f) : 1.0f;
        float v = 0.0f;
        switch (voice) {
        case Voice::Bell:
            v = (std::sin(kTau * f * t) + 0.35f * std::sin(kTau * f * 2.01f * t) +
                 0.12f * std::sin(kTau * f * 3.98f * t)) *
                std::exp(-t * 2.2f) * release;
            break;
        case Voice::Pad:
            v = (std::sin(kTau * f * t) + 0.5f * std::sin(kTau * f * 1.003f * t + 1.0f)) * std::min(1.0f, t / 0.4f) *
                release;
            break;
        case Voice::Pluck: {
            const float p = std::fmod(f * t, 1.0f);
            const float tri = 4.0f * std::fabs(p - 0.5f) - 1.0f;
            v = (tri + 0.3f * std::sin(kTau * 2.0f * f * t)) * std::exp(-t * 6.0f) * std::min(1.0f, t / 0.004f) *
                release;
            break;
        }
        case Voice::Bass:
            v = std::sin(kTau * f * t) * std::exp(-t * 3.0f) * std::min(1.0f, t / 0.006f) * release;
            break;
        }
        buf[first + i] += gain * v;
    }
}

std::vector<float> render(float seconds, float beatSeconds,
                          const std::vector<std::pair<Voice, std::vector<Note>>>& parts,
                          const std::vector<float>& gains) {
    std::vector<float> buf(size_t(seconds * float(kSampleRate)), 0.0f);
    for (size_t p = 0; p < parts.size(); ++p)
        for (const Note& n : parts[p].second) addNote(buf, n, beatSeconds, parts[p].first, gains[p]);
    const size_t fade = size_t(0.5f * float(kSampleRate));  // a soft ending instead of a cut
    for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= float(i) / float(fade);
    normalize(buf, 0.7f);
    return buf;
}

std::vector<float> starrySky() {
    // A minor pentatonic over Am - F - C - G, one chord per two beats of 0.75 s.
    const std::vector<Note> melody = {
        {0, 1, 76}, {1, 0.5f, 79}, {1.5f, 0.5f, 81}, {2, 1.5f, 79}, {3.5f, 0.5f, 76}, {4, 1, 74},
        {5, 1, 72}, {6, 0.5f, 74}, {6.5f, 0.5f, 76}, {7, 1, 79},    {8, 1, 81},       {9, 2, 76},
    };
    const std::vector<Note> pads = {
        {0, 2, 57}, {0, 2, 60}, {0, 2, 64}, {2, 2, 53}, {2, 2, 57}, {2, 2, 60}, {4, 2, 55}, {4, 2, 60},
        {4, 2, 64}, {6, 2, 55}, {6, 2, 59}, {6, 2, 62}, {8, 3, 57}, {8, 3, 60}, {8, 3, 64},
    };
    return render(9.0f, 0.75f, {{Voice::Bell, melody}, {Voice::Pad, pads}}, {0.5f, 0.12f});
}

std::vector<float> aTinySunnyDay() {
    // C major, C - F - G - C, four beats each at 0.4 s a beat.
    const std::vector<Note> melody = {
        {0, 0.5f, 72},  {0.5f, 0.5f, 76},  {1, 0.5f, 79},  {1.5f, 0.5f, 76},  {2, 1, 84},  {3, 1, 79},
        {4, 0.5f, 77},  {4.5f, 0.5f, 81},  {5, 0.5f, 84},  {5.5f, 0.5f, 81},  {6, 1, 77},  {7, 1, 76},
        {8, 0.5f, 74},  {8.5f, 0.5f, 77},  {9, 0.5f, 79},  {9.5f, 0.5f, 83},  {10, 1, 86}, {11, 1, 83},
        {12, 0.5f, 84}, {12.5f, 0.5f, 79}, {13, 0.5f, 76}, {13.5f, 0.5f, 79}, {14, 2, 84},
    };
    std::vector<Note> bass;
    const int roots[] = {48, 53, 55, 48};
    for (int bar = 0; bar < 4; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            bass.push_back({float(bar * 4 + beat), 0.45f, roots[bar] + (beat % 2 ? 7 : 0)});
    return render(7.2f, 0.4f, {{Voice::Pluck, melody}, {Voice::Bass, bass}}, {0.45f, 0.35f});
}

}  // namespace

void writeMusic(Output& out) {
    out.bytes("vorrel/music/starry_sky.wav", encodeWav(starrySky()));
    out.bytes("vorrel/music/a_tiny_sunny_day.wav", encodeWav(aTinySunnyDay()));
}

}  // namespace assetgen
