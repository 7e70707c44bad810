/*
 * Gathers and draws the help shown over the inventory screen. InventoryHelpOf reads the game's
 * parts once into an InventoryHelp, using HoveredItem for the slot under the pointer and
 * RecipesInOrder for the list; DrawInventoryHelp then draws from that copy without touching the
 * inventory or the furnaces. Positions stay in the 1280 x 720 drawing space until onScreen() or
 * the scales turn them into display pixels, so new drawing code must convert them exactly once.
 */
#include "ui/inventory_help.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "content/vorrel_content.h"
#include "inventory/furnace.h"
#include "inventory/item_names.h"
#include "inventory/slot_hit.h"
#include "ui/settings.h"
#include "ui/user_interface.h"

namespace {
// The space the game's own screen is laid out in. On a 1920 x 1080 display both scales are 1.5, so
// the recipe list at (866, 408) lands at (1299, 612).
constexpr float kDrawingWidth = 1280.0f, kDrawingHeight = 720.0f;
// The list stands right of the crafting result (which ends at x 851.5), clear of the rows below.
const vec2 kRecipesAt(866.0f, 408.0f);
constexpr float kPatternIcon = 16.0f, kResultIcon = 24.0f;
constexpr int kRecipeColumns = 2;
// NoInputs lets clicks pass through to the slots underneath, and AlwaysAutoResize shrinks each
// window to its text or bar.
constexpr ImGuiWindowFlags kOverlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                      ImGuiWindowFlags_NoMove;

float scaleX() { return ImGui::GetIO().DisplaySize.x / kDrawingWidth; }
float scaleY() { return ImGui::GetIO().DisplaySize.y / kDrawingHeight; }
ImVec2 onScreen(vec2 p) { return ImVec2(p.x * scaleX(), p.y * scaleY()); }

bool iconsLoaded() { return VorrelContent::sideTextures != nullptr; }

// An item's icon, `side` drawing units square, named when hovered; an empty cell is a dark square.
void icon(int id, float side) {
    // One scale serves both sides, so an icon stays square on a display of another shape: at 1280
    // x 1080 a 16 unit icon is 24 by 24 pixels.
    const ImVec2 size(side * scaleY(), side * scaleY());
    // A negative id is an empty cell. Any other id is used as an index into sideTextures
    // unchecked, so it must be a real item's.
    if (id < 0 || !iconsLoaded()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(0, 0, 0, 90));
        // Drawing into the draw list does not move the layout on; the Dummy takes up the room an
        // image would have.
        ImGui::Dummy(size);
        return;
    }
    const unsigned texture = VorrelContent::sideTextures[id].id();
    ImGui::Image((ImTextureID)(intptr_t)texture, size);  // NOLINT: the cast both Dear ImGui versions take
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ItemName(id));
}

void recipeEntry(const CraftRecipe& recipe) {
    // The group makes the two rows of cells one item, so that SameLine puts the arrow beside the
    // whole pattern and not beside its last cell.
    ImGui::BeginGroup();
    const float gap = 1.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(gap, gap));
    // Rows: top (cells 0 and 2), bottom (cells 1 and 3).
    for (int row = 0; row < 2; ++row) {
        icon(recipe.pattern[row], kPatternIcon);
        ImGui::SameLine();
        icon(recipe.pattern[2 + row], kPatternIcon);
    }
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("->");
    ImGui::SameLine();
    icon(recipe.resultId, kResultIcon);
    ImGui::SameLine();
    ImGui::Text("x%d", static_cast<int>(recipe.resultCount));
}

void drawRecipes(const InventoryHelp& help) {
    ImGui::SetNextWindowPos(onScreen(kRecipesAt), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.75f);
    // kOverlay is not used here because its NoInputs would keep icon() from seeing the pointer,
    // and the names of the ingredients would never show.
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("Recipes", nullptr, kFlags);
    if (ImGui::BeginTable("recipes", kRecipeColumns)) {
        for (size_t i = 0; i < help.recipeList.size(); ++i) {
            // Fills the table from left to right: with two columns, recipes 0 and 1 share the
            // first row and recipe 2 starts the second.
            ImGui::TableNextColumn();
            // What cannot be made yet is shown dimmed, after what can.
            const bool makeable = static_cast<int>(i) < help.makeable;
            if (!makeable) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.45f);
            ImGui::PushID(static_cast<int>(i));
            recipeEntry(help.recipeList[i]);
            ImGui::PopID();
            if (!makeable) ImGui::PopStyleVar();
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

// A line of text with its anchor (pivot 0..1 of its box) at a point of the drawing space.
void label(const char* id, const char* text, vec2 at, ImVec2 pivot) {
    // The pivot says which point of the box lies at `at`: (1, 0.5) is the middle of its right
    // edge, so the text ends there however long it is; (0, 0.5) makes it start there.
    ImGui::SetNextWindowPos(onScreen(at), ImGuiCond_Always, pivot);
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2.0f, 0.0f));
    ImGui::Begin(id, nullptr, kOverlay);
    ImGui::TextUnformatted(text);
    ImGui::End();
    ImGui::PopStyleVar();
}

void bar(const char* id, float fraction, vec2 at, vec2 size, ImU32 colour) {
    ImGui::SetNextWindowPos(onScreen(at), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.0f);
    // Without padding and border the bar's corner falls exactly on `at`. The two style values and
    // two colours pushed here must match the counts popped at the end.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(20, 20, 20, 200));
    ImGui::Begin(id, nullptr, kOverlay);
    ImGui::ProgressBar(fraction, ImVec2(size.x * scaleX(), size.y * scaleY()), "");
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
}

void drawFurnace(const FurnaceHelp& f, int index) {
    // Dear ImGui tells windows apart by name, and a second Begin with the same name adds to the
    // first window. The index keeps the labels and bars of several open furnaces apart.
    const std::string n = std::to_string(index);
    const float cell = SlotHit::CELL_SIZE;
    label(("##ore" + n).c_str(), "Ore", f.inputCell + vec2(-4.0f, cell / 2.0f), ImVec2(1.0f, 0.5f));
    label(("##fuel" + n).c_str(), "Fuel", f.fuelCell + vec2(-4.0f, cell / 2.0f), ImVec2(1.0f, 0.5f));
    label(("##ingot" + n).c_str(), "Ingot", f.outputCell + vec2(cell + 4.0f, cell / 2.0f), ImVec2(0.0f, 0.5f));
    // Smelting runs from the ore's column towards the ingot; the fuel left lies under the fuel.
    const float from = f.inputCell.x + cell + 5.0f, to = f.outputCell.x - 5.0f;
    bar(("##smelt" + n).c_str(), f.smelt, vec2(from, f.outputCell.y + cell / 2.0f - 4.0f), vec2(to - from, 8.0f),
        IM_COL32(240, 200, 60, 255));
    bar(("##burn" + n).c_str(), f.fuelLeft, f.fuelCell + vec2(0.0f, cell + 3.0f), vec2(cell, 6.0f),
        IM_COL32(235, 90, 30, 255));
}
}  // namespace

// Tests the slots group by group and returns the id of the first one hit, whatever it holds, so an
// empty slot gives the id stored in it. The Creative row and the furnaces are tested only while
// they are shown, or hidden slots would answer.
int HoveredItem(vec2 pointer, const UserInventory& inventory, UserInterface& ui, FurnaceHandler& furnaces) {
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        if (SlotHit::insideHotbarSlot(pointer, k)) return inventory.slots[k].id;
        if (SlotHit::insideStorageSlot(pointer, k)) return inventory.slots[INVENTORY_STORAGE_FIRST + k].id;
    }
    const UserInventoryCraft& craft = ui.getCraft();
    for (int k = 0; k < 4; ++k)
        if (SlotHit::insideAnchoredSlot(pointer, craft.cell(k).position)) return craft.cell(k).id;
    if (SlotHit::insideAnchoredSlot(pointer, craft.result.position)) return craft.result.id;
    if (ui.creative())
        for (int k = 0; k < SlotHit::CREATIVE_CELLS; ++k)
            if (SlotHit::insideCreativeSlot(pointer, k)) return GRASS + k;
    for (int j = 0; j < furnaces.getSize(); ++j) {
        Furnace* f = furnaces.get(j);
        if (!f->getState()) continue;
        for (const UserInventorySlot* slot : {f->getResourceSlot(), f->getFuelSlot(), f->getResultSlot()})
            if (SlotHit::insideAnchoredSlot(pointer, slot->position)) return slot->id;
    }
    return -1;
}

// Counts the items at hand by id, then moves the recipes they cover to the front. The crafting
// result is not counted, since it is not yet the player's. Each recipe is tested alone against the
// full count, so two makeable ones may need the same items.
std::vector<CraftRecipe> RecipesInOrder(const UserInventory& inventory, const UserInventoryCraft& craft,
                                        const UserInventoryGrabItem& grab, int& makeable) {
    std::array<int64_t, 256> have{};
    // Ids outside 0 to 255 and counts of zero or less are passed over, which drops empty slots and
    // keeps the index inside the array.
    const auto count = [&](int id, int n) {
        if (id >= 0 && id < static_cast<int>(have.size()) && n > 0) have[static_cast<size_t>(id)] += n;
    };
    for (const UserInventorySlot& slot : inventory.slots) count(slot.id, slot.count);
    for (int k = 0; k < 4; ++k) count(craft.cell(k).id, craft.cell(k).count);
    count(grab.id, grab.count);
    const auto canMake = [&](const CraftRecipe& recipe) {
        // Each filled cell of the pattern asks for one item. A pattern naming one id in three
        // cells needs 3 of it, so with 2 at hand it cannot be made. Cells outside the range, such
        // as empty ones at -1, ask for nothing.
        std::array<int64_t, 256> needed{};
        for (int32_t id : recipe.pattern)
            if (id >= 0 && id < static_cast<int>(needed.size())) ++needed[static_cast<size_t>(id)];
        for (size_t id = 0; id < needed.size(); ++id)
            if (needed[id] > have[id]) return false;
        return true;
    };
    const std::span<const CraftRecipe> table = CraftRecipeTable();
    std::vector<CraftRecipe> list(table.begin(), table.end());
    // Stable, so each group keeps the table's order: from A, B, C, D with B and D makeable comes
    // B, D, A, C, and makeable is 2. drawRecipes dims the entries from that index on.
    const auto firstUnmakeable = std::stable_partition(list.begin(), list.end(), canMake);
    makeable = static_cast<int>(firstUnmakeable - list.begin());
    return list;
}

std::optional<InventoryHelp> InventoryHelpOf(UserInterface& ui, const UserInventory& inventory,
                                             FurnaceHandler& furnaces, const Settings& settings) {
    const bool names = settings.comfort(ComfortOption::ItemNames);
    const bool bars = settings.comfort(ComfortOption::FurnaceBars);
    // Each comfort fills its own part below. With only the bars chosen, hoveredItem stays -1 and
    // recipes false, so neither a name nor the list is drawn.
    if (!ui.isInInventory() || (!names && !bars)) return std::nullopt;
    InventoryHelp help;
    help.pointer = ui.getMousePosition();
    if (names) {
        help.hoveredItem = HoveredItem(help.pointer, inventory, ui, furnaces);
        help.recipes = true;
        help.recipeList = RecipesInOrder(inventory, ui.getCraft(), ui.getGrabItem(), help.makeable);
    }
    if (bars) {
        for (int j = 0; j < furnaces.getSize(); ++j) {
            Furnace* f = furnaces.get(j);
            if (!f->getState()) continue;
            help.furnaces.push_back(FurnaceHelp{f->getResourceSlot()->position, f->getFuelSlot()->position,
                                                f->getResultSlot()->position, f->smeltShare(), f->fuelShareLeft()});
        }
    }
    return help;
}

void DrawInventoryHelp(const InventoryHelp& help) {
    if (help.recipes) drawRecipes(help);
    for (size_t j = 0; j < help.furnaces.size(); ++j) drawFurnace(help.furnaces[j], static_cast<int>(j));
    // The first character is read at once, so ItemName must give a string for every id, -1
    // included; an empty one means no box. The pivot (0, 1) puts the box's bottom left corner at
    // the point, so it grows up and to the right.
    const char* name = ItemName(help.hoveredItem);
    if (*name != '\0') {
        // A small box above and right of the pointer, clear of the stack riding on it and of the
        // screen's foot under the hotbar.
        ImGui::SetNextWindowPos(onScreen(help.pointer + vec2(14.0f, -14.0f)), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
        ImGui::SetNextWindowBgAlpha(0.85f);
        ImGui::Begin("##item-name", nullptr, kOverlay);
        ImGui::TextUnformatted(name);
        ImGui::End();
    }
}
