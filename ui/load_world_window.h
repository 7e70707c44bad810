#pragma once
// The main menu's "Load World" window: the saved worlds, newest first, each with Load, Rename and
// Delete, and Back to the menu.
// Contract:
//  - open() reads the worlds folder anew; the window lists every world with its name, type, seed,
//    size, when it was last played and its size on disk. A world that cannot be opened shows the
//    reason in red and has no Load button.
//  - Rename asks for the new name in place; Delete asks for confirmation first. Both act at once
//    through save/world_folder.h (a world in use by another game is refused, with the reason).
//    They are offered only where they can work: a world whose folder or world.db cannot be written
//    (a read-only folder) has no Rename, one in a worlds folder that cannot be written no Delete,
//    and the window says why in their place (WorldChanges).
//  - draw() answers the folder of the world whose Load was pressed this frame, else "". While a
//    load runs (`loading`) every button but Back is disabled and a progress bar shows `fraction`
//    with `caption`. Back closes the window; the caller cancels a running load.
//  - `message` is shown in red under the list until the next action (the caller sets it when a
//    load fails).
#include <string>
#include <vector>

#include "save/world_folder.h"

// Whether the world in `folder` can be renamed (its folder and its world.db can be written) and
// deleted (its folder and the worlds folder holding it can be written), as the files' permissions
// and the file system stand now; `why` says in words what cannot be done and why, empty when both can.
// A folder that is a link is renamed nowhere through it (deleting it removes the link alone).
struct WorldChanges {
    bool rename = true, remove = true;
    std::string why;
};
WorldChanges WorldChangesFor(const std::string& folder);

class LoadWorldWindow {
public:
    explicit LoadWorldWindow(std::string worldsFolder) : folder_(std::move(worldsFolder)) {}

    void open();
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    std::string draw(bool loading, float fraction, const std::string& caption, std::string& message);

    const std::vector<WorldEntry>& worlds() const { return worlds_; }
    // The buttons the last draw() offered for each listed world, in the list's order.
    struct Offered {
        bool load = false, rename = false, remove = false;
    };
    const std::vector<Offered>& offered() const { return offered_; }

private:
    void refresh();

    std::string folder_;
    bool open_ = false;
    std::vector<WorldEntry> worlds_;
    std::vector<WorldChanges> changes_;  // what each listed world's files allow
    std::vector<Offered> offered_;
    int renaming_ = -1;
    int confirmingDelete_ = -1;
    char nameText_[kNameTextBytes] = {};
};

// "Default, seed 0, 16 x 16 chunks": a world's kind as the list shows it.
std::string DescribeWorld(const WorldInfo& info);
