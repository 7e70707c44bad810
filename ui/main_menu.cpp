#include "ui/main_menu.h"

#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "content/vorrel_content.h"
#include "engine/available_memory.h"
#include "engine/imgui_bridge.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "engine/virtual_keys.h"
#include "engine/view_camera.h"
#include "ui/gui_probe.h"
#include "ui/menu_window.h"
#include "ui/notice.h"
#include "ui/settings.h"
#include "ui/settings_window.h"
#include "ui/typed_integer.h"
#include "world/block.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "world/world_size_rule.h"

namespace {
constexpr float kItemWidth = 150.0f;
const ImVec2 kButtonSize(kItemWidth, 30.0f);
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse;

struct WorldTypeEntry {
    const char* label;
    const char* tooltip;
};
constexpr WorldTypeEntry kWorldTypes[] = {
    {"Flat", "Flat world with trees. Nothing else."},
    {"Default", "Default world generation"},
    {"Island",
     "Experimental world generation reminiscent of air islands\nThe current version may experience instability."},
};

void centreNextItem() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kItemWidth) / 2.0f); }

// A whole-number field laid out as ImGui::InputInt lays out a field with steps (the text, "-",
// "+", the label), but keeping the text as typed: InputInt wraps a number beyond 32 bits into
// another value. `value` follows the text whenever it reads as a 32-bit number.
void integerField(const char* label, char (&text)[32], int32_t& value, int32_t step, int32_t fastStep) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttonSize = ImGui::GetFrameHeight();
    ImGui::BeginGroup();  // so that the caller's IsItemHovered() covers the whole field
    ImGui::PushID(label);
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::CalcItemWidth() - (buttonSize + style.ItemInnerSpacing.x) * 2.0f));
    if (ImGui::InputText("", text, sizeof text, ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll)) {
        const std::optional<int64_t> typed = readTypedInteger(text);
        if (typed && fitsInt32(*typed)) value = static_cast<int32_t>(*typed);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.y, style.FramePadding.y));
    ImGui::PushButtonRepeat(true);
    const int32_t amount = ImGui::GetIO().KeyCtrl ? fastStep : step;
    int32_t delta = 0;
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    if (ImGui::Button("-", ImVec2(buttonSize, buttonSize))) delta = -amount;
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    if (ImGui::Button("+", ImVec2(buttonSize, buttonSize))) delta = amount;
    ImGui::PopButtonRepeat();
    ImGui::PopStyleVar();
    if (delta != 0) {
        value = stepTypedInteger(readTypedInteger(text).value_or(value), delta);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    }
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    ImGui::TextUnformatted(label);
    ImGui::PopID();
    ImGui::EndGroup();
}
}  // namespace

Result<std::unique_ptr<World>> CreateGameWorld(int32_t seed, int32_t size, int32_t type, uint64_t availableBytes) {
    GameWorldCreation creation;
    const Status started = creation.Start(seed, size, type, availableBytes);
    if (!started.ok()) return started.failure();
    creation.Wait();
    std::string refusal;
    if (creation.Update(refusal) != GameWorldCreation::State::Created) return Fail(std::move(refusal));
    return creation.TakeCreated().world;
}

namespace {
// The fields' texts as a seed and a size, or false with the reason one of them is refused.
bool readCreateFields(std::string_view seedText, std::string_view sizeText, uint64_t availableBytes, int32_t& seed,
                      int32_t& size, std::string& refusal) {
    refusal = worldSizeTextRefusal(sizeText, availableBytes);
    if (refusal.empty()) refusal = seedRefusal(seedText);
    if (!refusal.empty()) return false;
    // Both read as 32-bit numbers now.
    seed = static_cast<int32_t>(*readTypedInteger(seedText));
    size = static_cast<int32_t>(*readTypedInteger(sizeText));
    return true;
}
}  // namespace

Result<std::unique_ptr<World>> CreateGameWorldFromFields(std::string_view seedText, std::string_view sizeText,
                                                         int32_t type, uint64_t availableBytes) {
    int32_t seed = 0, size = 0;
    std::string refusal;
    if (!readCreateFields(seedText, sizeText, availableBytes, seed, size, refusal)) return Fail(std::move(refusal));
    return CreateGameWorld(seed, size, type, availableBytes);
}

CMainMenu::CMainMenu(std::chrono::milliseconds shortestCreation) : CMainMenu(ownFields_, shortestCreation) {}

CMainMenu::CMainMenu(CreateDialogFields& fields, std::chrono::milliseconds shortestCreation)
    : fields_(fields), creation(0, shortestCreation) {
    menuWorldSeed = 13738;
    menuWorld = std::make_unique<World>(6);
    // Its chunks' generators take world seed 0 (the game's seed before any world is created), so
    // the background stays the same whatever game this run has played.
    menuWorld->GenerateTestWorld(CHUNK_DEFAULT, static_cast<unsigned int>(menuWorldSeed), 0);
    menuWorld->AddBlockAt(vec3(-25.0f, 38.0f, 8.0f), FURNACE);

    // Work on the engine's context with the engine's allocators, so memory crossing the engine
    // boundary is freed by the allocator that made it.
    ImGuiMemAllocFunc allocFunc = nullptr;
    ImGuiMemFreeFunc freeFunc = nullptr;
    void* userData = nullptr;
    NativeImGuiGetAllocators(&allocFunc, &freeFunc, &userData);
    ImGui::SetAllocatorFunctions(allocFunc, freeFunc, userData);
    ImGui::SetCurrentContext(NativeImGuiGetContext());
}

CMainMenu::~CMainMenu() = default;

void CMainMenu::AttachMultiplayer(Multiplayer* multiplayer, net::LanBrowser::Options discovery) {
    joinWindow_ = multiplayer != nullptr ? std::make_unique<JoinWindow>(*multiplayer, std::move(discovery)) : nullptr;
    if (joinWindow_) joinWindow_->setProbe(probe_);
}

void CMainMenu::ShowJoinMessage(const std::string& text) {
    if (joinWindow_ != nullptr && settings_ != nullptr) joinWindow_->showMessage(text, clock_());
}

void CMainMenu::SetProbe(GuiProbe* probe) {
    probe_ = probe;
    if (joinWindow_) joinWindow_->setProbe(probe);
}

void CMainMenu::TerminateWorld() {
    creation.Cancel();
    loadingStore.reset();
    loadingChunks.reset();
    menuWorld.reset();
    background.forget();
    if (joinWindow_) joinWindow_->close();
}

void CMainMenu::finishCreation(int* gameState) {
    std::string& refusal = loadingStore ? loadMessage : fields_.refusal;
    switch (creation.Update(refusal)) {
    case GameWorldCreation::State::Created:
        loadedStore = std::move(loadingStore);
        loadedChunks = std::move(loadingChunks);
        *gameState = 1;
        break;
    case GameWorldCreation::State::Failed:
        loadingStore.reset();
        loadingChunks.reset();
        break;
    default: break;
    }
}

void CMainMenu::renderLoadWindow() {
    const bool loading = loadingStore != nullptr && creation.Running();
    std::string caption;
    if (loading) {
        char text[32];
        std::snprintf(text, sizeof text, "%s %d%%", CreationStageLabel(creation.Stage()),
                      static_cast<int>(creation.Fraction() * 100.0f));
        caption = text;
    }
    const std::string chosen = loadWindow.draw(loading, creation.Fraction(), caption, loadMessage);
    if (!loadWindow.isOpen()) {
        // Back while loading: stop, and let the world's folder go.
        if (loadingStore) creation.Cancel();
        loadingStore.reset();
        loadingChunks.reset();
        return;
    }
    if (chosen.empty() || creation.Running()) return;
    OpenedStore opened = WorldStore::Open(chosen);
    std::unique_ptr<WorldStore> store = std::move(opened).valueOr(nullptr);
    WorldInfo info;
    if (!store || !store->ReadInfo(info)) {
        loadMessage = opened.ok() ? "damaged: the world's description is missing" : opened.message();
        return;
    }
    const uint64_t available = availableMemory().value_or(UINT64_MAX);
    // The saved chunks are read on a creating thread and laid over before meshing; the store is
    // the creation's alone until it has finished or been cancelled.
    auto readChunks = [store = store.get(), chunks = &loadingChunks, count = info.size * info.size] {
        *chunks = ReadSavedChunks(*store, count, 1);  // beside generation, which has every core
        return SavedChunksOverlay(*chunks);
    };
    const Status started = creation.Start(static_cast<int32_t>(info.seed), info.size, info.type, available, readChunks);
    loadMessage = started.message();
    if (started.ok()) loadingStore = std::move(store);
}

void CMainMenu::closeWindowOnEscape() {
    int count = 0;
    const InputPress* presses = Win32_Presses::framePresses(count);
    bool escape = false;
    for (int i = 0; i < count; ++i)
        escape = escape || (!presses[i].mouse && presses[i].virtualKey == VirtualKey::kEscape);
    if (!escape) return;
    if (settings_ != nullptr && settingsWindow_->open) {
        // While it waits for a key, Escape cancels the change and the window stays.
        if (!settingsWindow_->waitingForKey()) settingsWindow_->open = false;
    } else if (creationOpen) {
        creationOpen = false;
        creation.Cancel();
    } else if (loadWindow.isOpen()) {
        loadWindow.close();
        if (loadingStore) creation.Cancel();
        loadingStore.reset();
        loadingChunks.reset();
    } else if (joinWindow_ != nullptr && joinWindow_->isOpen()) {
        joinWindow_->close();
    }
}

void CMainMenu::Render(int* gameState, float skyFactor) {
    bool& world_creation_menu = creationOpen;
    int32_t& current_world_type = worldType;
    closeWindowOnEscape();

    // Background: a fixed camera over the menu world.
    GLNative::clearDepthBufffer();
    // The camera never moves and the world never changes, so the picture changes only with the
    // daylight (and the window's size, which the copy checks): drawn once, then put back.
    if (menuWorld && drawer_ != nullptr && !background.restore(std::bit_cast<uint32_t>(skyFactor))) {
        menuWorld->DebugShow(ViewCamera::lookingAt(vec3(0.0f, 53.0f, 0.0f), vec3(-5.0f, 52.0f, 5.0f),
                                                   Trygonometry::radians(90.0f), 1.7777778f, 0.1f, 1000.0f, skyFactor),
                             *drawer_);
        background.keep(std::bit_cast<uint32_t>(skyFactor));
    }

    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();

    // Each window places itself right before it begins: the settings window and the notices may
    // come first in a frame.
    const bool joinOpen = joinWindow_ != nullptr && joinWindow_->isOpen();
    if (!world_creation_menu && !loadWindow.isOpen() && !joinOpen) {
        PlaceMenuWindow();
        ImGui::Begin("Vorrel Menu", nullptr, kFixedWindow);
        centreNextItem();
        ImGui::Text("I know, it looks bad :D");
        centreNextItem();
        if (ProbeButton(probe_, "Play", kButtonSize)) {
            world_creation_menu = true;
            comfortRules = settings_ != nullptr && settings_->playStyle == PlayStyle::Comfort;
        }
        centreNextItem();
        if (ProbeButton(probe_, "Exit", kButtonSize)) std::exit(0);
        centreNextItem();
        if (ProbeButton(probe_, "Load World", kButtonSize)) {
            loadMessage.clear();
            loadWindow.open();
        }
        if (settings_ != nullptr) {
            centreNextItem();
            if (ProbeButton(probe_, "Settings", kButtonSize)) settingsWindow_->open = true;
        }
        // Playing together, when the game offers it (and a name can be kept): below the rest.
        if (joinWindow_ != nullptr && settings_ != nullptr) {
            centreNextItem();
            if (ProbeButton(probe_, "Join World", kButtonSize)) joinWindow_->open(clock_());
        }
        ImGui::End();
    } else if (loadWindow.isOpen()) {
        renderLoadWindow();
    } else if (joinOpen) {
        const JoinWindow::Answer answer = joinWindow_->draw(*settings_, clock_());
        if (answer.settingsChanged && settingsChanged_) settingsChanged_();
        if (answer.joined) joined_ = true;
    }
    if (settings_ != nullptr && DrawSettingsWindow(*settings_, *settingsWindow_) && settingsChanged_)
        settingsChanged_();
    if (notices_ != nullptr) DrawNotices(*notices_);

    if (world_creation_menu) {
        PlaceMenuWindow();
        ImGui::Begin("Create New World", &world_creation_menu, kFixedWindow);
        ImGui::Text("Whooaaa new world?");
        integerField("Seed", fields_.seedText, fields_.seed_value, 1, 100);
        integerField("World size (XZ)", fields_.sizeText, fields_.world_size, 1, 100);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("!! If the world is too big, the game WILL unstable !!");

        if (ImGui::BeginCombo("World Type", kWorldTypes[current_world_type].label, 0)) {
            for (int32_t i = 0; i < 3; ++i) {
                const bool selected = current_world_type == i;
                if (ImGui::Selectable(kWorldTypes[i].label, selected)) current_world_type = i;
                if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kWorldTypes[i].tooltip);
                if (selected) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }

        ImGui::BeginDisabled(creation.Running());
        if (ImGui::Button("Create", kButtonSize)) {
            // Measured now, with the menu world and everything else already in memory.
            const uint64_t available = availableMemory().value_or(UINT64_MAX);
            int32_t seed = 0, size = 0;
            createdRules = comfortRules ? WorldRules::Comfort(creativeRule) : WorldRules{};
            createdRules.creative = creativeRule;
            if (readCreateFields(fields_.seedText, fields_.sizeText, available, seed, size, fields_.refusal))
                fields_.refusal = creation.Start(seed, size, current_world_type, available).message();
        }
        // The world's rules, beside Create under the fields: nothing of the dialog moves for them.
        ImGui::SameLine();
        ImGui::Checkbox("Comfort rules", &comfortRules);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "The world's edge is a wall, its bottom layer holds, and R and the start put you on "
                "the ground");
        ImGui::SameLine();
        ImGui::Checkbox("Creative", &creativeRule);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Double-tap jump to fly, take any block from the inventory, breaking drops nothing");
        ImGui::EndDisabled();
        if (creation.Running() && !loadingStore) {
            char caption[32];
            const float fraction = creation.Fraction();
            std::snprintf(caption, sizeof caption, "%s %d%%", CreationStageLabel(creation.Stage()),
                          static_cast<int>(fraction * 100.0f));
            ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), caption);
        }
        if (!fields_.refusal.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.3f, 0.3f, 1.0f));
            ImGui::TextWrapped("%s", fields_.refusal.c_str());
            ImGui::PopStyleColor();
        }
        ImGui::End();
        // Closed with the title bar's button while creating: stop and keep the old game world.
        if (!world_creation_menu) creation.Cancel();
    }
    finishCreation(gameState);

    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
}
