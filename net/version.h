#pragma once
// Which game and which protocol this build speaks, and the words for a mismatch.
// Contract:
//  - kProtocolVersion changes whenever any message's layout or meaning changes. The game's
//    version is the build's own (the project version in CMakeLists.txt, nowhere else).
//  - Two builds play together only when both the protocol and the whole game version
//    (major.minor.patch) are equal: a guest generates the host's world itself, and only the same
//    build is sure to generate it bit for bit.
//  - versionMismatchText names the host's version first, the player's second, each as short as
//    tells them apart ("Made for Vorrel 1.7, you have 1.6"; "1.7.2, you have 1.7.1"; and with the
//    protocol when only that differs).
#include <cstdint>
#include <string>

namespace net {

inline constexpr uint16_t kProtocolVersion = 2;

struct GameVersion {
    uint16_t major = 0, minor = 0, patch = 0;
    bool operator==(const GameVersion&) const = default;
};

// What one build speaks: the protocol and the game.
struct BuildVersion {
    uint16_t protocol = 0;
    GameVersion game;
    bool operator==(const BuildVersion&) const = default;
};

GameVersion thisGameVersion();
BuildVersion thisBuildVersion();

// "1.7.1".
std::string versionText(const GameVersion& version);
bool canPlayTogether(const BuildVersion& host, const BuildVersion& guest);
// The player-facing words: the host's (the world's) version, then the player's own.
std::string versionMismatchText(const BuildVersion& host, const BuildVersion& guest);

}  // namespace net
