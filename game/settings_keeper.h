#pragma once
// SettingsKeeper: the run's settings, read once at start-up and written back when they change.
// Contract:
//  - load(path) reads settings.conf (game/settings_file.h) and never fails: what it could not use
//    stays at its default, and each problem comes back as one line (the file's own troubles and
//    each bad line), for the log and for one notice. An empty path (no folder could be named)
//    reads and writes nothing.
//  - The file's key bindings follow the settings window's rule (no key acts twice, the later
//    line loses), with the keys the keyboard has (engine/keymap.h).
//  - saveIfChanged() writes the file atomically when the settings differ from what was last read
//    or written, changing only the lines of the settings that changed and keeping every other line
//    as it stood (game/settings_file.h); otherwise it touches nothing. A write that fails is
//    answered with the reason in words and tried again on the next change. A file too large to read
//    is never rewritten.
#include <string>
#include <vector>

#include "engine/result.h"
#include "ui/settings.h"

class SettingsKeeper {
public:
    std::vector<std::string> load(std::string path);
    Status saveIfChanged();

    Settings& settings() { return settings_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    Settings settings_;
    Settings saved_;                  // what the file holds as far as this run knows
    std::vector<std::string> lines_;  // the file's lines, as last read or written
    bool whole_ = true;
};
