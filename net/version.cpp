/*
 * Tells which build this is, whether two builds may play together and how to word a mismatch.
 * thisGameVersion takes its numbers from the build's defines, thisBuildVersion adds the protocol,
 * and canPlayTogether compares two such values whole. versionMismatchText only finds words and
 * decides nothing.
 */
#include "net/version.h"

// The build passes the project's version (CMakeLists.txt) to this file alone.
#if !defined(VORREL_VERSION_MAJOR) || !defined(VORREL_VERSION_MINOR) || !defined(VORREL_VERSION_PATCH)
#error "the build defines VORREL_VERSION_MAJOR, _MINOR and _PATCH from the project version"
#endif

namespace net {

GameVersion thisGameVersion() { return {VORREL_VERSION_MAJOR, VORREL_VERSION_MINOR, VORREL_VERSION_PATCH}; }

BuildVersion thisBuildVersion() { return {kProtocolVersion, thisGameVersion()}; }

std::string versionText(const GameVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

bool canPlayTogether(const BuildVersion& host, const BuildVersion& guest) { return host == guest; }

std::string versionMismatchText(const BuildVersion& host, const BuildVersion& guest) {
    const GameVersion& a = host.game;
    const GameVersion& b = guest.game;
    std::string hostText, guestText;
    // A different major or minor is enough to tell them apart: 1.7.2 against 1.6.4 reads 1.7 and
    // 1.6.
    if (a.major != b.major || a.minor != b.minor) {
        hostText = std::to_string(a.major) + "." + std::to_string(a.minor);
        guestText = std::to_string(b.major) + "." + std::to_string(b.minor);
    } else {
        hostText = versionText(a);
        guestText = versionText(b);
        // Equal builds would land here too and get two identical texts, so the words make sense
        // only after canPlayTogether said no.
        if (a == b) {  // only the protocol differs (a build from between releases)
            hostText += " (protocol " + std::to_string(host.protocol) + ")";
            guestText += " (protocol " + std::to_string(guest.protocol) + ")";
        }
    }
    return "Made for Vorrel " + hostText + ", you have " + guestText;
}

}  // namespace net
