#pragma once
// Where the last drawn frame put each thing the player can read or press, for the summary:
// the path of its scene object and its rectangle [x, y, width, height] in the window's pixels,
// origin top left (the pixels of --screenshot). Screen buttons and images, labels (with their
// text), and the in-world badges and icons. A "modal" entry belongs to a shown panel, which
// is drawn over everything else.
#include <nlohmann/json.hpp>

namespace eng {
class World;
class Renderer;
struct RenderList;
}  // namespace eng

nlohmann::json ScreenRects(const eng::World& world, const eng::RenderList& list,
                           const eng::Renderer& renderer, int widthPx, int heightPx);
