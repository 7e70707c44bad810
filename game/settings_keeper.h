#pragma once
// SettingsKeeper: the run's settings, read once at start-up and written back when they change.
// Contract:
//  - load(path) reads settings.conf (game/settings_file.h) and never fails: what it could not use
//    stays at its default, and each problem comes back as one line (the file's own troubles and
//    each bad line), for the log and for one notice. An empty path (no folder could be named)
//    reads and writes nothing.
//  - saveIfChanged() writes the file atomically when the settings differ from what was last read
//    or written, keeping the lines of settings this version does not know; otherwise it touches
//    nothing. A write that fails is answered false with the reason and tried again on the next
//    change.
#include <string>
#include <vector>

#include "ui/settings.h"

class SettingsKeeper {
public:
    std::vector<std::string> load(std::string path);
    bool saveIfChanged(std::string& error);

    Settings& settings() { return settings_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    Settings settings_;
    Settings saved_;  // what the file holds as far as this run knows
    std::vector<std::string> keptLines_;
};
