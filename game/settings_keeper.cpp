#include "game/settings_keeper.h"

#include <utility>

#include "engine/keymap.h"
#include "game/settings_file.h"

std::vector<std::string> SettingsKeeper::load(std::string path) {
    path_ = std::move(path);
    std::vector<std::string> problems;
    if (path_.empty()) return {"no folder for settings.conf (neither XDG_CONFIG_HOME nor HOME is set); defaults used"};
    ParsedSettings parsed;
    const SettingsFileResult read = ReadSettingsFile(path_, parsed, scancodesOfVirtualKey);
    if (!read.ok) problems.push_back(read.message + "; defaults used");
    for (std::string& problem : parsed.problems) problems.push_back(path_ + ": " + std::move(problem));
    settings_ = parsed.settings;
    saved_ = settings_;
    lines_ = std::move(parsed.lines);
    whole_ = parsed.whole;
    return problems;
}

bool SettingsKeeper::saveIfChanged(std::string& error) {
    if (path_.empty() || settings_ == saved_) return true;
    if (!whole_) {
        error = path_ + " is too large to rewrite";
        return false;
    }
    const std::string text = RewriteSettings(lines_, saved_, settings_);
    const SettingsFileResult written = WriteFileAtomically(path_, text);
    if (!written.ok) {
        error = written.message;
        return false;
    }
    saved_ = settings_;
    lines_ = ParseSettings(text).lines;
    return true;
}
