/*
 * Runs each furnace on two timers, one for the item being smelted and one for the fuel item
 * burning, and keeps the furnaces in a list searched by position. globalUpdate() advances every
 * furnace by the frame's time, moving items between its three slots. terminate() takes a furnace
 * out and turns its slots into single drops.
 */
#include "inventory/furnace.h"

#include <algorithm>
#include <cmath>

#include "content/texture_ids.h"
#include "engine/input.h"
#include "inventory/slot_hit.h"
#include "world/gameplay_constants.h"
#include "world/block_properties.h"
#include "world/world.h"

namespace {
constexpr float SMELT_SECONDS = Furnace::kSmeltSeconds;

// Everything a slot holds falls out as single items, fanned out a little so they do not stack
// into one sprite.
void dropSlotContents(const UserInventorySlot& slot, vec3 origin, std::vector<FurnaceDrop>& drops) {
    if (slot.id == -1 || slot.count <= 0) return;
    for (int j = 0; j < slot.count; ++j) {
        // The same offset goes on all three axes and stays within 0.25: item 0 gets 0, item 1
        // about 0.21, item 2 about 0.23.
        float offset = 0.25f * static_cast<float>(std::sin(static_cast<double>(j)));
        drops.push_back(FurnaceDrop{origin + vec3(offset, offset, offset), slot.id});
    }
}
}  // namespace

int smeltingOutputOf(int input) { return BlockPropertiesOf(input).smeltsInto; }

bool isFurnaceFuel(int id) { return BlockPropertiesOf(id).fuelSeconds > 0.0f; }

Furnace::Furnace() {
    fuelSlot.position = vec2(489.5f, 531.5f);
    resourceSlot.position = vec2(489.5f, 480.5f);
    // Level with the middle of the two slots on its left: (480.5 + 531.5) / 2 = 506.
    resultSlot.position = vec2(589.5f, 506.0f);
}

float Furnace::smeltShare() const { return std::clamp(interval / SMELT_SECONDS, 0.0f, 1.0f); }

float Furnace::fuelShareLeft() const {
    // Also keeps the division below from a fuel time of zero. With 10 seconds of fuel and 4 burnt,
    // the share left is 0.6.
    if (!isFurnaceFuel(fuelSlot.id)) return 0.0f;
    const float seconds = BlockPropertiesOf(fuelSlot.id).fuelSeconds;
    return std::clamp((seconds - burnTime) / seconds, 0.0f, 1.0f);
}

void Furnace::update() {
    if (!isFurnaceFuel(fuelSlot.id)) return;  // no fuel: both timers pause
    float dt = DeltaTime::getDelta();
    int output = smeltingOutputOf(resourceSlot.id);
    // Both timers advance only in here, so fuel does not burn away while there is nothing to smelt
    // or the output is blocked.
    if (output != -1 && (resultSlot.isEmpty() || resultSlot.id == output)) {
        interval += dt;
        burnTime += dt;
        if (interval >= SMELT_SECONDS) {
            // Time beyond the five seconds is dropped, not carried over, so a frame finishes one
            // item at most, however long it was.
            interval = 0.0f;
            if (resultSlot.isEmpty()) {
                resultSlot.id = output;
                resultSlot.count = 1;
            } else {
                resultSlot.count += 1;
            }
            resourceSlot.count -= 1;
            // The input keeps its count of 0 here: only the id marks it empty.
            if (resourceSlot.count <= 0) resourceSlot.id = -1;
        }
    }
    // Checked after the smelt so that the frame finishing a smelt may also use up the fuel.
    if (burnTime >= BlockPropertiesOf(fuelSlot.id).fuelSeconds) {
        burnTime = 0.0f;
        // The burning item stays in its slot until its time is up and is taken off only now; at
        // ten seconds an item it lasts for about two smelts.
        fuelSlot.count -= 1;
        if (fuelSlot.count <= 0) fuelSlot.clear();
    }
}

void Furnace::drawInterface(Overlay& overlay) const {
    if (!state) return;
    overlay.beginQuads();
    const vec2 cell(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE);
    const vec2 icon(SlotHit::ICON_SIZE, SlotHit::ICON_SIZE);
    const vec2 inset(SlotHit::ICON_INSET, SlotHit::ICON_INSET);
    for (const UserInventorySlot* slot : {&resourceSlot, &fuelSlot, &resultSlot})
        overlay.quad(slot->position, 0.11f, cell, InterfaceTexture::kInventoryTile, -1);
    for (const UserInventorySlot* slot : {&resultSlot, &fuelSlot, &resourceSlot})
        if (!slot->isEmpty()) overlay.quad(slot->position + inset, 0.12f, icon, -1, slot->id);
}

void FurnaceHandler::push(vec3 position) {
    Furnace furnace;
    // Ids are not reused and are no list index: after placing 0, 1 and 2 and removing 1, index 1
    // holds id 2 and the next furnace gets 3.
    furnace.id = nextFurnaceId++;
    furnace.position = position;
    furnaces.push_back(std::move(furnace));
}

std::vector<FurnaceDrop> FurnaceHandler::terminate(vec3 position) {
    std::vector<FurnaceDrop> drops;
    if (furnaces.empty()) return drops;
    // Any point inside the cell finds the furnace, but only if push() was given the cell's centre,
    // since it stores the position unchanged.
    const vec3 key = World::CellCentreAt(position);
    for (size_t i = 0; i < furnaces.size(); ++i) {
        const Furnace& furnace = furnaces[i];
        if (furnace.position != key) continue;
        dropSlotContents(furnace.fuelSlot, furnace.position, drops);
        dropSlotContents(furnace.resourceSlot, furnace.position, drops);
        dropSlotContents(furnace.resultSlot, furnace.position, drops);
        // Must follow the drops: erasing shifts the later furnaces down, so the reference above no
        // longer names this one.
        furnaces.erase(furnaces.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    return drops;
}

Furnace* FurnaceHandler::get(vec3 position) {
    for (Furnace& furnace : furnaces)
        if (furnace.position == position) return &furnace;
    return nullptr;
}

Furnace* FurnaceHandler::get(int index) {
    if (index < 0 || index >= getSize()) return nullptr;
    return &furnaces[static_cast<size_t>(index)];
}

int FurnaceHandler::getSize() const { return static_cast<int>(furnaces.size()); }

void FurnaceHandler::globalUpdate() {
    for (Furnace& furnace : furnaces) furnace.update();
}
