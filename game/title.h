#pragma once
// The window title: product name and version, a splash text drawn at random once per run,
// the frame count of the last second and the eye position in blocks.
#include <cstdint>
#include <random>
#include <string>

#include "engine/math.h"

extern const wchar_t* const kTitlePrefix;
extern const wchar_t* const kSplashTexts[27];
constexpr int kSplashCount = 27;

// Index of the splash text, drawn uniformly from a 32-bit Mersenne Twister seeded with `seed`;
// the game seeds it with one value of the non-deterministic source.
int chooseSplashIndex(uint32_t seed);
int chooseSplashIndex(std::random_device& source);

// The part fixed for the run: the splash text followed by " | FPS: ".
std::wstring buildSplashPart(int splashIndex);

// prefix + splash part + frames + " X: " + x + " Y: " + y + " Z: " + z, each coordinate halved
// (blocks) and printed as printf's "%f" does. In a shared world (`players` above 0, everyone there
// counted) "Players: N" stands between the splash text and the frame rate:
// "... | splash | Players: 2 | FPS: ...".
std::wstring buildTitle(const std::wstring& splashPart, int frames, const vec3& eye, int players = 0);
