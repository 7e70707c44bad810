/*
 * Loads settings into a working copy and a second copy of what the file holds, and writes back
 * when the two differ. load() must run first, since it sets the path, both copies and the lines
 * that a later rewrite starts from.
 */
#include "game/settings_keeper.h"

#include <utility>

#include "engine/keymap.h"
#include "game/settings_file.h"

std::vector<std::string> SettingsKeeper::load(std::string path) {
    path_ = std::move(path);
    std::vector<std::string> problems;
    if (path_.empty()) return {"no folder for settings.conf (neither XDG_CONFIG_HOME nor HOME is set); defaults used"};
    Result<ParsedSettings> read = ReadSettingsFile(path_, scancodesOfVirtualKey);
    if (!read.ok()) problems.push_back(read.message() + "; defaults used");
    ParsedSettings parsed = std::move(read).valueOr(ParsedSettings{});
    for (std::string& problem : parsed.problems) problems.push_back(path_ + ": " + std::move(problem));
    settings_ = parsed.settings;
    saved_ = settings_;
    lines_ = std::move(parsed.lines);
    whole_ = parsed.whole;
    return problems;
}

Status SettingsKeeper::saveIfChanged() {
    if (path_.empty() || settings_ == saved_) return {};
    if (!whole_) return Fail(path_ + " is too large to rewrite");
    const std::string text = RewriteSettings(lines_, saved_, settings_);
    Status written = WriteFileAtomically(path_, text);
    if (!written.ok()) return written;
    // Reached only after a good write: a failure leaves both the saved copy and the lines as they
    // were, so the next call sees the same difference and tries again.
    saved_ = settings_;
    lines_ = ParseSettings(text).lines;
    return {};
}
