#include "player/dropped_item.h"

#include "engine/gl_pass.h"

#include <algorithm>
#include <cmath>

#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/input.h"
#include "engine/texture.h"
#include "inventory/inventory.h"
#include "player/physics_step.h"
#include "world/cell_light.h"
#include "world/gameplay_constants.h"
#include "world/world.h"

namespace {
constexpr float GRAVITY = 58.0f;
constexpr float MAX_FALL_SPEED = Gameplay::kItemTerminalFallSpeed;
constexpr float PICKUP_DELAY = 0.2f;
constexpr int PICKUP_SOUND = 2;

// Unit square centred on the origin in the x-y plane, full texture: x, y, z, u, v.
constexpr float QUAD_VERTICES[20] = {
    -0.5f, -0.5f, 0.0f, 0.0f, 0.0f,  //
    0.5f,  -0.5f, 0.0f, 1.0f, 0.0f,  //
    0.5f,  0.5f,  0.0f, 1.0f, 1.0f,  //
    -0.5f, 0.5f,  0.0f, 0.0f, 1.0f,
};

// The box around the eye against the item's generous pickup box, bounds inclusive.
bool inPickupRange(vec3 item, vec3 eye) {
    return eye.x - 0.3f <= item.x + 2.5f && eye.x + 0.3f >= item.x - 2.5f &&  //
           eye.y - 1.8f <= item.y + 3.5f && eye.y + 1.8f >= item.y - 0.5f &&  //
           eye.z - 0.3f <= item.z + 2.5f && eye.z + 0.3f >= item.z - 2.5f;
}

UserInventorySlot* findSlot(UserInventory& inventory, int first, int last, int id) {
    for (int k = first; k <= last; ++k)
        if (inventory.slots[k].id == id) return &inventory.slots[k];
    return nullptr;
}

// Same id anywhere (hotbar first) beats an empty slot anywhere; false when every slot holds
// something else.
bool storeInInventory(UserInventory& inventory, int id) {
    constexpr int hotbarLast = INVENTORY_HOTBAR_SLOTS - 1;
    constexpr int storageLast = INVENTORY_SLOT_COUNT - 1;
    if (UserInventorySlot* slot = findSlot(inventory, 0, hotbarLast, id)) {
        slot->count += 1;
        return true;
    }
    if (UserInventorySlot* slot = findSlot(inventory, INVENTORY_STORAGE_FIRST, storageLast, id)) {
        slot->count += 1;
        return true;
    }
    UserInventorySlot* empty = findSlot(inventory, 0, hotbarLast, -1);
    if (empty == nullptr) empty = findSlot(inventory, INVENTORY_STORAGE_FIRST, storageLast, -1);
    if (empty == nullptr) return false;
    empty->id = id;
    empty->count = 1;
    return true;
}

}  // namespace

DroppedItem::DroppedItem()
    : rectangle(std::make_unique<GLManualRectangle>(QUAD_VERTICES, static_cast<int>(sizeof(QUAD_VERTICES)))) {}

void DroppedItem::update(const World& world, UserInventory& inventory, vec3 eye) {
    const float dt = DeltaTime::getDelta();
    const PhysicsStep::Steps steps = PhysicsStep::stepsFor(dt);
    for (int step = 0; step < steps.count; ++step) {
        const float h = steps.seconds;
        if (onGround)
            fallSpeed = 0.0f;
        else
            fallSpeed = std::min(fallSpeed + GRAVITY * h, MAX_FALL_SPEED);

        float ny = position.y - fallSpeed * h;
        if (world.CheckCollision(vec3(position.x, ny, position.z), vec3(1.0f, 1.0f, 1.0f))) {
            fallSpeed = 0.0f;
            onGround = position.y > ny;
        } else {
            onGround = false;
            position.y = ny;
        }
    }

    if (age < PICKUP_DELAY) {
        age += dt;
        return;
    }
    if (id == -1 || !inPickupRange(position, eye)) return;
    if (!storeInInventory(inventory, id)) return;
    id = -1;
    if (VorrelContent::sounds != nullptr) alPlaySound(&VorrelContent::sounds[PICKUP_SOUND]);
}

float DroppedItem::getLightOverride(const World& world, float skyFactor) const {
    return CellLightAt(world, position, skyFactor);
}

void DroppedItem::draw(const World& world, const ViewCamera& camera, bool advance) {
    if (advance) phase += DeltaTime::getDelta();
    if (id == -1) return;
    // Content is loaded once the window exists; headless runs have nothing to draw with.
    if (VorrelContent::shaders == nullptr || VorrelContent::shaderUniforms == nullptr ||
        VorrelContent::sideTextures == nullptr)
        return;
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;

    vec3 facing = Math::normalize(camera.eye - position);
    facing.y = 0.0f;
    facing = Math::normalize(facing);
    float yaw = atan2f(facing.x, facing.z);

    mat4 model = Math::translate(Math::identity(), vec3(position.x, position.y + 0.8f + 0.25f * sinf(phase), position.z));
    model = Math::rotate(model, yaw, vec3(0.0f, 1.0f, 0.0f));
    shader.setMat4(uniforms.basicModel, model);
    shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
    shader.setInt(uniforms.basicUsingSecondTexture, 0);
    shader.setFloat(uniforms.basicLightOverride, getLightOverride(world, camera.skyFactor));

    GLNative::setActiveTexture(1);
    GLNative::bindTexture(0);
    GLNative::setActiveTexture(0);
    VorrelContent::sideTextures[id].bind();
    GLImmediateRender::drawElements(rectangle->getNativeBuffers(), 6);
}

void DroppedItemHander::push(vec3 position, int id) {
    DroppedItem item;
    item.setPosition(position);
    item.setId(id);
    droppedItems.push_back(std::move(item));
}

void DroppedItemHander::globalUpdate(const World& world, UserInventory& inventory, vec3 eye) {
    std::erase_if(droppedItems, [](const DroppedItem& item) {
        return item.getId() == -1 || item.getPosition().y < LOST_BELOW_Y;
    });
    for (DroppedItem& item : droppedItems) item.update(world, inventory, eye);
}

void DroppedItemHander::draw(const World& world, const ViewCamera& camera, bool advance) {
    const bool content = VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr;
    const GLPass pass;
    if (content && !droppedItems.empty()) {
        // Everything the items' drawing reads of the basic shader, whatever another pass left in it.
        const OpenGLShader& shader = VorrelContent::shaders[0];
        const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
        shader.bind();
        shader.setInt(uniforms.basicTexture, 0);
        shader.setInt(uniforms.basicSecondTexture, 1);
        shader.setMat4(uniforms.basicView, camera.view);
        shader.setMat4(uniforms.basicProjection, camera.projection);
        shader.setFloat(uniforms.basicSkyFactor, camera.skyFactor);
        shader.setVec4(uniforms.basicFade, vec4(0.0f));
    }
    for (DroppedItem& item : droppedItems) item.draw(world, camera, advance);
}
