#pragma once
// Turns the world's visible state into a RenderList: every active MeshRenderer, every live
// particle, the first active camera, every active Label, Button and Image (Image.h says where
// overlay images sit). Reads only; fills `out` without allocating once its capacity has grown to
// the scene's size.
#include "engine/render/RenderList.h"

namespace eng {

class World;

void FillRenderList(const World& world, RenderList& out, glm::vec2 screenSize);

}  // namespace eng
