#include "ui/user_interface.h"

#include <cmath>

#include "content/vorrel_content.h"
#include "engine/input.h"
#include "engine/texture.h"
#include "inventory/craft_recipes.h"
#include "inventory/furnace.h"

namespace {
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_E = 69;
constexpr int SELECTOR_LAST = INVENTORY_HOTBAR_SLOTS - 1;
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 YELLOW(1.0f, 1.0f, 0.0f, 1.0f);

bool contentLoaded() {
    return VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
           VorrelContent::textures_items != nullptr && VorrelContent::sideTextures != nullptr;
}

float hotbarCellLeft(int k) { return 447.5f + 42.0f * static_cast<float>(k); }
float rowLabelCentre(int k) { return 472.0f + 42.0f * static_cast<float>(k); }
}  // namespace

UserInterface::UserInterface() {
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
        globalPlayerInventory.slots[k].position = vec2(460.5f + 42.0f * static_cast<float>(k), 668.0f);
    for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k)
        globalPlayerInventory.slots[k].position =
            vec2(447.5f + 42.0f * static_cast<float>(k - INVENTORY_STORAGE_FIRST), 603.0f);
    craft.cell(0).position = vec2(699.5f, 480.5f);
    craft.cell(1).position = vec2(699.5f, 531.5f);
    craft.cell(2).position = vec2(750.5f, 480.5f);
    craft.cell(3).position = vec2(750.5f, 531.5f);
    craft.result.position = vec2(802.5f, 505.0f);
    // A missing font only costs the numbers; the game goes on without them.
    (void)globalText.loadFromFile("vorrel/fonts/dp.otf", 8);
}

void UserInterface::beginQuadPass() {
    if (!contentLoaded()) return;
    const OpenGLShader& shader = VorrelContent::shaders[1];
    shader.bind();
    shader.setMat4(VorrelContent::shaderUniforms->uiProjection, projection);
    shader.setVec4(VorrelContent::shaderUniforms->uiColor, WHITE);
}

void UserInterface::drawQuad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId) {
    if (recorder != nullptr) {
        OverlayRecord record;
        record.kind = OverlayRecord::Kind::Quad;
        record.position = vec3(anchor.x, anchor.y, z);
        record.size = size;
        record.uiTexture = uiTexture;
        record.iconId = iconId;
        recorder->push_back(record);
    }
    if (!contentLoaded()) return;
    mat4 model = Math::translate(Math::identity(), vec3(anchor.x, anchor.y, z));
    model = Math::scale(model, vec3(size.x, size.y, 1.0f));
    VorrelContent::shaders[1].setMat4(VorrelContent::shaderUniforms->uiModel, model);
    if (iconId >= 0)
        VorrelContent::sideTextures[iconId].bind();
    else
        VorrelContent::textures_items[uiTexture].bind();
    GLImmediateRender::drawElements(rectangle.getNativeBuffers(), 6);
}

void UserInterface::setTextColour(vec4 colour) {
    textColour = colour;
    if (contentLoaded()) VorrelContent::shaders[2].setVec4(VorrelContent::shaderUniforms->tuiColor, colour);
}

void UserInterface::drawLabel(int value, float centreX, float y, float z) {
    globalText.setString(std::to_string(value));
    float width = globalText.getTextWidth(1.0f);
    vec3 origin(centreX - width / 2.0f, y + LABEL_Y_OFFSET, z);
    if (recorder != nullptr) {
        OverlayRecord record;
        record.kind = OverlayRecord::Kind::Label;
        record.position = origin;
        record.text = globalText.getString();
        record.colour = textColour;
        recorder->push_back(record);
    }
    if (!contentLoaded()) return;
    VorrelContent::shaders[2].setMat4(VorrelContent::shaderUniforms->tuiModel, Math::translate(Math::identity(), origin));
    globalText.draw(0.0f, 0.0f, 1.0f);
}

void UserInterface::runFurnaceScreens() {
    for (int j = 0; j < FurnaceHandler::getSize(); ++j) {
        Furnace* furnace = FurnaceHandler::get(j);
        if (!furnace->getState()) continue;
        UserInventoryHandler::basicSlotLogic(mousePosition, furnace->getFuelSlot(), &grabItem);
        UserInventoryHandler::basicSlotLogic(mousePosition, furnace->getResourceSlot(), &grabItem);
        UserInventoryHandler::resultSlotLogic(mousePosition, furnace->getResultSlot(), &grabItem);
        furnace->drawInterface();
        if (Win32_Keys::isKeyPressed(KEY_E) || Win32_Keys::isKeyPressed(KEY_ESCAPE)) {
            furnace->setState(false);
            inventoryState = false;
        }
    }
}

void UserInterface::draw() {
    GLNative::clearDepthBufffer();
    projection = Math::ortho(0.0f, 1280.0f, 720.0f, 0.0f, -1.0f, 1.0f);
    beginQuadPass();

    drawQuad(vec2(640.0f, 360.0f), 0.0f, vec2(15.0f, 15.0f), CROSS_TEXTURE, -1);
    drawQuad(vec2(447.5f, 656.0f), 0.0f, vec2(385.0f, 49.0f), HOTBAR_TEXTURE, -1);
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = globalPlayerInventory.slots[k];
        if (!slot.isEmpty()) drawIcon(slot.position, 0.01f, slot.id);
    }
    if (inventoryState) {
        for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k) {
            const UserInventorySlot& slot = globalPlayerInventory.slots[k];
            drawTile(slot.position, 0.0f);
            if (!slot.isEmpty()) drawIcon(slot.position + vec2(12.5f, 12.5f), 0.01f, slot.id);
        }
    }

    // A positive wheel delta moves the selection left; fractions truncate toward zero.
    float wheel = Win32_Mouse::getWheelDelta();
    int selection = static_cast<int>(static_cast<float>(selectorIndex) - wheel);
    if (selection > SELECTOR_LAST)
        selection = 0;
    else if (selection < 0)
        selection = SELECTOR_LAST;
    selectorIndex = selection;
    drawQuad(vec2(hotbarCellLeft(selectorIndex), 656.0f), 0.1f, vec2(49.0f, 49.0f), SELECTOR_TEXTURE, -1);

    if (inventoryState) {
        matchCraftRecipe(&craft);
        for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
            UserInventoryHandler::basicHotbarSlotLogic(mousePosition, k, &grabItem);
        for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
            UserInventoryHandler::basicInventorySlotLogic(mousePosition, k, &grabItem);
        for (int k = 0; k < 4; ++k) {
            UserInventorySlot& cell = craft.cell(k);
            UserInventoryHandler::basicSlotLogic(mousePosition, &cell, &grabItem);
            drawTile(cell.position, 0.1f);
            if (!cell.isEmpty()) drawIcon(cell.position + vec2(12.5f, 12.5f), 0.11f, cell.id);
        }
        drawTile(craft.result.position, 0.01f);
        if (!craft.result.isEmpty()) {
            drawIcon(craft.result.position + vec2(12.5f, 12.5f), 0.1f, craft.result.id);
            UserInventoryHandler::resultCraftSlotLogic(mousePosition, &craft, &grabItem);
        }
        if (!grabItem.isEmpty()) drawIcon(mousePosition - vec2(12.0f, 12.0f), 0.11f, grabItem.id);
        runFurnaceScreens();
        UserInventoryHandler::applyMouseLogic();
    }

    // Checked after the screen's own logic, so a furnace opened from the world this frame shows
    // only its labels now and its cells and rules from the next frame on.
    for (int j = 0; j < FurnaceHandler::getSize(); ++j)
        if (FurnaceHandler::get(j)->getState()) inventoryState = true;

    if (contentLoaded()) {
        const OpenGLShader& text = VorrelContent::shaders[2];
        text.bind();
        text.setMat4(VorrelContent::shaderUniforms->tuiProjection, projection);
    }
    setTextColour(WHITE);

    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = globalPlayerInventory.slots[k];
        if (slot.isEmpty()) continue;
        setTextColour(k == selectorIndex ? YELLOW : WHITE);
        drawLabel(slot.count, rowLabelCentre(k), 717.0f, 0.01f);
    }
    setTextColour(WHITE);

    if (!inventoryState) return;
    for (int j = 0; j < FurnaceHandler::getSize(); ++j) {
        Furnace* furnace = FurnaceHandler::get(j);
        if (!furnace->getState()) continue;
        for (const UserInventorySlot* slot :
             {furnace->getFuelSlot(), furnace->getResourceSlot(), furnace->getResultSlot()}) {
            if (slot->id != -1) drawLabel(slot->count, slot->position.x + 24.5f, slot->position.y + 49.0f, 0.13f);
        }
        const UserInventorySlot* output = furnace->getResultSlot();
        drawLabel(furnace->getInterval(), output->position.x - 24.5f, output->position.y + 28.5f, 0.13f);
    }
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = globalPlayerInventory.slots[INVENTORY_STORAGE_FIRST + k];
        if (!slot.isEmpty()) drawLabel(slot.count, rowLabelCentre(k), 657.0f, 0.01f);
    }
    if (!grabItem.isEmpty()) drawLabel(grabItem.count, mousePosition.x, mousePosition.y + 25.0f, 0.11f);
    for (int k = 0; k < 4; ++k) {
        const UserInventorySlot& cell = craft.cell(k);
        if (cell.count == -1) continue;
        float tx = std::trunc(cell.position.x);
        float ty = std::trunc(cell.position.y);
        drawLabel(cell.count, tx + 24.5f, ty + 54.0f, 0.11f);
    }
    if (!craft.result.isEmpty())
        drawLabel(craft.result.count, craft.result.position.x + 24.5f, craft.result.position.y + 64.0f, 0.11f);
}
