#pragma once
// The figure other players are drawn as: vorrel/models/player.obj, four boxes (objects "head",
// "body", "arm", "leg"; the arm and the leg serve both sides) each around its own pivot (the
// neck, the hips, the shoulder, the hip) in world units, facing +z, and vorrel/textures/player.png,
// the 64 x 64 skin their faces map into (each box unwrapped as a strip: top and bottom above, the
// four sides below, the front second). The faces' shade is painted into the skin, as the
// figure is drawn in one light like a dropped item.
#include <string>

#include "canvas.h"
#include "output.h"

namespace assetgen {

std::string playerFigureObj();
Image playerSkin();
void writePlayerFigure(Output& out);

}  // namespace assetgen
