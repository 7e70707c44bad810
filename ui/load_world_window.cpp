/*
 * Draws the list of saved worlds from a snapshot and carries out what the player picks. open()
 * calls refresh(), which reads the worlds and what their permissions allow into two lists matched
 * by index; draw() walks both each frame without reading the folder again. Rename and Delete act
 * on the disk at once and then refresh the snapshot, while Load only hands the world's folder back
 * for the caller to open. The rename and delete marks are indexes into the snapshot, so each
 * refresh clears them.
 */
#include "ui/load_world_window.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/imgui_bridge.h"
#include "ui/menu_window.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse;
const ImVec4 kRed(1.0f, 0.3f, 0.3f, 1.0f);

// Zero or a negative time counts as never played; other times are shown in the computer's local
// time.
std::string PlayedAt(int64_t seconds) {
    if (seconds <= 0) return "never played";
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    std::strftime(text, sizeof text, "played %Y-%m-%d %H:%M", &local);
    return text;
}
}  // namespace

std::string DescribeWorld(const WorldInfo& info) {
    static const char* kTypes[] = {"Flat", "Default", "Island"};
    // The range check keeps an unexpected type from indexing past the table: type 3 reads
    // "Unknown".
    const char* type = info.type >= 0 && info.type <= 2 ? kTypes[info.type] : "Unknown";
    return std::string(type) + ", seed " + std::to_string(info.seed) + ", " + std::to_string(info.size) + " x " +
           std::to_string(info.size) + " chunks";
}

WorldChanges WorldChangesFor(const std::string& folder) {
    const auto writable = [](const std::string& path) { return access(path.c_str(), W_OK) == 0; };
    const size_t slash = folder.find_last_of('/');
    // "worlds/a" has the parent "worlds"; a bare "a" lies in the current folder, ".".
    const std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash);
    const std::string database = folder + "/world.db";
    const bool folderWritable = writable(folder);
    WorldChanges changes;
    struct stat st {};
    // lstat() looks at the link itself. access() follows links, so for a link `folderWritable`
    // speaks of the folder it points to.
    const bool link = lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // A missing world.db does not stand in the way of a rename; one that exists must be writable.
    changes.rename = !link && folderWritable && (access(database.c_str(), F_OK) != 0 || writable(database));
    // Removing an entry needs write access to the folder that holds it. A real folder must be
    // writable too, since its contents go first, but a link's target does not matter.
    changes.remove = (link || folderWritable) && writable(parent);
    // The order matters: a link never allows a rename, so it must be caught before the "Read-only
    // files" case. A link that cannot be removed falls into the case where neither works.
    if (link && changes.remove)
        changes.why = "A link: Delete removes the link alone";
    else if (!changes.rename && !changes.remove)
        changes.why = "Read-only folder: cannot be renamed or deleted";
    else if (!changes.rename)
        changes.why = "Read-only files: cannot be renamed";
    else if (!changes.remove)
        changes.why = "Read-only worlds folder: cannot be deleted";
    return changes;
}

void LoadWorldWindow::open() {
    open_ = true;
    refresh();
}

void LoadWorldWindow::refresh() {
    worlds_ = ListWorlds(folder_);
    changes_.clear();
    // Filled in the order of worlds_, because draw() pairs the two lists by index.
    for (const WorldEntry& w : worlds_) changes_.push_back(WorldChangesFor(w.folder));
    renaming_ = -1;
    confirmingDelete_ = -1;
}

std::string LoadWorldWindow::draw(bool loading, float fraction, const std::string& caption, std::string& message) {
    std::string chosen;
    PlaceMenuWindow();
    ImGui::Begin("Load World", nullptr, kFixedWindow);
    if (worlds_.empty()) ImGui::TextUnformatted("No saved worlds yet.");
    // The negative height leaves 60 pixels under the list for what is drawn after it.
    ImGui::BeginChild("##worlds", ImVec2(0.0f, -60.0f), true);
    // Everything starts as not offered, so a row that is asking for a name or a confirmation
    // reports no buttons. A button drawn greyed during a load still counts as offered.
    offered_.assign(worlds_.size(), Offered{});
    for (int i = 0; i < static_cast<int>(worlds_.size()); ++i) {
        const WorldEntry& w = worlds_[static_cast<size_t>(i)];
        const WorldChanges& changes = changes_[static_cast<size_t>(i)];
        Offered& offer = offered_[static_cast<size_t>(i)];
        // The rows repeat the same button labels; the index gives each row its own ImGui IDs.
        ImGui::PushID(i);
        NativeImGuiWantGlyphs(w.info.name);
        ImGui::TextUnformatted(w.info.name.c_str());
        if (w.problem.empty()) {
            ImGui::TextDisabled("%s", DescribeWorld(w.info).c_str());
            ImGui::TextDisabled("%s, %s", PlayedAt(w.info.lastPlayed).c_str(), DescribeBytes(w.bytesOnDisk).c_str());
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, kRed);
            ImGui::TextWrapped("%s", w.problem.c_str());
            ImGui::PopStyleColor();
        }
        ImGui::BeginDisabled(loading);
        if (renaming_ == i) {
            NativeImGuiWantGlyphs(nameText_);  // what is typed, as it is typed
            ImGui::SetNextItemWidth(200.0f);
            const bool entered = ImGui::InputText("##name", nameText_, sizeof nameText_,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
            ImGui::SameLine();
            if (ImGui::Button("OK") || entered) {
                // `w` refers into the list that refresh() replaces, so it must not be read after
                // that call; the same holds for Delete below.
                const StoreResult r = RenameWorld(w.folder, nameText_);
                message = r.ok() ? "" : r.message();
                refresh();
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel")) renaming_ = -1;
        } else if (confirmingDelete_ == i) {
            ImGui::TextUnformatted("Delete this world for good?");
            ImGui::SameLine();
            if (ImGui::Button("Delete")) {
                const StoreResult r = DeleteWorld(w.folder);
                message = r.ok() ? "" : r.message();
                refresh();
            }
            ImGui::SameLine();
            if (ImGui::Button("Keep")) confirmingDelete_ = -1;
        } else {
            // Only what can work: a read-only world is listed with why it has no Rename or Delete.
            bool first = true;
            // Any of the buttons may be missing, so whichever comes first starts the row and the
            // later ones join its line.
            const auto nextButton = [&first] {
                if (!first) ImGui::SameLine();
                first = false;
            };
            if (w.problem.empty()) {
                nextButton();
                offer.load = true;
                if (ImGui::Button("Load")) {
                    message.clear();
                    chosen = w.folder;
                }
            }
            if (changes.rename) {
                nextButton();
                offer.rename = true;
                if (ImGui::Button("Rename")) {
                    renaming_ = i;
                    // Clearing the other mark keeps one question open at a time across the whole
                    // list.
                    confirmingDelete_ = -1;
                    // Starts the field with the present name, cut to the buffer if it is longer
                    // and always terminated.
                    std::snprintf(nameText_, sizeof nameText_, "%s", w.info.name.c_str());
                }
            }
            if (changes.remove) {
                nextButton();
                offer.remove = true;
                if (ImGui::Button("Delete...")) {
                    confirmingDelete_ = i;
                    renaming_ = -1;
                }
            }
            if (!changes.why.empty()) {
                if (!first) ImGui::SameLine();
                ImGui::AlignTextToFramePadding();
                // TextDisabled() does not wrap, so its colour is borrowed for wrapped text.
                ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
                ImGui::TextWrapped("%s", changes.why.c_str());
                ImGui::PopStyleColor();
            }
        }
        ImGui::EndDisabled();
        ImGui::Separator();
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (loading) ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), caption.c_str());
    if (!message.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", message.c_str());
        ImGui::PopStyleColor();
    }
    // Outside the disabled rows, so it works during a load; the caller sees isOpen() turn false
    // and cancels.
    if (ImGui::Button("Back")) open_ = false;
    ImGui::End();
    return chosen;
}
