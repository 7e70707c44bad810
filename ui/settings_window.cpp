#include "ui/settings_window.h"

#include <imgui.h>

#include <string>

#include "engine/imgui_bridge.h"
#include "engine/input.h"
#include "ui/key_bindings.h"

namespace {
constexpr float kLargestViewDistanceOnSlider = 64.0f;
constexpr float kWindowWidth = 460.0f;

bool checkbox(const char* label, bool& value) { return ImGui::Checkbox(label, &value); }

// The first press since the wait began goes to the waiting action.
void takeWaitingPress(Settings& settings, SettingsWindowState& state) {
    int count = 0;
    const InputPress* presses = Win32_Presses::framePresses(count);
    if (state.waiting == GameAction::Count || count == 0) return;
    const GameAction action = state.waiting;
    // The wait ends with one press whatever comes of it, so after a refusal the player has to
    // click the row again.
    state.waiting = GameAction::Count;
    const RebindOutcome outcome = Rebind(settings, action, presses[0]);
    const std::string name = ActionName(action);
    switch (outcome.kind) {
    case RebindOutcome::Kind::Cancelled: state.message = "Rebinding " + name + " cancelled"; break;
    case RebindOutcome::Kind::Refused:
        state.message = PressName(presses[0]) + " is fixed: it " + outcome.fixedUse + "; " + name + " kept";
        break;
    case RebindOutcome::Kind::Bound:
        // The binding is read back from the settings after Rebind, so the message names what is
        // stored now.
        state.message = name + ": " + BindingName(settings.binding(action), action);
        if (outcome.unbound != GameAction::Count)
            state.message += std::string("; it was ") + ActionName(outcome.unbound) + "'s key, " +
                             ActionName(outcome.unbound) + " is now unbound";
        break;
    }
}

// The first rows: the play style, and under it each comfort, so that a player can mix.
void playStyleRows(Settings& settings) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Play style:");
    ImGui::SameLine();
    if (ImGui::RadioButton("Classic", settings.playStyle == PlayStyle::Classic))
        ChoosePlayStyle(settings, PlayStyle::Classic);
    ImGui::SameLine();
    if (ImGui::RadioButton("Comfort", settings.playStyle == PlayStyle::Comfort))
        ChoosePlayStyle(settings, PlayStyle::Comfort);
    // Checkboxes a little flatter than the window's other rows, and their rows closer, so that it
    // still stands whole in a 720-pixel window at every setting.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 0.0f));
    if (!ImGui::BeginTable("comforts", 4)) {
        ImGui::PopStyleVar(2);
        return;
    }
    for (int i = 0; i < kComfortCount; ++i) {
        const ComfortOption option = static_cast<ComfortOption>(i);
        if (!ComfortOffered(option)) continue;
        ImGui::TableNextColumn();
        checkbox(ComfortLabel(option), settings.comfort(option));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ComfortDescription(option));
    }
    ImGui::EndTable();
    ImGui::PopStyleVar(2);
}

constexpr float kKeyRowSpacing = 2.0f;

void keyRows(Settings& settings, SettingsWindowState& state) {
    ImGui::TextUnformatted("Keys (Escape cancels a change)");
    // The rows a little closer than the window's other items, so that the window holds them all
    // at 720 pixels high with the play style's rows above them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kKeyRowSpacing));
    for (int i = 0; i < kGameActionCount; ++i) {
        const GameAction action = static_cast<GameAction>(i);
        const InputBinding& binding = settings.binding(action);
        ImGui::PushID(i);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(ActionName(action));
        ImGui::SameLine(120.0f);
        const bool waiting = state.waiting == action;
        const std::string label = waiting ? "press a key or button..." : BindingName(binding, action);
        NativeImGuiWantGlyphs(label);  // the layout's name of the key, in its own script
        if (ImGui::Button(label.c_str(), ImVec2(220.0f, 0.0f)) && !waiting) state.waiting = action;
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    // One line is kept for the outcome even before there is one, so the window never has to grow.
    ImGui::TextUnformatted(state.message.empty() ? " " : state.message.c_str());
}
}  // namespace

bool DrawSettingsWindow(Settings& settings, SettingsWindowState& state) {
    const Settings before = settings;
    if (!state.open) return false;
    takeWaitingPress(settings, state);
    bool* open = &state.open;
    // Every frame: centred, 460 wide and as high as its content (a height of 0 fits it, to the
    // content of the frame before), so a row that comes or goes with a setting never hides the
    // buttons behind a scroll bar; opaque, so the pause window does not show through.
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWindowWidth, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(1.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove;
    if (!ImGui::Begin("Settings", open, kFlags)) {
        ImGui::End();
        return !(settings == before);
    }
    playStyleRows(settings);

    ImGui::Separator();
    ImGui::PushItemWidth(240.0f);
    ImGui::TextUnformatted("Mouse");
    ImGui::SliderFloat("Sensitivity", &settings.mouseSensitivity, Settings::kMinSensitivity, Settings::kMaxSensitivity,
                       "%.2f", ImGuiSliderFlags_AlwaysClamp);
    checkbox("Invert vertical look", settings.invertMouse);

    ImGui::Separator();
    ImGui::TextUnformatted("View");
    ImGui::SliderFloat("Field of view", &settings.fieldOfView, Settings::kMinFieldOfView, Settings::kMaxFieldOfView,
                       "%.0f degrees", ImGuiSliderFlags_AlwaysClamp);
    bool wholeWorld = settings.viewDistance == Settings::kWholeWorld;
    if (checkbox("Draw the whole world", wholeWorld))
        settings.viewDistance = wholeWorld ? Settings::kWholeWorld : static_cast<int>(kLargestViewDistanceOnSlider / 4);
    if (!wholeWorld) {
        // Ctrl+click types a number beyond the slider's end, up to the setting's own limit.
        int chunks = settings.viewDistance;
        if (ImGui::SliderInt("View distance (chunks)", &chunks, Settings::kMinViewDistance,
                             static_cast<int>(kLargestViewDistanceOnSlider)))
            settings.viewDistance = chunks;
    }
    checkbox("Fullscreen (F11)", settings.fullscreen);
    checkbox("Pause when the window loses focus", settings.pauseOnFocusLoss);

    ImGui::Separator();
    ImGui::TextUnformatted("Volume");
    ImGui::SliderInt("Master", &settings.masterVolume, 0, 100, "%d", ImGuiSliderFlags_AlwaysClamp);
    ImGui::SliderInt("Music", &settings.musicVolume, 0, 100, "%d", ImGuiSliderFlags_AlwaysClamp);
    ImGui::SliderInt("Effects", &settings.effectsVolume, 0, 100, "%d", ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopItemWidth();

    ImGui::Separator();
    keyRows(settings, state);

    ImGui::Separator();
    if (ImGui::Button("Reset to defaults")) {
        settings = Settings{};
        state.waiting = GameAction::Count;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) *open = false;
    ImGui::End();
    if (!state.open) {
        state.waiting = GameAction::Count;
        state.message.clear();
    }
    settings.Clamp();
    return !(settings == before);
}
