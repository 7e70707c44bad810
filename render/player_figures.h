#pragma once
// PlayerFigures: the other players of a shared world drawn as figures, with their names above
// their heads.
// Contract:
//  - draw() is one GL pass (engine/gl_pass.h) after the world and before the HUD (which clears the
//    depth the tags are tested against): it sets every uniform of the basic shader it reads and
//    puts back the GL state it changed. It draws nothing, and reads no file, until there is a
//    player to draw: a game alone draws and loads exactly what it did before.
//  - A figure is the generated model (vorrel/models/player.obj: head, body, arm, leg around their
//    pivots) in its skin (vorrel/textures/player.png), standing at the pose's feet, turned to its
//    view's yaw, the head tilted to its pitch, the arms and legs swinging with the distance walked
//    as far as its speed says, three quarters tall when crouched. It is lit as a dropped item is,
//    by the light of the cell its body stands in (world/cell_light.h). Figures farther than the
//    camera's draw distance (when it has one) are not drawn. The model and the skin are loaded the
//    first time a figure is drawn; a file that cannot be read is logged once and the figures are
//    left out (their names are still drawn).
//  - The name stands kNameAbove units above the drawn head, centred on it, in the game's own font
//    (globalText) at one drawing unit a pixel on whole units, white on a dim box: it is drawn in
//    the 1280 x 720 drawing space at the point the head's tag projects to, so it always faces the
//    camera and reads the same from every side; it is tested against the world's depth at that
//    point (a wall in front hides it), farther names first. A name behind the camera is not drawn.
//  - nameTags() answers where each name would be drawn, for tests and tools.
//  - The GPU objects are released with the object, while the context is current.
#include <memory>
#include <string>
#include <vector>

#include "engine/gl_buffers.h"
#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/texture.h"
#include "engine/view_camera.h"
#include "render/remote_players.h"

class World;

class PlayerFigures {
public:
    static constexpr float kStandingHeight = 3.6f;  // the standing player's box, feet to eye
    static constexpr float kCrouchedScale = 0.75f;
    static constexpr float kNameAbove = 0.5f;
    static constexpr const char* kModelPath = "vorrel/models/player.obj";
    static constexpr const char* kSkinPath = "vorrel/textures/player.png";

    struct NameTag {
        std::string name;
        vec2 topLeft{0.0f};  // whole drawing units
        float width = 0.0f;
        float depth = 0.0f;  // the window depth of the tag's point, 0 near to 1 far
    };

    PlayerFigures();
    ~PlayerFigures();
    PlayerFigures(const PlayerFigures&) = delete;
    PlayerFigures& operator=(const PlayerFigures&) = delete;

    void draw(const std::vector<RemotePlayers::Drawn>& players, const World* world, const ViewCamera& camera);
    // Farthest first, as drawn.
    static std::vector<NameTag> nameTags(const std::vector<RemotePlayers::Drawn>& players, const ViewCamera& camera);

private:
    struct Part {
        std::string name;
        GLManualBuffers buffers;
        int indexCount = 0;
    };
    bool load();
    void drawFigure(const RemotePose& pose, float light);
    void drawNameTags(const std::vector<NameTag>& tags);

    bool tried_ = false;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Part>> parts_;  // head, body, arm, leg
    GLTexture skin_;
    GLTexture white_;  // 1 x 1, for the tags' boxes
    GLManualRectangle rectangle_;
};
