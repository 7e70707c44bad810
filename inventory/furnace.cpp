#include "inventory/furnace.h"

#include <cmath>

#include "content/vorrel_content.h"
#include "engine/input.h"
#include "world/block_properties.h"
#include "world/world.h"

std::vector<Furnace> FurnaceHandler::furnaces;

namespace {
constexpr float SMELT_SECONDS = 5.0f;
constexpr int TILE_TEXTURE = 15;

int nextFurnaceId = 0;

// Everything a slot holds falls out as single items, fanned out a little so they do not stack
// into one sprite.
void dropSlotContents(const UserInventorySlot& slot, vec3 origin, std::vector<FurnaceDrop>& drops) {
    if (slot.id == -1 || slot.count <= 0) return;
    for (int j = 0; j < slot.count; ++j) {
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
    resultSlot.position = vec2(589.5f, 506.0f);
}

void Furnace::update() {
    if (!isFurnaceFuel(fuelSlot.id)) return;  // no fuel: both timers pause
    float dt = DeltaTime::getDelta();
    int output = smeltingOutputOf(resourceSlot.id);
    if (output != -1 && (resultSlot.isEmpty() || resultSlot.id == output)) {
        interval += dt;
        burnTime += dt;
        if (interval >= SMELT_SECONDS) {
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
        fuelSlot.count -= 1;
        if (fuelSlot.count <= 0) fuelSlot.clear();
    }
}

void Furnace::drawInterface() {
    if (!state) return;
    // Content is loaded once the window exists; headless runs have nothing to draw with.
    if (VorrelContent::shaders == nullptr || VorrelContent::shaderUniforms == nullptr ||
        VorrelContent::textures_items == nullptr || VorrelContent::sideTextures == nullptr)
        return;
    const OpenGLShader& shader = VorrelContent::shaders[1];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    mat4 projection = Math::ortho(0.0f, 1280.0f, 720.0f, 0.0f, -1.0f, 1.0f);
    shader.bind();
    shader.setMat4(uniforms.uiProjection, projection);
    shader.setVec4(uniforms.uiColor, vec4(1.0f, 1.0f, 1.0f, 1.0f));

    auto quad = [&](vec2 anchor, float z, float size, const GLTexture& texture) {
        mat4 model = Math::translate(Math::identity(), vec3(anchor.x, anchor.y, z));
        model = Math::scale(model, vec3(size, size, 1.0f));
        shader.setMat4(uniforms.uiModel, model);
        texture.bind();
        GLImmediateRender::drawElements(rectangle.getNativeBuffers(), 6);
    };

    for (const UserInventorySlot* slot : {&resourceSlot, &fuelSlot, &resultSlot})
        quad(slot->position, 0.11f, 49.0f, VorrelContent::textures_items[TILE_TEXTURE]);
    for (const UserInventorySlot* slot : {&resultSlot, &fuelSlot, &resourceSlot}) {
        if (slot->isEmpty()) continue;
        quad(slot->position + vec2(12.5f, 12.5f), 0.12f, 25.0f, VorrelContent::sideTextures[slot->id]);
    }
}

void FurnaceHandler::push(vec3 position) {
    Furnace furnace;
    furnace.id = nextFurnaceId++;
    furnace.position = position;
    furnaces.push_back(std::move(furnace));
}

std::vector<FurnaceDrop> FurnaceHandler::terminate(vec3 position) {
    std::vector<FurnaceDrop> drops;
    if (furnaces.empty()) return drops;
    const vec3 key = World::CellCentreAt(position);
    for (size_t i = 0; i < furnaces.size(); ++i) {
        const Furnace& furnace = furnaces[i];
        if (furnace.position != key) continue;
        dropSlotContents(furnace.fuelSlot, furnace.position, drops);
        dropSlotContents(furnace.resourceSlot, furnace.position, drops);
        dropSlotContents(furnace.resultSlot, furnace.position, drops);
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

int FurnaceHandler::getSize() { return static_cast<int>(furnaces.size()); }

void FurnaceHandler::globalUpdate() {
    for (Furnace& furnace : furnaces) furnace.update();
}
