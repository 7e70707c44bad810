/*
 * Holds the run's settings beside a copy of what the file last held, and writes only when the two
 * differ. load has to come first: it sets the path and the unknown lines that saveIfChanged writes
 * with.
 */
#include "game/settings_keeper.h"

#include <utility>

#include "game/settings_file.h"

std::vector<std::string> SettingsKeeper::load(std::string path) {
    path_ = std::move(path);
    std::vector<std::string> problems;
    if (path_.empty()) return {"no folder for settings.conf (neither XDG_CONFIG_HOME nor HOME is set); defaults used"};
    ParsedSettings parsed;
    const SettingsFileResult read = ReadSettingsFile(path_, parsed);
    if (!read.ok) problems.push_back(read.message + "; defaults used");
    for (std::string& problem : parsed.problems) problems.push_back(path_ + ": " + std::move(problem));
    settings_ = parsed.settings;
    saved_ = settings_;
    keptLines_ = std::move(parsed.keptLines);
    return problems;
}

bool SettingsKeeper::saveIfChanged(std::string& error) {
    if (path_.empty() || settings_ == saved_) return true;
    const SettingsFileResult written = WriteFileAtomically(path_, SerializeSettings(settings_, keptLines_));
    if (!written.ok) {
        error = written.message;
        return false;
    }
    // Moved only after a successful write, so a failed one leaves the two different and the next
    // call tries again.
    saved_ = settings_;
    return true;
}
