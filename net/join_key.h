#pragma once
// The join password: a key derived from it, the file that keeps the key, and the challenge and
// answer that prove a guest knows the password without sending it.
// Contract:
//  - The key is crypto_pwhash (Argon2id) of the password with a random 16-byte salt, 32 bytes.
//    A server keeps the salt, the limits and the key, never the password. The limits a host makes
//    keys with are libsodium's "interactive" ones (2 passes over 64 MiB, a fraction of a second);
//    tests make keys with the smallest limits, which the format records like any other.
//  - The challenge: a fresh random 32-byte nonce per connection, sent with the salt and the
//    limits. The answer is crypto_auth (HMAC-SHA-512-256) keyed with the derived key over the
//    nonce and the player's name, checked with crypto_auth_verify (constant time). A recorded
//    answer is worth nothing for any other connection or name.
//  - A guest derives a key only with limits between libsodium's smallest and its "moderate" ones
//    (3 passes over 256 MiB), so a server cannot make a guest spend more than that.
//  - The key file is text: a format line, the limits, the salt and the key in hex. It is written
//    atomically (a temporary file in the same folder made with mode 0600, synced, renamed over
//    the old one, the folder synced) and loaded only when it is a regular file that no one but its
//    owner can read or write; otherwise the load is refused in words.
//  - The password file holds the password; one trailing line break (\n or \r\n) is not part of it.
//    It must be a regular file of 1 to kMaxPasswordBytes bytes of password.
//  - Every failure answers false with words in `error`; nothing here throws or exits. Secrets
//    held in temporary buffers are wiped (sodium_memzero) before they are released.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/messages.h"

namespace net {

inline constexpr size_t kMaxPasswordBytes = 1024;

struct KeyLimits {
    uint64_t opsLimit = 0;
    uint64_t memLimit = 0;
    static KeyLimits interactive();
    static KeyLimits smallest();  // for tests: fast, and weak
    bool operator==(const KeyLimits&) const = default;
};

struct JoinKey {
    std::array<uint8_t, 16> salt{};
    std::array<uint8_t, 32> key{};
    KeyLimits limits;
    bool operator==(const JoinKey&) const = default;
};

bool readPasswordFile(const std::string& path, std::string& password, std::string& error);
// A new salt and the key of `password` under `limits`.
bool makeJoinKey(std::string_view password, const KeyLimits& limits, JoinKey& key, std::string& error);
bool saveJoinKey(const std::string& path, const JoinKey& key, std::string& error);
bool loadJoinKey(const std::string& path, JoinKey& key, std::string& error);
// readPasswordFile, makeJoinKey with the interactive limits, saveJoinKey.
bool joinKeyFromPasswordFile(const std::string& passwordPath, const std::string& keyPath, JoinKey& key,
                             std::string& error);

// The server's side: a fresh challenge for one connection, and the check of its answer.
PasswordChallenge makeChallenge(const JoinKey& key);
bool answerIsRight(const JoinKey& key, const PasswordChallenge& challenge, std::string_view name,
                   const PasswordAnswer& answer);

// The guest's side: false (with words) when the challenge's limits are out of bounds.
bool answerChallenge(std::string_view password, const PasswordChallenge& challenge, std::string_view name,
                     PasswordAnswer& answer, std::string& error);

}  // namespace net
