/*
 * Draws the hosting controls of the pause window and the form that starts hosting. drawInPause()
 * picks its content by the Multiplayer's role, and its "Open to friends" button refills the form's
 * text buffers and sets the flag that shows it. While that flag is set, drawHostWindow() draws the
 * form, checks the typed text when "Start hosting" is pressed and hands it to startHosting(). The
 * buffers and the last refusal are members because the interface is drawn anew each frame and they
 * must outlive it.
 */
#include "ui/pause_sharing.h"

#include <imgui.h>

#include <cstdio>

#include "net/join_key.h"
#include "net/text_rules.h"
#include "ui/gui_probe.h"
#include "ui/settings.h"
#include "ui/typed_integer.h"

namespace {
const ImVec4 kRed(1.0f, 0.3f, 0.3f, 1.0f);

// Sets only the cursor, so it must come right before the item it centres: in a window 300 wide, an
// item 200 wide starts at 50.
void centreNext(float width) { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - width) / 2.0f); }
}  // namespace

// Each opening starts afresh, so an earlier refusal, name or password does not come back. The port
// needs at most 5 digits and the terminator, which fits the 8 bytes.
void PauseSharing::openHostWindow() {
    hostWindow_ = true;
    message_.clear();
    std::snprintf(port_.data(), port_.size(), "%u", static_cast<unsigned>(net::kDefaultPort));
    std::snprintf(maxPlayers_.data(), maxPlayers_.size(), "%d", net::kDefaultMaxPlayers);
    password_.fill('\0');
    name_.fill('\0');
}

void PauseSharing::drawInPause(float buttonWidth) {
    const Multiplayer::Role role = multiplayer_.role();
    if (role == Multiplayer::Role::Alone) {
        centreNext(buttonWidth);
        if (ProbeButton(probe_, "Open to friends", ImVec2(buttonWidth, 30.0f))) openHostWindow();
        return;
    }
    if (role != Multiplayer::Role::Hosting) return;
    ImGui::Separator();
    const std::string hosting = "Hosting on " + multiplayer_.hostAddress();
    ImGui::TextWrapped("%s", hosting.c_str());
    ProbeItem(probe_, hosting.c_str());
    if (multiplayer_.othersConnected()) {
        ImGui::TextWrapped("The world does not pause while anyone is connected");
        ProbeItem(probe_, "Does not pause");
    }
    int shown = 0;
    for (const SharedPlayer& player : multiplayer_.players()) {
        if (player.self) continue;
        // Every row's button is labelled "Kick", and Dear ImGui tells items apart by label and ID
        // stack, so the player's id keeps the buttons distinct.
        ImGui::PushID(static_cast<int>(player.id));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(net::cleanText(player.name, net::kMaxNameBytes).c_str());
        // The 50 is the button's width, which puts its right edge at the content's edge: content
        // ending at 300 starts it at 250.
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 50.0f);
        const std::string label = "Kick " + player.name;
        if (ImGui::Button("Kick", ImVec2(50.0f, 0.0f))) multiplayer_.kick(player.id, "Kicked by the host");
        ProbeItem(probe_, label.c_str());
        ImGui::PopID();
        ++shown;
    }
    if (shown == 0) ImGui::TextDisabled("Nobody has joined yet");
    centreNext(buttonWidth);
    if (ProbeButton(probe_, "Stop hosting", ImVec2(buttonWidth, 30.0f))) multiplayer_.stopHosting();
}

bool PauseSharing::drawHostWindow(Settings& settings) {
    if (!hostWindow_) return false;
    bool changed = false;
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(340.0f, 0.0f), ImGuiCond_Appearing);
    bool open = true;
    if (!ImGui::Begin("Open to friends", &open,
                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize)) {
        // Dear ImGui wants End() even when Begin() answers false. This path skips the check of
        // `open` at the bottom, so a close is taken over here.
        ImGui::End();
        hostWindow_ = open;
        return false;
    }
    const bool asksName = settings.playerName.empty();
    ImGui::PushItemWidth(160.0f);
    if (asksName) {
        ImGui::InputText("Your name", name_.data(), name_.size());
        ProbeItem(probe_, "Your name");
    }
    // The decimal filter still lets signs and points through, and the field can be left empty, so
    // the text is parsed and range-checked when the button is pressed.
    ImGui::InputText("Port", port_.data(), port_.size(), ImGuiInputTextFlags_CharsDecimal);
    ProbeItem(probe_, "Port");
    ImGui::InputText("Password (optional)", password_.data(), password_.size(), ImGuiInputTextFlags_Password);
    ProbeItem(probe_, "Password");
    ImGui::InputText("Most players", maxPlayers_.data(), maxPlayers_.size(), ImGuiInputTextFlags_CharsDecimal);
    ProbeItem(probe_, "Most players");
    ImGui::PopItemWidth();
    if (ProbeButton(probe_, "Start hosting", ImVec2(160.0f, 30.0f))) {
        const std::optional<int64_t> port = readTypedInteger(port_.data());
        const std::optional<int64_t> most = readTypedInteger(maxPlayers_.data());
        const std::string name = asksName ? std::string(name_.data()) : settings.playerName;
        // Counts bytes up to the terminator, not letters: an accented letter in UTF-8 takes two or
        // more.
        const size_t passwordBytes = std::char_traits<char>::length(password_.data());
        // The first failed check gives the message, and the later ones are not reached. `!port`
        // has to stand before `*port`, since an empty optional must not be read. The upper bound
        // also keeps the cast to uint16_t below exact: 65536 would wrap to 0.
        if (!port || *port < 1 || *port > 65535) {
            message_ = "The port must be a whole number from 1 to 65535";
        } else if (!most || *most < 2 || *most > net::kMaxPlayersLimit) {
            message_ = "The most players must be a whole number from 2 to " + std::to_string(net::kMaxPlayersLimit);
        } else if (!net::isValidName(name)) {
            message_ = "A name is 1 to 16 letters, digits or signs (no accents), with no space at either end";
        } else if (passwordBytes > net::kMaxPasswordBytes) {
            message_ = "The password is too long";
        } else {
            HostOptions options;
            options.port = static_cast<uint16_t>(*port);
            options.password = password_.data();
            options.maxPlayers = static_cast<int>(*most);
            options.hostName = name;
            std::string error;
            if (multiplayer_.startHosting(options, error)) {
                if (asksName) {
                    settings.playerName = name;
                    changed = true;
                }
                hostWindow_ = false;
                message_.clear();
                password_.fill('\0');
            } else {
                // startHosting() may refuse without giving words, and a general sentence then
                // stands in, so a refusal is never silent.
                message_ = error.empty() ? "The world could not be opened to others" : error;
            }
        }
    }
    // Drawn after the button is handled, so a refusal shows in the same frame. It stays until a
    // later attempt replaces it, or a success or a new opening clears it.
    if (!message_.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", message_.c_str());
        ImGui::PopStyleColor();
        ProbeItem(probe_, ("message: " + message_).c_str());
    }
    ImGui::End();
    // Begin() sets `open` to false when the title bar's close button is clicked. The typed
    // password is wiped as it is after a success.
    if (!open) {
        hostWindow_ = false;
        password_.fill('\0');
    }
    return changed;
}
