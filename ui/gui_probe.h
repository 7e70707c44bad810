#pragma once
// GuiProbe: where the windows laid out their buttons and fields in the last GUI frame, by label,
// so that tests can check a layout and press what a player would press. A window given no probe
// records nothing and lays out exactly as without one.
#include <imgui.h>

#include <string>
#include <vector>

struct GuiProbe {
    struct Item {
        std::string label;
        ImVec2 min, max;
        bool disabled = false;
        ImVec2 centre() const { return ImVec2((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f); }
    };
    std::vector<Item> items;

    // The last item recorded under `label` in this frame; null when none was.
    const Item* find(const std::string& label) const {
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            if (item->label == label) return &*item;
        return nullptr;
    }
    void clear() { items.clear(); }
};

// Records the item just laid out under `label`.
inline void ProbeItem(GuiProbe* probe, const char* label, bool disabled = false) {
    if (probe != nullptr)
        probe->items.push_back(GuiProbe::Item{label, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), disabled});
}

// A button, greyed and inert while `disabled`.
inline bool ProbeButton(GuiProbe* probe, const char* label, const ImVec2& size = ImVec2(0.0f, 0.0f),
                        bool disabled = false) {
    if (disabled) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button(label, size);
    if (disabled) ImGui::EndDisabled();
    ProbeItem(probe, label, disabled);
    return pressed && !disabled;
}
