/*
 * Turns a password into a stored key and uses that key to check a guest without the password
 * crossing the wire. On the host, a password file is read, stretched into a JoinKey with a new
 * salt and saved, or an earlier key file is loaded; makeChallenge then hands out the salt and
 * limits with a nonce. The guest repeats the same derivation from the challenge and authenticates
 * the nonce and its name, and answerIsRight checks the result with the stored key. Both ends share
 * derive and answeredBytes, so a change to either must reach both ends together.
 */
#include "net/join_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace net {

namespace {

// libsodium takes the key, the salt and the answer as bare pointers without a length, so the fixed
// arrays of JoinKey and the messages must match its sizes exactly or it would read or write past
// them.
static_assert(crypto_auth_BYTES == 32 && crypto_auth_KEYBYTES == 32, "the answer and the key are 32 bytes");
static_assert(crypto_pwhash_SALTBYTES == 16, "the salt is 16 bytes");

// saveJoinKey writes this line and loadJoinKey compares it whole, so changing it makes every key
// file already saved unreadable.
constexpr const char* kFormatLine = "vorrel-join-key 1";
constexpr size_t kMaxKeyFileBytes = 4096;

bool sodiumReady(std::string& error) {
    // sodium_init returns 1 when the library is already started, so only a negative result is a
    // failure and each entry point may call this again.
    if (sodium_init() < 0) {
        error = "the cryptography library could not start";
        return false;
    }
    return true;
}

// Reads errno, so call it straight after the call that failed, before anything else can overwrite
// it.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Reads a whole regular file of at most maxBytes; false with words otherwise.
bool readSmallFile(const std::string& path, size_t maxBytes, int extraFlags, std::string& bytes, struct stat& info,
                   std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        error = systemError("cannot open", path);
        return false;
    }
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read below even if the path is replaced meanwhile.
    bool good = ::fstat(fd, &info) == 0;
    if (!good) {
        error = systemError("cannot read", path);
    } else if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        good = false;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = path + " is too long (" + std::to_string(info.st_size) + " bytes, at most " + std::to_string(maxBytes) +
                ")";
        good = false;
    }
    if (good) {
        // One byte of room beyond the limit shows a file that is too long: with a limit of 4096,
        // reading 4097 bytes proves it grew, without reading the rest.
        bytes.assign(maxBytes + 1, '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = systemError("cannot read", path);
                good = false;
                break;
            }
            // End of file; a file that shrank since fstat simply yields fewer bytes.
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (good && got > maxBytes) {  // it grew after fstat
            error = path + " is too long";
            good = false;
        }
        bytes.resize(good ? got : 0);
    }
    ::close(fd);
    return good;
}

// Both bounds are inclusive and each limit is checked by itself, so 4 passes are refused however
// little memory goes with them.
bool limitsAllowed(const KeyLimits& limits) {
    return limits.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && limits.opsLimit <= crypto_pwhash_OPSLIMIT_MODERATE &&
           limits.memLimit >= crypto_pwhash_MEMLIMIT_MIN && limits.memLimit <= crypto_pwhash_MEMLIMIT_MODERATE;
}

bool derive(std::string_view password, const std::array<uint8_t, 16>& salt, const KeyLimits& limits,
            std::array<uint8_t, 32>& key, std::string& error) {
    if (!sodiumReady(error)) return false;
    // Checked before any hashing because on the guest's side these limits come from the server,
    // and they set how much time and memory the next call spends.
    if (!limitsAllowed(limits)) {
        error = "the password's key limits are out of bounds (" + std::to_string(limits.opsLimit) + " passes, " +
                std::to_string(limits.memLimit) + " bytes)";
        return false;
    }
    if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt.data(), limits.opsLimit,
                      static_cast<size_t>(limits.memLimit), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        error = "not enough memory to derive the password's key";
        return false;
    }
    return true;
}

// The bytes the answer authenticates: the nonce, then the name.
std::vector<uint8_t> answeredBytes(const PasswordChallenge& challenge, std::string_view name) {
    // The nonce has a fixed length, so it needs no separator: the name "Ann" gives 35 bytes, the
    // first 32 of them the nonce.
    std::vector<uint8_t> bytes(challenge.nonce.begin(), challenge.nonce.end());
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

std::string hex(const uint8_t* data, size_t size) {
    // sodium_bin2hex also writes a terminating zero: 16 bytes need 33 characters of room, cut back
    // to 32 afterwards.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), data, size);
    text.resize(size * 2);
    return text;
}

template <size_t N>
bool unhex(std::string_view text, std::array<uint8_t, N>& out) {
    if (text.size() != N * 2) return false;
    size_t length = 0;
    // With no characters to ignore and no end pointer, sodium_hex2bin fails on the first character
    // that is not hex; `out` may be partly written by then.
    return sodium_hex2bin(out.data(), N, text.data(), text.size(), nullptr, &length, nullptr) == 0 && length == N;
}

bool parseUnsigned(std::string_view text, uint64_t& out) {
    // Nineteen digits are at most 9999999999999999999, below 2^64 (about 1.8e19), so the sum below
    // cannot overflow.
    if (text.empty() || text.size() > 19) return false;
    uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

bool syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "join.key" gives ".", "/join.key" gives "/", and "/srv/join.key" gives "/srv".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool good = ::fsync(fd) == 0;
    ::close(fd);
    return good;
}

}  // namespace

KeyLimits KeyLimits::interactive() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

KeyLimits KeyLimits::smallest() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

bool readPasswordFile(const std::string& path, std::string& password, std::string& error) {
    std::string bytes;
    struct stat info {};
    // Two bytes more for the line break that may end it.
    if (!readSmallFile(path, kMaxPasswordBytes + 2, 0, bytes, info, error)) {
        sodium_memzero(bytes.data(), bytes.size());
        return false;
    }
    size_t length = bytes.size();
    // Strips one line break at most: "abc\r\n" gives "abc", while "abc\n\n" keeps its first \n as
    // part of the password. A lone \r at the end is kept too.
    if (length >= 1 && bytes[length - 1] == '\n') {
        --length;
        if (length >= 1 && bytes[length - 1] == '\r') --length;
    }
    bool good = true;
    if (length == 0) {
        error = "the password file " + path + " holds no password";
        // The two extra bytes allowed in reading can hold password instead of a line break: 1026
        // bytes without one pass the read and are refused here.
        good = false;
    } else if (length > kMaxPasswordBytes) {
        error = "the password in " + path + " is longer than " + std::to_string(kMaxPasswordBytes) + " bytes";
        good = false;
    } else {
        password.assign(bytes.data(), length);
    }
    sodium_memzero(bytes.data(), bytes.size());
    return good;
}

bool makeJoinKey(std::string_view password, const KeyLimits& limits, JoinKey& key, std::string& error) {
    if (!sodiumReady(error)) return false;
    if (password.empty()) {
        error = "the password is empty";
        return false;
    }
    // Built in a local, so `key` stays as it was when the derivation fails.
    JoinKey made;
    made.limits = limits;
    randombytes_buf(made.salt.data(), made.salt.size());
    if (!derive(password, made.salt, limits, made.key, error)) return false;
    key = made;
    sodium_memzero(made.key.data(), made.key.size());
    return true;
}

bool saveJoinKey(const std::string& path, const JoinKey& key, std::string& error) {
    std::string text = std::string(
                           "# Vorrel join key: the salt and the key derived from the join password\n"
                           "# (the password itself is not kept). Keep this file private.\n") +
                       kFormatLine + "\nopslimit " + std::to_string(key.limits.opsLimit) + "\nmemlimit " +
                       std::to_string(key.limits.memLimit) + "\nsalt " + hex(key.salt.data(), key.salt.size()) +
                       "\nkey " + hex(key.key.data(), key.key.size()) + "\n";
    // mkostemp replaces the six X's in place, so `temp` then holds the real name. Staying beside
    // the target keeps both on one file system, which rename needs.
    std::string temp = path + ".XXXXXX";
    // mkstemp makes the file with mode 0600 and O_EXCL: nobody else can open it on the way.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create a file beside", path);
        sodium_memzero(text.data(), text.size());
        return false;
    }
    bool good = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    while (good && written < text.size()) {
        // write may take only part of the text, so the loop goes on from what was written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            good = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Synced before the rename: otherwise a crash could leave the new name on a file whose
    // contents never reached the disk.
    good = good && ::fsync(fd) == 0;
    if (!good) error = systemError("cannot write", temp);
    // close stands first in the condition so the descriptor is released after a failed write too;
    // the earlier error is then kept.
    if (::close(fd) != 0 && good) {
        error = systemError("cannot write", temp);
        good = false;
    }
    if (good && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = systemError("cannot put in place", path);
        good = false;
    }
    if (!good) ::unlink(temp.c_str());
    // The rename is an entry in the folder, and syncing the folder is what makes that entry last
    // through a crash.
    if (good && !syncFolderOf(path)) {
        error = systemError("cannot sync the folder of", path);
        good = false;
    }
    sodium_memzero(text.data(), text.size());
    return good;
}

bool loadJoinKey(const std::string& path, JoinKey& key, std::string& error) {
    if (!sodiumReady(error)) return false;
    std::string text;
    struct stat info {};
    // O_NOFOLLOW refuses a key path whose last part is a symbolic link; a password file may be
    // one.
    if (!readSmallFile(path, kMaxKeyFileBytes, O_NOFOLLOW, text, info, error)) return false;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = path + " can be read or written by other users; it must be the owner's alone (chmod 600)";
        sodium_memzero(text.data(), text.size());
        return false;
    }
    JoinKey loaded;
    bool format = false, ops = false, mem = false, salt = false, secret = false, good = true;
    size_t at = 0;
    // Takes one line at a time, in any order. Each field's flag turns true once its value parses,
    // and a second line for that field then falls through to the last branch and refuses the file,
    // as an unknown name does.
    while (good && at < text.size()) {
        const size_t end = text.find('\n', at);
        // The line, name and value are views into `text`, so they must not be used after it is
        // wiped below.
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line.front() == '#') continue;
        const size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        // A line without a space gives an empty value, which both parsers refuse.
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (line == kFormatLine)
            format = true;
        else if (name == "opslimit" && !ops)
            ops = parseUnsigned(value, loaded.limits.opsLimit);
        else if (name == "memlimit" && !mem)
            mem = parseUnsigned(value, loaded.limits.memLimit);
        else if (name == "salt" && !salt)
            salt = unhex(value, loaded.salt);
        else if (name == "key" && !secret)
            secret = unhex(value, loaded.key);
        else
            good = false;
    }
    sodium_memzero(text.data(), text.size());
    if (!good || !format || !ops || !mem || !salt || !secret) {
        error = path + " is not a Vorrel join key file";
        return false;
    }
    // The same bounds that derive applies on the guest's side, so the host learns of a bad file at
    // load instead of through guests who cannot answer.
    if (!limitsAllowed(loaded.limits)) {
        error = path + " was made with key limits a guest would refuse";
        return false;
    }
    // Assigned only after every check, so a refused file leaves `key` untouched.
    key = loaded;
    sodium_memzero(loaded.key.data(), loaded.key.size());
    return true;
}

bool joinKeyFromPasswordFile(const std::string& passwordPath, const std::string& keyPath, JoinKey& key,
                             std::string& error) {
    std::string password;
    if (!readPasswordFile(passwordPath, password, error)) return false;
    const bool made = makeJoinKey(password, KeyLimits::interactive(), key, error);
    sodium_memzero(password.data(), password.size());
    // `key` is already filled when the save is tried, so a false from here does not mean it is
    // unchanged.
    return made && saveJoinKey(keyPath, key, error);
}

PasswordChallenge makeChallenge(const JoinKey& key) {
    std::string error;
    PasswordChallenge challenge;
    if (!sodiumReady(error)) return challenge;  // an all-zero nonce: answerIsRight refuses it below
    randombytes_buf(challenge.nonce.data(), challenge.nonce.size());
    // The guest needs the host's own salt and limits to arrive at the same key; only the nonce
    // differs between challenges.
    challenge.salt = key.salt;
    challenge.opsLimit = key.limits.opsLimit;
    challenge.memLimit = key.limits.memLimit;
    return challenge;
}

// `challenge` must be the one sent on this connection and `name` the name the guest answered with,
// since a difference in either changes the authenticated bytes and the check fails.
bool answerIsRight(const JoinKey& key, const PasswordChallenge& challenge, std::string_view name,
                   const PasswordAnswer& answer) {
    std::string error;
    if (!sodiumReady(error)) return false;
    if (sodium_is_zero(challenge.nonce.data(), challenge.nonce.size())) return false;
    const std::vector<uint8_t> bytes = answeredBytes(challenge, name);
    return crypto_auth_verify(answer.mac.data(), bytes.data(), bytes.size(), key.key.data()) == 0;
}

bool answerChallenge(std::string_view password, const PasswordChallenge& challenge, std::string_view name,
                     PasswordAnswer& answer, std::string& error) {
    std::array<uint8_t, 32> key{};
    // A wrong password still derives a key and returns true here; only answerIsRight on the server
    // can tell.
    if (!derive(password, challenge.salt, {challenge.opsLimit, challenge.memLimit}, key, error)) return false;
    const std::vector<uint8_t> bytes = answeredBytes(challenge, name);
    crypto_auth(answer.mac.data(), bytes.data(), bytes.size(), key.data());
    sodium_memzero(key.data(), key.size());
    return true;
}

}  // namespace net
