#include "game/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

#include "net/text_rules.h"

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsKeyName(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-')) return false;
    return true;
}

std::optional<double> ParseNumber(const std::string& value) {
    if (value.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (*end != '\0' || end == value.c_str()) return std::nullopt;
    return number;
}

std::optional<bool> ParseFlag(const std::string& value) {
    for (const char* yes : {"true", "on", "yes", "1"})
        if (value == yes) return true;
    for (const char* no : {"false", "off", "no", "0"})
        if (value == no) return false;
    return std::nullopt;
}

std::optional<InputBinding> ParseBinding(const std::string& value) {
    if (value == "default") return InputBinding{};
    if (value == "none") return InputBinding{InputBinding::Device::None, 0};
    std::istringstream in(value);
    std::string device, rest;
    long long code = -1;
    if (!(in >> device >> code) || (in >> rest)) return std::nullopt;
    if (device == "key" && code > 0 && code < 65536) return InputBinding{InputBinding::Device::Key, static_cast<int>(code)};
    if (device == "mouse" && code >= 0 && code <= Settings::kMaxMouseButton)
        return InputBinding{InputBinding::Device::Mouse, static_cast<int>(code)};
    return std::nullopt;
}

std::string FormatBinding(const InputBinding& b) {
    switch (b.device) {
    case InputBinding::Device::Key: return "key " + std::to_string(b.code);
    case InputBinding::Device::Mouse: return "mouse " + std::to_string(b.code);
    case InputBinding::Device::None: return "none";
    case InputBinding::Device::Default: break;
    }
    return "default";
}

std::string FormatNumber(double value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

struct Reading {
    ParsedSettings& parsed;
    int line = 0;
    void problem(const std::string& key, const std::string& what) {
        parsed.problems.push_back("line " + std::to_string(line) + ": " + key + ": " + what);
    }
    // A number: not one, or not finite, keeps the default; out of range is clamped. The range
    // is checked in the setting's own type, so a value written out reads back without a clamp.
    // True when `out` was set (to the value or its clamp).
    template <typename T>
    bool number(const std::string& key, const std::string& value, T& out, T low, T high) {
        const std::optional<double> n = ParseNumber(value);
        if (!n || !std::isfinite(*n)) {
            problem(key, "'" + value + "' is not a number; default kept");
            return false;
        }
        bool below, above;
        T v{};
        if constexpr (std::is_floating_point_v<T>) {
            v = static_cast<T>(*n);
            below = v < low, above = v > high;
        } else {
            below = *n < static_cast<double>(low), above = *n > static_cast<double>(high);
            if (!below && !above) v = static_cast<T>(*n);
        }
        if (below || above) {
            problem(key, value + " is out of range " + FormatNumber(low) + " to " + FormatNumber(high) + "; clamped");
            v = below ? low : high;
        }
        out = v;
        return true;
    }
    // True when `out` was set.
    bool flag(const std::string& key, const std::string& value, bool& out) {
        if (const std::optional<bool> f = ParseFlag(value)) {
            out = *f;
            return true;
        }
        problem(key, "'" + value + "' is not true or false; default kept");
        return false;
    }
};

// Unknown settings are kept once each, the last line for a name winning as it would for a known
// one, where it stood first.
void keep(ParsedSettings& parsed, const std::string& key, const std::string& line) {
    for (std::string& kept : parsed.keptLines) {
        if (Trim(kept.substr(0, kept.find('='))) == key) {
            kept = line;
            return;
        }
    }
    parsed.keptLines.push_back(line);
}

}  // namespace

ParsedSettings ParseSettings(const std::string& text) {
    ParsedSettings parsed;
    Settings& s = parsed.settings;
    Reading reading{parsed};
    // The view distance and the comforts default to the play style's choice, whatever line names
    // the style: they are settled once the whole file has been read.
    std::optional<int> viewDistance;
    std::array<std::optional<bool>, kComfortCount> comforts{};
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string raw;
    if (text.size() > kMaxFileBytes) {
        parsed.problems.push_back("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes; defaults used");
        return parsed;
    }
    while (std::getline(lines, raw)) {
        ++reading.line;
        if (raw.size() > kMaxLineBytes) {
            reading.problem("(line)", "longer than " + std::to_string(kMaxLineBytes) + " bytes; ignored");
            continue;
        }
        if (raw.find('\0') != std::string::npos) {
            reading.problem("(line)", "holds binary data; ignored");
            continue;
        }
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        const std::string key = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        if (!IsKeyName(key)) {
            reading.problem("(line)", "not a 'name = value' line; ignored");
            continue;
        }
        if (!seen.insert(key).second) reading.problem(key, "set more than once; the last one counts");

        if (key == "version") {
            // Read for a future migration; this version reads every earlier one as it is.
            continue;
        } else if (key == "mouse_sensitivity") {
            reading.number(key, value, s.mouseSensitivity, Settings::kMinSensitivity, Settings::kMaxSensitivity);
        } else if (key == "invert_mouse") {
            reading.flag(key, value, s.invertMouse);
        } else if (key == "field_of_view") {
            reading.number(key, value, s.fieldOfView, Settings::kMinFieldOfView, Settings::kMaxFieldOfView);
        } else if (key == "view_distance") {
            int chunks = 0;
            if (value == "all")
                viewDistance = Settings::kWholeWorld;
            else if (reading.number(key, value, chunks, Settings::kMinViewDistance, Settings::kMaxViewDistance))
                viewDistance = chunks;
        } else if (key == "play_style") {
            if (value == PlayStyleName(PlayStyle::Classic))
                s.playStyle = PlayStyle::Classic;
            else if (value == PlayStyleName(PlayStyle::Comfort))
                s.playStyle = PlayStyle::Comfort;
            else
                reading.problem(key, "'" + value + "' is neither classic nor comfort; default kept");
        } else if (key.rfind("comfort_", 0) == 0) {
            bool known = false;
            for (int c = 0; c < kComfortCount; ++c) {
                if (key.substr(8) != ComfortName(static_cast<ComfortOption>(c))) continue;
                known = true;
                bool on = false;
                if (reading.flag(key, value, on)) comforts[static_cast<size_t>(c)] = on;
            }
            if (!known) keep(parsed, key, line);
        } else if (key == "volume_master") {
            reading.number(key, value, s.masterVolume, 0, 100);
        } else if (key == "volume_music") {
            reading.number(key, value, s.musicVolume, 0, 100);
        } else if (key == "volume_effects") {
            reading.number(key, value, s.effectsVolume, 0, 100);
        } else if (key == "fullscreen") {
            reading.flag(key, value, s.fullscreen);
        } else if (key == "pause_on_focus_loss") {
            reading.flag(key, value, s.pauseOnFocusLoss);
        } else if (key == "player_name") {
            if (net::isValidName(value))
                s.playerName = value;
            else
                reading.problem(key, "'" + value + "' is not 1 to 16 letters, digits or signs; none kept");
        } else if (key.rfind("key_", 0) == 0) {
            bool known = false;
            for (int a = 0; a < kGameActionCount; ++a) {
                if (key.substr(4) != ActionName(static_cast<GameAction>(a))) continue;
                known = true;
                if (const std::optional<InputBinding> b = ParseBinding(value))
                    s.bindings[static_cast<size_t>(a)] = *b;
                else
                    reading.problem(key, "'" + value + "' names no key or button; default kept");
            }
            if (!known) keep(parsed, key, line);
        } else {
            keep(parsed, key, line);
        }
    }
    s.viewDistance = viewDistance.value_or(StyleViewDistance(s.playStyle));
    for (int c = 0; c < kComfortCount; ++c) {
        const ComfortOption option = static_cast<ComfortOption>(c);
        s.comfort(option) = comforts[static_cast<size_t>(c)].value_or(StyleChoice(s.playStyle, option));
    }
    return parsed;
}

std::string SerializeSettings(const Settings& s, const std::vector<std::string>& keptLines) {
    const Settings d;
    std::ostringstream out;
    out << "# Vorrel settings. Only what differs from the defaults is written here.\n";
    out << "version = " << kSettingsVersion << "\n";
    if (s.mouseSensitivity != d.mouseSensitivity) out << "mouse_sensitivity = " << FormatNumber(s.mouseSensitivity) << "\n";
    if (s.invertMouse != d.invertMouse) out << "invert_mouse = " << (s.invertMouse ? "true" : "false") << "\n";
    if (s.fieldOfView != d.fieldOfView) out << "field_of_view = " << FormatNumber(s.fieldOfView) << "\n";
    // A Classic player's file names no style, no comfort and no distance he left as Classic has them.
    if (s.playStyle != d.playStyle) out << "play_style = " << PlayStyleName(s.playStyle) << "\n";
    for (int c = 0; c < kComfortCount; ++c) {
        const ComfortOption option = static_cast<ComfortOption>(c);
        if (s.comfort(option) != StyleChoice(s.playStyle, option))
            out << "comfort_" << ComfortName(option) << " = " << (s.comfort(option) ? "true" : "false") << "\n";
    }
    if (s.viewDistance != StyleViewDistance(s.playStyle)) {
        out << "view_distance = ";
        if (s.viewDistance == Settings::kWholeWorld)
            out << "all\n";
        else
            out << s.viewDistance << "\n";
    }
    if (s.masterVolume != d.masterVolume) out << "volume_master = " << s.masterVolume << "\n";
    if (s.musicVolume != d.musicVolume) out << "volume_music = " << s.musicVolume << "\n";
    if (s.effectsVolume != d.effectsVolume) out << "volume_effects = " << s.effectsVolume << "\n";
    if (s.fullscreen != d.fullscreen) out << "fullscreen = " << (s.fullscreen ? "true" : "false") << "\n";
    if (s.pauseOnFocusLoss != d.pauseOnFocusLoss)
        out << "pause_on_focus_loss = " << (s.pauseOnFocusLoss ? "true" : "false") << "\n";
    if (s.playerName != d.playerName) out << "player_name = " << s.playerName << "\n";
    for (int a = 0; a < kGameActionCount; ++a)
        if (!(s.bindings[static_cast<size_t>(a)] == InputBinding{}))
            out << "key_" << ActionName(static_cast<GameAction>(a)) << " = "
                << FormatBinding(s.bindings[static_cast<size_t>(a)]) << "\n";
    for (const std::string& line : keptLines) out << line << "\n";
    return out.str();
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vorrel/settings.conf";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/vorrel/settings.conf";
    return "";
}

SettingsFileResult ReadSettingsFile(const std::string& path, ParsedSettings& parsed) {
    parsed = ParsedSettings{};
    // Non-blocking: a FIFO put in the file's place must not hang start-up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return {false, "cannot read " + path + ": " + std::strerror(errno)};
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return {false, path + " is not a plain file"};
    }
    std::string text;
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxFileBytes)
        text.append(buffer, static_cast<size_t>(got));
    const int readError = got < 0 ? errno : 0;
    close(fd);
    if (readError != 0) return {false, "cannot read " + path + ": " + std::strerror(readError)};
    parsed = ParseSettings(text);
    return {};
}

SettingsFileResult WriteFileAtomically(const std::string& path, const std::string& text, WriteStep stopAfter) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // Make the folders on the way (~/.config may not exist on a fresh account).
    for (size_t at = 1; at != std::string::npos && at <= folder.size(); at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
            return {false, "cannot make " + step + ": " + std::strerror(errno)};
    }
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return {false, "cannot make " + folder + ": " + std::strerror(errno)};

    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {false, "cannot write " + temporary + ": " + std::strerror(errno)};
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            unlink(temporary.c_str());
            return {false, "cannot write " + temporary + ": " + std::strerror(error)};
        }
        written += static_cast<size_t>(n);
    }
    if (stopAfter == WriteStep::TemporaryWritten) return {close(fd) == 0, "stopped"};
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        return {false, "cannot write " + temporary + ": " + std::strerror(error)};
    }
    close(fd);
    if (stopAfter == WriteStep::TemporarySynced) return {true, "stopped"};
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return {false, "cannot replace " + path + ": " + std::strerror(error)};
    }
    if (stopAfter == WriteStep::Renamed) return {true, "stopped"};
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}
