#pragma once
// settings.conf: reading, writing and where it lives.
// Contract:
//  - The file is plain text: `key = value` lines, `#` comments, blank lines, and a `version`
//    line. Only settings that differ from their defaults are written; lines this version does not
//    know (a newer game's settings) are kept as they were and written back.
//  - Reading never fails: a number out of range is clamped; a player name that breaks the name
//    rule (net/text_rules.h) is left out; a number that is not finite, a value
//    that does not parse, a binding naming no key, a line that is no `key = value`, a line over
//    kMaxLineBytes or a file over kMaxFileBytes leave the setting at its default. Each problem is
//    one line in `problems`, for the log and for one notice.
//  - Writing is atomic: a temporary file beside the real one, written, synced, renamed over it,
//    then the folder synced. A crash at any step leaves the old file or the new one, never a part.
//  - Path: $XDG_CONFIG_HOME/vorrel/settings.conf, or ~/.config/vorrel/settings.conf when the
//    variable is unset, empty or not an absolute path (the XDG rules).
#include <string>
#include <vector>

#include "ui/settings.h"

struct ParsedSettings {
    Settings settings;
    std::vector<std::string> keptLines;  // unknown settings, verbatim, in file order
    std::vector<std::string> problems;   // "line 4: field_of_view: nan is not a number; default kept"
};

constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kSettingsVersion = 1;

ParsedSettings ParseSettings(const std::string& text);
std::string SerializeSettings(const Settings& settings, const std::vector<std::string>& keptLines);

// Empty when no folder can be named (no HOME either).
std::string SettingsPath(const char* xdgConfigHome, const char* home);

struct SettingsFileResult {
    bool ok = true;
    std::string message;  // why not, in words: "settings.conf is a folder", "permission denied"
};

// A missing file is no problem: the defaults are the settings. Anything else that cannot be read
// (a folder, a FIFO, no permission) is reported and the defaults stand.
SettingsFileResult ReadSettingsFile(const std::string& path, ParsedSettings& parsed);

// Steps of the atomic write, so that a test can stop it between any two as a crash would.
enum class WriteStep { None, TemporaryWritten, TemporarySynced, Renamed, Done };
SettingsFileResult WriteFileAtomically(const std::string& path, const std::string& text,
                                       WriteStep stopAfter = WriteStep::Done);
