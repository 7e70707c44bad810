#pragma once
// settings.conf: reading, writing and where it lives.
// Contract:
//  - The file is plain text: `key = value` lines, `#` comments, blank lines, and a `version`
//    line. The settings are one table (SettingKeys in settings_file.cpp: each key with how its
//    value is read and written, and what it is without a line), so a new setting is one more row.
//  - Reading never fails: a number out of range is clamped; a player name that breaks the name
//    rule (net/text_rules.h) is left out; a number that is not finite, a value
//    that does not parse, a binding naming no key, a line that is no `key = value`, a line over
//    kMaxLineBytes or a file over kMaxFileBytes leave the setting at its default. Key bindings
//    follow the settings window's rule (ui/key_bindings.h, SettleFileBindings): no key acts
//    twice, the later line loses. Each problem is one line in `problems`, for the log and for
//    one notice.
//  - Writing changes only the lines of the settings that changed (RewriteSettings): every other
//    line, comments, lines the game does not know or cannot read, blank lines, stays as it stood,
//    in place. Only settings that differ from their defaults have a line.
//  - Writing is atomic: a temporary file of a unique name (mkstemp) beside the file, written,
//    synced, renamed over it, then the folder synced; two games writing at once never trip over
//    each other's temporary. A crash at any step leaves the old file or the new one, never a
//    part. A settings.conf that is a symbolic link is written through: the link stays, its target
//    (followed to the end, the temporary file beside it) gets the new text. The file keeps its
//    permissions.
//  - Path: $XDG_CONFIG_HOME/vorrel/settings.conf, or ~/.config/vorrel/settings.conf when the
//    variable is unset, empty or not an absolute path (the XDG rules).
#include <string>
#include <vector>

#include "engine/result.h"
#include "ui/key_bindings.h"
#include "ui/settings.h"

struct ParsedSettings {
    Settings settings;
    std::vector<std::string> lines;     // the file's lines as they stood, without their line ends
    std::vector<std::string> problems;  // "line 4: field_of_view: nan is not a number; default kept"
    bool whole = true;                  // false for a file too large to read: it is never rewritten
};

constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kSettingsVersion = 1;

// `scancodesOf` names the physical keys of a built-in key, for the binding rule; without it a
// binding by scancode is never found to clash with a built-in key.
ParsedSettings ParseSettings(const std::string& text, const ScancodesOf& scancodesOf = {});
// The file's text after the settings went from `before` (what its lines hold) to `after`: each
// setting that changed has its last line rewritten where it stood (earlier lines that set it
// too go), gets a new line at the end, or loses its lines when it is back at its default (for a
// comfort or the view distance: the play style's choice). One that did not change but whose
// default moved with the play style gets a line when it has none.
// A file that had no lines starts with a comment and the version line. Nothing changed: the
// lines as they are.
std::string RewriteSettings(const std::vector<std::string>& lines, const Settings& before, const Settings& after);
// The text as the file holds it: the lines, each ended.
std::string JoinLines(const std::vector<std::string>& lines);

// Empty when no folder can be named (no HOME either).
std::string SettingsPath(const char* xdgConfigHome, const char* home);

// A missing file is no problem: the defaults are the settings. Anything else that cannot be read
// (a folder, a FIFO, no permission) is a failure in words ("cannot read ...: Permission denied",
// "... is not a plain file"), and the caller keeps the defaults.
Result<ParsedSettings> ReadSettingsFile(const std::string& path, const ScancodesOf& scancodesOf = {});

// Steps of the atomic write, so that a test can stop it between any two as a crash would.
enum class WriteStep { None, TemporaryWritten, TemporarySynced, Renamed, Done };
// Fails in words: "cannot make ...", "cannot write ...", "cannot replace ...: not a plain file".
Status WriteFileAtomically(const std::string& path, const std::string& text, WriteStep stopAfter = WriteStep::Done);
