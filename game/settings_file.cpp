#include "game/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

#include "net/text_rules.h"

namespace {

// Carriage returns go too, so a file saved with CRLF line ends reads the same. Text that is all
// blanks gives an empty string.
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

// The whole text has to be the number: for "12abc" strtod stops at 'a' and the value is refused.
// "nan" and "inf" do pass here, which is why Reading::number tests for a finite value itself.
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
    if (device == "key" && code > 0 && code < 65536)
        return InputBinding{InputBinding::Device::Key, static_cast<int>(code)};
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

std::string ViewDistanceText(int chunks) {
    return chunks == Settings::kWholeWorld ? std::string("all") : std::to_string(chunks);
}

// Nine significant digits are enough for a float to survive the trip through text: 0.1f is written
// as 0.100000001 and reads back as the same float. Whole values stay short, 90 as "90".
std::string FormatNumber(double value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

struct Reading {
    ParsedSettings& parsed;
    int line = 0;
    // The view distance and the comforts default to the play style's choice, whatever line names
    // the style: they are settled once the whole file has been read.
    std::optional<int> viewDistance;
    std::array<std::optional<bool>, kComfortCount> comforts{};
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
            below = v<low, above = v> high;
        } else {
            below = *n<static_cast<double>(low), above = *n> static_cast<double>(high);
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

// One setting of the file: its key, how its value is read into the settings, how it is written,
// and what it is without a line (its default, which for some depends on the other settings: the
// play style's choice). Two settings differ where their written values do.
struct SettingKey {
    std::string key;
    std::function<void(Reading&, const std::string& key, const std::string& value, Settings&)> read;
    std::function<std::string(const Settings&)> write;
    int action = -1;                                            // a key binding's GameAction, else -1
    std::function<std::string(const Settings&)> fallback = {};  // empty: what write gives Settings{}
    std::string withoutLine(const Settings& s) const { return fallback ? fallback(s) : write(Settings{}); }
};

using ReadValue = std::function<void(Reading&, const std::string& key, const std::string& value, Settings&)>;

template <typename T>
SettingKey NumberKey(std::string key, T Settings::*field, T low, T high) {
    const ReadValue read = [=](Reading& r, const std::string& k, const std::string& v, Settings& s) {
        r.number(k, v, s.*field, low, high);
    };
    return {std::move(key), read, [=](const Settings& s) {
                if constexpr (std::is_floating_point_v<T>)
                    return FormatNumber(s.*field);
                else
                    return std::to_string(s.*field);
            }};
}
SettingKey FlagKey(std::string key, bool Settings::*field) {
    const ReadValue read = [=](Reading& r, const std::string& k, const std::string& v, Settings& s) {
        r.flag(k, v, s.*field);
    };
    return {std::move(key), read, [=](const Settings& s) { return std::string(s.*field ? "true" : "false"); }};
}

// Every setting the file holds, in the order a new file lists them: a new setting is a new row.
const std::vector<SettingKey>& SettingKeys() {
    static const std::vector<SettingKey> keys = [] {
        const auto flagText = [](bool on) { return std::string(on ? "true" : "false"); };
        std::vector<SettingKey> k;
        k.push_back(NumberKey("mouse_sensitivity", &Settings::mouseSensitivity, Settings::kMinSensitivity,
                              Settings::kMaxSensitivity));
        k.push_back(FlagKey("invert_mouse", &Settings::invertMouse));
        k.push_back(
            NumberKey("field_of_view", &Settings::fieldOfView, Settings::kMinFieldOfView, Settings::kMaxFieldOfView));
        k.push_back({"play_style",
                     [](Reading& r, const std::string& key, const std::string& value, Settings& s) {
                         if (value == PlayStyleName(PlayStyle::Classic))
                             s.playStyle = PlayStyle::Classic;
                         else if (value == PlayStyleName(PlayStyle::Comfort))
                             s.playStyle = PlayStyle::Comfort;
                         else
                             r.problem(key, "'" + value + "' is neither classic nor comfort; default kept");
                     },
                     [](const Settings& s) { return std::string(PlayStyleName(s.playStyle)); }});
        // A comfort and the view distance are, without a line, what the play style chooses: a
        // Classic player's file names none he left as Classic has it.
        for (int c = 0; c < kComfortCount; ++c) {
            const ComfortOption option = static_cast<ComfortOption>(c);
            k.push_back({std::string("comfort_") + ComfortName(option),
                         [c](Reading& r, const std::string& key, const std::string& value, Settings&) {
                             bool on = false;
                             if (r.flag(key, value, on)) r.comforts[static_cast<size_t>(c)] = on;
                         },
                         [=](const Settings& s) { return flagText(s.comfort(option)); }, -1,
                         [=](const Settings& s) { return flagText(StyleChoice(s.playStyle, option)); }});
        }
        k.push_back({"view_distance",
                     [](Reading& r, const std::string& key, const std::string& value, Settings&) {
                         int chunks = 0;
                         if (value == "all")
                             r.viewDistance = Settings::kWholeWorld;
                         else if (r.number(key, value, chunks, Settings::kMinViewDistance, Settings::kMaxViewDistance))
                             r.viewDistance = chunks;
                     },
                     [](const Settings& s) { return ViewDistanceText(s.viewDistance); }, -1,
                     [](const Settings& s) { return ViewDistanceText(StyleViewDistance(s.playStyle)); }});
        k.push_back(NumberKey("volume_master", &Settings::masterVolume, 0, 100));
        k.push_back(NumberKey("volume_music", &Settings::musicVolume, 0, 100));
        k.push_back(NumberKey("volume_effects", &Settings::effectsVolume, 0, 100));
        k.push_back(FlagKey("fullscreen", &Settings::fullscreen));
        k.push_back(FlagKey("pause_on_focus_loss", &Settings::pauseOnFocusLoss));
        k.push_back({"player_name",
                     [](Reading& r, const std::string& key, const std::string& value, Settings& s) {
                         if (net::isValidName(value))
                             s.playerName = value;
                         else
                             r.problem(key, "'" + value + "' is not 1 to 16 letters, digits or signs; none kept");
                     },
                     [](const Settings& s) { return s.playerName; }});
        for (int a = 0; a < kGameActionCount; ++a) {
            const GameAction action = static_cast<GameAction>(a);
            k.push_back({std::string("key_") + ActionName(action),
                         [action](Reading& r, const std::string& key, const std::string& value, Settings& s) {
                             if (const std::optional<InputBinding> b = ParseBinding(value))
                                 s.binding(action) = *b;
                             else
                                 r.problem(key, "'" + value + "' names no key or button; default kept");
                         },
                         [action](const Settings& s) { return FormatBinding(s.binding(action)); }, a});
        }
        return k;
    }();
    return keys;
}

// The key a line sets, or "" for a comment, a blank line or a line that is no `key = value`.
std::string KeyOfLine(const std::string& raw) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return "";
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return "";
    const std::string key = Trim(line.substr(0, equals));
    return IsKeyName(key) ? key : "";
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

ParsedSettings ParseSettings(const std::string& text, const ScancodesOf& scancodesOf) {
    ParsedSettings parsed;
    Settings& s = parsed.settings;
    Reading reading{parsed, 0, {}, {}};
    std::set<std::string> seen;
    std::array<int, kGameActionCount> bindingLines{};
    if (text.size() > kMaxFileBytes) {
        parsed.problems.push_back("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes; defaults used");
        parsed.whole = false;
        return parsed;
    }
    parsed.lines = SplitLines(text);
    for (const std::string& raw : parsed.lines) {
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
        // The version is read for a future migration: this version reads every earlier one as it
        // is. A key the game does not know (a newer version's) is the file's, kept as it stands.
        for (const SettingKey& setting : SettingKeys()) {
            if (setting.key != key) continue;
            setting.read(reading, key, value, s);
            if (setting.action >= 0) bindingLines[static_cast<size_t>(setting.action)] = reading.line;
        }
    }
    s.viewDistance = reading.viewDistance.value_or(StyleViewDistance(s.playStyle));
    for (int c = 0; c < kComfortCount; ++c) {
        const ComfortOption option = static_cast<ComfortOption>(c);
        s.comfort(option) = reading.comforts[static_cast<size_t>(c)].value_or(StyleChoice(s.playStyle, option));
    }
    for (std::string& problem : SettleFileBindings(s, bindingLines, scancodesOf))
        parsed.problems.push_back(std::move(problem));
    return parsed;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string RewriteSettings(const std::vector<std::string>& lines, const Settings& before, const Settings& after) {
    // A setting needs its line looked at when its value changed, or when what it is without a line
    // did (the play style changed): a value the style no longer gives by itself needs a line.
    const auto touched = [&](const SettingKey& setting) {
        return setting.write(before) != setting.write(after) ||
               setting.withoutLine(before) != setting.withoutLine(after);
    };
    bool any = false;
    for (const SettingKey& setting : SettingKeys()) any |= touched(setting);
    if (!any) return JoinLines(lines);
    std::vector<std::optional<std::string>> out(lines.begin(), lines.end());
    if (out.empty()) {
        out.emplace_back("# Vorrel settings. Only what differs from the defaults is written here.");
        out.emplace_back("version = " + std::to_string(kSettingsVersion));
    }
    for (const SettingKey& setting : SettingKeys()) {
        if (!touched(setting)) continue;
        const std::string now = setting.write(after);
        std::vector<size_t> at;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] && KeyOfLine(*out[i]) == setting.key) at.push_back(i);
        const bool needsLine = now != setting.withoutLine(after);
        const std::optional<std::string> line = needsLine ? std::optional<std::string>(setting.key + " = " + now)
                                                          : std::nullopt;
        if (setting.write(before) == now) {
            // The value stands; only a missing line it now needs is added.
            if (at.empty() && line) out.push_back(line);
            continue;
        }
        for (size_t i = 0; i + 1 < at.size(); ++i) out[at[i]].reset();
        if (!at.empty())
            out[at.back()] = line;
        else if (line)
            out.push_back(line);
    }
    std::vector<std::string> kept;
    for (std::optional<std::string>& line : out)
        if (line) kept.push_back(std::move(*line));
    return JoinLines(kept);
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/vorrel/settings.conf";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/vorrel/settings.conf";
    return "";
}

Result<ParsedSettings> ReadSettingsFile(const std::string& path, const ScancodesOf& scancodesOf) {
    // Non-blocking: a FIFO put in the file's place must not hang start-up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ParsedSettings{};
        return Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(path + " is not a plain file");
    }
    std::string text;
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxFileBytes)
        text.append(buffer, static_cast<size_t>(got));
    const int readError = got < 0 ? errno : 0;
    close(fd);
    if (readError != 0) return Fail("cannot read " + path + ": " + std::strerror(readError));
    return ParseSettings(text, scancodesOf);
}

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once every symbolic link on its end is followed (a link to a link, a
// link relative to its own folder); the path itself when it is no link, or a loop goes on too long.
std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t got = readlink(at.c_str(), target.data(), target.size());
        if (got < 0 || static_cast<size_t>(got) >= target.size()) return at;
        target.resize(static_cast<size_t>(got));
        at = target[0] == '/' ? target : FolderOf(at) + "/" + target;
    }
    return path;
}

// The permissions a new file gets from the process: 0644 as the umask leaves it.
mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 0644 & ~mask;
}

}  // namespace

Status WriteFileAtomically(const std::string& path, const std::string& text, WriteStep stopAfter) {
    // Through a link to where it leads: the link stays, its target gets the text.
    const std::string target = FollowLinks(path);
    const std::string folder = FolderOf(target);
    // Make the folders on the way (~/.config may not exist on a fresh account).
    for (size_t at = 1; at != std::string::npos && at <= folder.size(); at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
            return Fail("cannot make " + step + ": " + std::strerror(errno));
    }
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail("cannot make " + folder + ": " + std::strerror(errno));

    // A name of its own: two games writing at once never share a temporary.
    const size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Fail("cannot write beside " + target + ": " + std::strerror(errno));
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        close(fd);
        unlink(temporary.c_str());
        return Fail("cannot replace " + target + ": not a plain file");
    }
    fchmod(fd, exists ? (existing.st_mode & 07777) : NewFileMode());
    const auto failWith = [&](const std::string& what, int error) {
        close(fd);
        unlink(temporary.c_str());
        return Status(Fail(what + ": " + std::strerror(error)));
    };
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith("cannot write " + temporary, errno);
        }
        written += static_cast<size_t>(n);
    }
    if (stopAfter == WriteStep::TemporaryWritten) return close(fd) == 0 ? Status{} : Fail("stopped");
    if (fsync(fd) != 0) return failWith("cannot write " + temporary, errno);
    close(fd);
    if (stopAfter == WriteStep::TemporarySynced) return {};
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Fail("cannot replace " + target + ": " + std::strerror(error));
    }
    if (stopAfter == WriteStep::Renamed) return {};
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}
