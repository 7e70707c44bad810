/*
 * Draws the remote players as jointed figures, then their names. The first draw loads the model
 * and skin; each draw sets the basic shader's common uniforms once and poses four meshes per
 * player from walk distance, speed, yaw, pitch and crouch. Names are projected to a fixed 1280 x
 * 720 space, sorted, and drawn last at their point's depth, so the world and the figures can cover
 * them. They still appear when the model failed to load.
 */
#include "render/player_figures.h"

#include <algorithm>
#include <cmath>

#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/obj_model.h"
#include "log/file_logger.h"
#include "render/view_culling.h"
#include "world/cell_light.h"
#include "world/world.h"

namespace {

constexpr float kPi = 3.14159265f;
// Where each part's pivot stands in the figure, facing +z, feet at the origin (world units).
constexpr float kHipHeight = 1.4f, kShoulderHeight = 2.8f, kNeckHeight = 2.8f;
constexpr float kLegSide = 0.2f, kArmSide = 0.6f;
constexpr float kHeadHeight = 0.8f;
// A stride: the legs swing forward and back once over this many units walked.
constexpr float kStrideUnits = 2.6f;
constexpr float kLegSwingDegrees = 35.0f, kArmSwingDegrees = 25.0f;
constexpr float kWalkingSpeed = 7.5f;  // the swing is whole from walking speed on
constexpr float kTagPaddingX = 2.0f, kTagHeight = 10.0f, kTagPaddingTop = 1.0f;
const vec4 kTagBox(0.0f, 0.0f, 0.0f, 0.35f);
const vec4 kTagText(1.0f, 1.0f, 1.0f, 1.0f);

bool contentLoaded() { return VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr; }

// Linear in the crouch: 0 keeps full height, 1 gives kCrouchedScale. The figure and its name point
// share it, so the name sinks with the head.
float verticalScale(const RemotePose& pose) { return 1.0f + (PlayerFigures::kCrouchedScale - 1.0f) * pose.crouch; }

// The point a name stands on: above the drawn head.
vec3 tagPoint(const RemotePose& pose) {
    // Standing, this is 3.6 units above the feet plus kNameAbove; a crouch shrinks the 3.6 but not
    // the gap.
    return pose.position +
           vec3(0.0f, (kNeckHeight + kHeadHeight) * verticalScale(pose) + PlayerFigures::kNameAbove, 0.0f);
}

// y runs downwards from the top edge. nameTags() scales by the same 1280 and 720, so they must
// change together.
mat4 drawingSpace() { return Math::ortho(0.0f, 1280.0f, 720.0f, 0.0f, -1.0f, 1.0f); }

}  // namespace

PlayerFigures::PlayerFigures() = default;

PlayerFigures::~PlayerFigures() = default;

bool PlayerFigures::load() {
    // One attempt only: tried_ is set before the work, so a missing file costs one log line and
    // not a new read on every draw.
    if (tried_) return loaded_;
    tried_ = true;
    ObjModel model;
    if (!model.LoadFromFile(kModelPath)) {
        FileLogger::logToFile(std::string("Cant open and load model ") + kModelPath);
        return false;
    }
    // The order fixes the indexes drawFigure() uses: 0 head, 1 body, 2 arm, 3 leg.
    for (const char* name : {"head", "body", "arm", "leg"}) {
        const auto& shapes = model.GetShapeMeshes();
        const auto found = std::find_if(shapes.begin(), shapes.end(),
                                        [&](const ObjModel::NamedMesh& m) { return m.name == name; });
        if (found == shapes.end()) {
            FileLogger::logToFile(std::string("The player model ") + kModelPath + " has no " + name);
            parts_.clear();
            return false;
        }
        auto part = std::make_unique<Part>();
        part->name = name;
        const ModelMesh& mesh = *found->mesh;
        part->buffers.upload(reinterpret_cast<const float*>(mesh.vertices.data()), mesh.vertices.size(), 10,
                             mesh.indices.data(), mesh.indices.size());
        part->indexCount = static_cast<int>(mesh.indices.size());
        parts_.push_back(std::move(part));
    }
    if (!skin_.loadFromFile(kSkinPath)) {
        FileLogger::logToFile(std::string("Cant open file ") + kSkinPath);
        parts_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

// Needs load() to have succeeded and draw() to have bound the shader and textures; it sets only
// the light and the model matrices.
void PlayerFigures::drawFigure(const RemotePose& pose, float light) {
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.setFloat(uniforms.basicLightOverride, light);
    // Model +z is the figure's front; the view's yaw turns it to (cos yaw, 0, sin yaw).
    mat4 body = Math::translate(Math::identity(), pose.position);
    // A yaw of 0 turns the front from +z to +x. The scale below acts on the vertices before this
    // turn, squashing them towards the feet.
    body = Math::rotate(body, Trygonometry::radians(90.0f - pose.yawDegrees), vec3(0.0f, 1.0f, 0.0f));
    body = Math::scale(body, vec3(1.0f, verticalScale(pose), 1.0f));
    // Reducing the distance to one stride keeps the sine's argument small however far the player
    // has walked. At 0.65 units, a quarter stride, the sine is 1; speed 3.75 halves it, giving
    // legs 17.5 degrees and arms 12.5.
    const float swing = std::sin(static_cast<float>(std::fmod(pose.walkDistance, kStrideUnits)) * 2.0f * kPi /
                                 kStrideUnits) *
                        std::min(1.0f, pose.walkSpeed / kWalkingSpeed);
    // Pivots are given in standing units, as the body's scale lowers them too. The turn follows
    // the translation, so each mesh swings about its own origin, placed at the pivot.
    const auto part = [&](int index, vec3 pivot, float pitchDegrees) {
        mat4 model = Math::translate(body, pivot);
        if (pitchDegrees != 0.0f)
            model = Math::rotate(model, Trygonometry::radians(pitchDegrees), vec3(1.0f, 0.0f, 0.0f));
        shader.setMat4(uniforms.basicModel, model);
        GLImmediateRender::drawElements(parts_[index]->buffers.getNativeBuffers(), parts_[index]->indexCount);
    };
    // Looking up tilts the face up: +z towards +y is a negative turn about +x.
    part(0, vec3(0.0f, kNeckHeight, 0.0f), -std::clamp(pose.pitchDegrees, -90.0f, 90.0f));
    part(1, vec3(0.0f, kHipHeight, 0.0f), 0.0f);
    // One arm mesh and one leg mesh serve both sides. Arm and leg of the same side take opposite
    // signs, so diagonal limbs swing together.
    part(2, vec3(kArmSide, kShoulderHeight, 0.0f), -kArmSwingDegrees * swing);
    part(2, vec3(-kArmSide, kShoulderHeight, 0.0f), kArmSwingDegrees * swing);
    part(3, vec3(kLegSide, kHipHeight, 0.0f), kLegSwingDegrees * swing);
    part(3, vec3(-kLegSide, kHipHeight, 0.0f), -kLegSwingDegrees * swing);
}

std::vector<PlayerFigures::NameTag> PlayerFigures::nameTags(const std::vector<RemotePlayers::Drawn>& players,
                                                            const ViewCamera& camera) {
    std::vector<NameTag> tags;
    for (const RemotePlayers::Drawn& drawn : players) {
        if (drawn.name == nullptr || drawn.name->empty()) continue;
        const vec3 point = tagPoint(drawn.pose);
        // The name's own point is measured here but the feet in draw(), so near the limit one can
        // show without the other.
        if (!WorldRenderer::WithinDrawDistance(point, point, camera.eye, camera.drawDistance)) continue;
        const vec4 clip = camera.projection * camera.view * vec4(point, 1.0f);
        // The negated test skips NaN too, and keeps the division below away from zero.
        if (!(clip.w > 1e-4f)) continue;  // behind the eye
        const vec3 ndc = vec3(clip) / clip.w;
        // Only depth is checked, so a name partly off the side of the screen still shows.
        if (!(std::fabs(ndc.z) <= 1.0f)) continue;
        globalText.setString(*drawn.name);
        const float width = std::round(globalText.getTextWidth(1.0f));
        const float centreX = (ndc.x + 1.0f) * 0.5f * 1280.0f;
        const float bottomY = (1.0f - ndc.y) * 0.5f * 720.0f;
        NameTag tag;
        tag.name = *drawn.name;
        tag.width = width;
        tag.topLeft = vec2(std::round(centreX - width / 2.0f), std::round(bottomY - kTagHeight));
        // An ndc.z of 0.9 is stored as 0.95; drawNameTags() turns it back into the same depth.
        tag.depth = (ndc.z + 1.0f) * 0.5f;
        tags.push_back(tag);
    }
    // Farthest first, since the tags write no depth and a nearer one must be painted over those
    // behind it.
    std::stable_sort(tags.begin(), tags.end(), [](const NameTag& a, const NameTag& b) { return a.depth > b.depth; });
    return tags;
}

void PlayerFigures::drawNameTags(const std::vector<NameTag>& tags) {
    if (tags.empty() || !globalText.isLoaded()) return;
    if (!white_.isLoaded()) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        white_.loadFromPixels(1, 1, pixel);
    }
    const OpenGLShader& box = VorrelContent::shaders[1];
    const OpenGLShader& text = VorrelContent::shaders[2];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    const mat4 projection = drawingSpace();
    for (const NameTag& tag : tags) {
        // In the drawing space's depth range (-1 near .. 1 far: z is its negative) at the tag point's
        // window depth, so the world's depth hides it as it would the point.
        const float z = -(tag.depth * 2.0f - 1.0f);
        // Box and text alternate per tag: drawing all boxes first would put a far name's text over
        // a nearer box.
        box.bind();
        box.setInt(box.getUnfiformLocation("t"), 0);
        box.setMat4(uniforms.uiProjection, projection);
        box.setVec4(uniforms.uiColor, kTagBox);
        mat4 model = Math::translate(Math::identity(),
                                     vec3(tag.topLeft.x - kTagPaddingX, tag.topLeft.y - kTagPaddingTop, z));
        model = Math::scale(model, vec3(tag.width + 2.0f * kTagPaddingX, kTagHeight, 1.0f));
        box.setMat4(uniforms.uiModel, model);
        GLNative::setActiveTexture(0);
        white_.bind();
        GLImmediateRender::drawElements(rectangle_.getNativeBuffers(), 6);
        text.bind();
        text.setInt(text.getUnfiformLocation("t"), 0);
        text.setMat4(uniforms.tuiProjection, projection);
        text.setVec4(uniforms.tuiColor, kTagText);
        // The matrix carries only z; x and y go to the text's draw. The box wrote no depth, so it
        // cannot reject text at the same z.
        text.setMat4(uniforms.tuiModel, Math::translate(Math::identity(), vec3(0.0f, 0.0f, z)));
        globalText.setString(tag.name);
        globalText.draw(tag.topLeft.x, tag.topLeft.y, 1.0f);
    }
}

void PlayerFigures::draw(const std::vector<RemotePlayers::Drawn>& players, const World* world,
                         const ViewCamera& camera) {
    if (players.empty() || !contentLoaded()) return;
    const GLPass pass;
    if (load()) {
        const OpenGLShader& shader = VorrelContent::shaders[0];
        const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
        shader.bind();
        shader.setInt(uniforms.basicTexture, 0);
        shader.setInt(uniforms.basicSecondTexture, 1);
        shader.setInt(uniforms.basicUsingSecondTexture, 0);
        shader.setMat4(uniforms.basicView, camera.view);
        shader.setMat4(uniforms.basicProjection, camera.projection);
        shader.setFloat(uniforms.basicSkyFactor, camera.skyFactor);
        shader.setVec4(uniforms.basicFade, WorldRenderer::DrawDistanceFade(camera));
        shader.setVec3(uniforms.basicFadeColour, camera.fadeColour);
        shader.setVec3(uniforms.basicColor, vec3(1.0f));
        GLNative::setActiveTexture(1);
        GLNative::bindTexture(0);
        GLNative::setActiveTexture(0);
        skin_.bind();
        for (const RemotePlayers::Drawn& drawn : players) {
            const vec3 feet = drawn.pose.position;
            if (!WorldRenderer::WithinDrawDistance(feet, feet, camera.eye, camera.drawDistance)) continue;
            // The cell the body stands in, not the block under the feet.
            const float light = world != nullptr ? CellLightAt(*world, feet + vec3(0.0f, 1.0f, 0.0f), camera.skyFactor)
                                                 : 1.0f;
            drawFigure(drawn.pose, light);
        }
        // The uniform stays in the program after the pass, so the last player's light would
        // otherwise carry into later draws with this shader.
        shader.setFloat(uniforms.basicLightOverride, -1.0f);
    }
    // The tags over the world's depth, neither writing it nor hiding one another.
    const GLPass tagPass(GLPassState{true, false, true});
    drawNameTags(nameTags(players, camera));
}
