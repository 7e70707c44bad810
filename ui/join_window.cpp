/*
 * Draws the window in which a player picks a name, finds a world and joins it. Each frame draw()
 * polls the network browser, takes one copy of the join's status and shows either the name step or
 * the worlds with that status. A join is only started here, through multiplayer_; its progress,
 * password question, failure or success come back in later frames as the status. The Answer tells
 * the caller of a changed name and, once per attempt, that the world is ready.
 */
#include "ui/join_window.h"

#include <imgui.h>

#include <cstdio>

#include "net/text_rules.h"
#include "ui/gui_probe.h"
#include "ui/menu_window.h"
#include "ui/settings.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse;
const ImVec4 kRed(1.0f, 0.3f, 0.3f, 1.0f);
const char* const kNameRule = "A name is 1 to 16 letters, digits or signs (no accents), with no space at either end";

void red(GuiProbe* probe, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
    ProbeItem(probe, ("message: " + text).c_str());
}

template <size_t N>
void fill(std::array<char, N>& buffer, const std::string& text) {
    // Cuts what does not fit and always ends with a zero: a buffer of 17 takes at most 16 bytes of
    // text.
    std::snprintf(buffer.data(), N, "%s", text.c_str());
}

// The stages in which an attempt is under way. Failed is not among them, so the Join buttons work
// again after a failure.
bool joining(const JoinStatus& status) {
    return status.stage == JoinStatus::Stage::Connecting || status.stage == JoinStatus::Stage::Password ||
           status.stage == JoinStatus::Stage::Loading;
}
}  // namespace

void JoinWindow::open(double nowSeconds) {
    open_ = true;
    joinedTold_ = false;
    changingName_ = false;
    message_.clear();
    std::string error;
    browser_ = net::LanBrowser::open(discovery_, nowSeconds, error);
    // Without a browser the window still opens and a typed address can still be joined, so uses of
    // browser_ must allow for null.
    if (!browser_) message_ = "Cannot look for worlds on the network: " + error;
}

void JoinWindow::close() {
    // Only an attempt still under way is cancelled; one that has reached Ready is left alone, so
    // closing the window does not end it.
    if (joining(multiplayer_.joinStatus())) multiplayer_.cancelJoin();
    browser_.reset();
    open_ = false;
}

void JoinWindow::showMessage(std::string text, double nowSeconds) {
    // Must come first, because open() clears message_. If open() left an error of its own, that
    // one stays and the given text is dropped.
    open(nowSeconds);
    if (message_.empty()) message_ = std::move(text);
}

// Starts an attempt under the player's name as it stands in settings; draw() offers this only once
// a name is set. A bad address leaves a message and starts nothing.
void JoinWindow::join(const std::string& address, const Settings& settings) {
    const Result<net::HostPort> parsed = net::parseHostPort(address);
    if (!parsed.ok()) {
        message_ = "Cannot join: " + parsed.message();
        return;
    }
    const net::HostPort& server = parsed.value();
    message_.clear();
    // A new attempt must be able to report Ready again, even if an earlier one already did.
    joinedTold_ = false;
    multiplayer_.join(JoinRequest{server, settings.playerName});
}

void JoinWindow::drawNameStep(Settings& settings, Answer& answer) {
    ImGui::TextWrapped("Choose the name the other players will see:");
    ImGui::SetNextItemWidth(200.0f);
    const bool entered = ImGui::InputText("Name", name_.data(), name_.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    ProbeItem(probe_, "Name");
    ImGui::SameLine();
    // The button is asked first so that it is laid out in every frame; with `entered` first,
    // pressing Enter would skip drawing it.
    if (ProbeButton(probe_, "OK") || entered) {
        if (!net::isValidName(name_.data())) {
            message_ = kNameRule;
        } else {
            message_.clear();
            changingName_ = false;
            // Confirming the same name closes the step without reporting a change.
            if (settings.playerName != name_.data()) {
                settings.playerName = name_.data();
                answer.settingsChanged = true;
            }
        }
    }
}

void JoinWindow::drawWorlds(const Settings& settings, bool busy) {
    ImGui::TextUnformatted("Worlds on your network:");
    ImGui::BeginChild("##lan", ImVec2(0.0f, 120.0f), true);
    if (!browser_ || browser_->worlds().empty()) ImGui::TextDisabled("Looking for worlds...");
    if (browser_) {
        int index = 0;
        for (const net::LanWorld& world : browser_->worlds()) {
            const net::LanAnnouncement& a = world.announcement;
            ImGui::PushID(index++);
            // What the network says is shown, never trusted: the decoder let through valid text only.
            const std::string players = std::to_string(a.players) + "/" + std::to_string(a.maxPlayers);
            const std::string line = a.worldName + " (" + a.hostName + ", " + players +
                                     (a.password ? ", password" : "") + ")";
            if (world.playable()) {
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(line.c_str());
                ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 40.0f);
                // Only "Join" is shown; the part after ## keeps the button's id and its probe
                // label distinct for each address.
                const std::string label = "Join##" + world.joinAddress();
                // join() is called while the list is being walked, so it must not reset or reopen
                // browser_.
                if (ProbeButton(probe_, label.c_str(), ImVec2(40.0f, 0.0f), busy)) join(world.joinAddress(), settings);
            } else {
                ImGui::TextDisabled("%s", line.c_str());
                ImGui::TextDisabled("  %s", net::versionMismatchText(a.version, net::thisBuildVersion()).c_str());
                ProbeItem(probe_, ("other version " + world.joinAddress()).c_str(), true);
            }
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::SetNextItemWidth(260.0f);
    const bool entered = ImGui::InputText("##address", address_.data(), address_.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ProbeItem(probe_, "Address");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("HOST or HOST:PORT (port %u unless given)", net::kDefaultPort);
    ImGui::SameLine();
    // Enter has to check busy itself, since the greyed button only stops clicks. The button comes
    // first here too, so it is always drawn.
    if ((ProbeButton(probe_, "Join", ImVec2(0.0f, 0.0f), busy) || (entered && !busy))) join(address_.data(), settings);
}

void JoinWindow::drawStatus(const JoinStatus& status) {
    using Stage = JoinStatus::Stage;
    switch (status.stage) {
    case Stage::Connecting:
        ImGui::ProgressBar(0.0f, ImVec2(-1.0f, 0.0f), "Connecting");
        ProbeItem(probe_, "progress Connecting");
        break;
    case Stage::Loading: {
        char caption[64];
        // The percentage is cut, not rounded: 0.5 shows 50% and 0.999 shows 99%, so 100% appears
        // only when the fraction is full. A long message is cut to fit the caption.
        std::snprintf(caption, sizeof caption, "%s %d%%", status.message.c_str(),
                      static_cast<int>(status.fraction * 100.0f));
        ImGui::ProgressBar(status.fraction, ImVec2(-1.0f, 0.0f), caption);
        ProbeItem(probe_, (std::string("progress ") + caption).c_str());
        break;
    }
    case Stage::Password: {
        if (!status.message.empty()) red(probe_, status.message);
        ImGui::TextUnformatted("This world asks for a password:");
        ImGui::SetNextItemWidth(200.0f);
        const bool entered = ImGui::InputText("##password", password_.data(), password_.size(),
                                              ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
        ProbeItem(probe_, "Password");
        ImGui::SameLine();
        // An empty password is not sent: OK or Enter on an empty field leaves the question
        // standing.
        if ((ProbeButton(probe_, "OK##password") || entered) && password_[0] != '\0') {
            multiplayer_.answerPassword(password_.data());
            password_.fill('\0');  // kept no longer than needed
        }
        break;
    }
    case Stage::Failed: red(probe_, status.message); break;
    default: break;
    }
}

JoinWindow::Answer JoinWindow::draw(Settings& settings, double nowSeconds) {
    Answer answer;
    if (!open_) return answer;
    if (browser_) browser_->poll(nowSeconds);
    // A copy, so the whole frame is drawn from one state even if a button in it starts or cancels
    // a join; the change shows in the next frame.
    const JoinStatus status = multiplayer_.joinStatus();
    const bool busy = joining(status);
    PlaceMenuWindow();
    ImGui::Begin("Join World", nullptr, kFixedWindow);
    if (settings.playerName.empty() || changingName_) {
        drawNameStep(settings, answer);
    } else {
        ImGui::AlignTextToFramePadding();
        ImGui::Text("Playing as %s", settings.playerName.c_str());
        ImGui::SameLine();
        // Disabled during an attempt, which was started with the name as it was.
        if (ProbeButton(probe_, "Change", ImVec2(0.0f, 0.0f), busy)) {
            changingName_ = true;
            fill(name_, settings.playerName);
        }
        drawWorlds(settings, busy);
        drawStatus(status);
    }
    if (!message_.empty()) red(probe_, message_);
    if (busy) {
        if (ProbeButton(probe_, "Cancel")) multiplayer_.cancelJoin();
        ImGui::SameLine();
    }
    // close() drops the browser, so this comes after the list is drawn. End() must still follow,
    // as the window was begun.
    if (ProbeButton(probe_, "Back")) close();
    ImGui::End();
    // Ready may last for many frames; joinedTold_ lets only the first of them report it, until
    // open() or join() clears the flag.
    if (status.stage == JoinStatus::Stage::Ready && !joinedTold_) {
        joinedTold_ = true;
        answer.joined = true;
    }
    return answer;
}
