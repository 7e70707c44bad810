#include "ui/settings_window.h"

#include <imgui.h>

namespace {
constexpr float kLargestViewDistanceOnSlider = 64.0f;

bool checkbox(const char* label, bool& value) { return ImGui::Checkbox(label, &value); }
}  // namespace

bool DrawSettingsWindow(Settings& settings, bool* open) {
    const Settings before = settings;
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(460.0f, 0.0f), ImGuiCond_Appearing);
    if (!ImGui::Begin("Settings", open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        return false;
    }
    ImGui::PushItemWidth(240.0f);
    ImGui::TextUnformatted("Mouse");
    ImGui::SliderFloat("Sensitivity", &settings.mouseSensitivity, Settings::kMinSensitivity,
                       Settings::kMaxSensitivity, "%.2f", ImGuiSliderFlags_AlwaysClamp);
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
    if (ImGui::Button("Reset to defaults")) settings = Settings{};
    if (open != nullptr) {
        ImGui::SameLine();
        if (ImGui::Button("Close")) *open = false;
    }
    ImGui::End();
    settings.Clamp();
    return !(settings == before);
}
