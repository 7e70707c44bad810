/*
 * Builds the window title from a fixed prefix, a splash text picked by seed, the frame count and
 * the eye position. The splash part is made once and passed to each buildTitle() call, which works
 * on a copy. Both functions rely on the same " | FPS: " ending, which is where the player count is
 * slipped in.
 */
#include "game/title.h"

#include <cstdio>

#include "world/world_units.h"

const wchar_t* const kTitlePrefix = L"Vorrel Alpha 1.7.1 Infinity Development Part I | ";

const wchar_t* const kSplashTexts[27] = {
    L"Also try fenmarsh",
    L"1000 and 1 bug",
    L"Powered by solvane",
    L"Feels like pre-alpha",
    L"Elephants are a lie",
    L"Contains only 0.1% of gameplay!",
    L"No content - no problem",
    L"Wake up, mr. Brumbel",
    L"Magic trees are literally include magic",
    L"How was your day? :>",
    L"Solvane Batch power >:D",
    L"Every next day will look like this->",
    L"Sometimes I'm dreaming about... sleep...",
    L"Ayo, mr Brumbel! We need to mine!",
    L"Haii!! Wanna hangout? :3",
    L"Multiplayer soon!",
    L"Hey! Make me a lamp!",
    L"Optimizations!!!",
    L"Infinity Update Forever <3",
    L"Meow :3",
    L"Vorrel is boring without you :(",
    L"You're my sunshine, my only sunshine",
    L"Vorrel is a lie",
    L"Extreme Vorrel Edition",
    L"Also try Drevenholt",
    L"Mothz9000",
    L"You still can fall down. heh.",
};

int chooseSplashIndex(uint32_t seed) {
    std::mt19937 generator(seed);
    // Both ends are included, hence the minus one: 27 texts give indices 0 to 26.
    std::uniform_int_distribution<int> pick(0, kSplashCount - 1);
    return pick(generator);
}

int chooseSplashIndex(std::random_device& source) { return chooseSplashIndex(static_cast<uint32_t>(source())); }

// The index is not checked, so it must lie in 0 to kSplashCount - 1, as chooseSplashIndex()
// returns it.
std::wstring buildSplashPart(int splashIndex) { return std::wstring(kSplashTexts[splashIndex]) + L" | FPS: "; }

namespace {
std::wstring widen(const char* text) {
    std::wstring out;
    // Widens byte by byte, which is right only for ASCII; the callers pass printed numbers.
    for (const char* c = text; *c != '\0'; ++c) out.push_back(static_cast<wchar_t>(*c));
    return out;
}

std::wstring blocks(float units) {
    // Room enough for any float: the largest prints 39 digits, a point and 6 decimals, plus a
    // sign.
    char buffer[64];
    const float halved = units * WorldUnits::kUnitsToBlocks;
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(halved));
    return widen(buffer);
}
}  // namespace

std::wstring buildTitle(const std::wstring& splashPart, int frames, const vec3& eye, int players) {
    static const std::wstring kFrameRateLabel = L" | FPS: ";
    std::wstring splash = splashPart;
    // The length is tested first because the subtraction below would wrap on a shorter text. With
    // 2 players "Meow :3 | FPS: " becomes "Meow :3 | Players: 2 | FPS: "; a part with another
    // ending is left as it is and shows no count.
    if (players > 0 && splash.size() >= kFrameRateLabel.size() &&
        splash.compare(splash.size() - kFrameRateLabel.size(), kFrameRateLabel.size(), kFrameRateLabel) == 0) {
        splash.resize(splash.size() - kFrameRateLabel.size());
        splash += L" | Players: " + widen(std::to_string(players).c_str()) + kFrameRateLabel;
    }
    return kTitlePrefix + splash + widen(std::to_string(frames).c_str()) + L" X: " + blocks(eye.x) + L" Y: " +
           blocks(eye.y) + L" Z: " + blocks(eye.z);
}
