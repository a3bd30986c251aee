#pragma once
// Where screen-overlay UI sits, in normalised screen coordinates (origin bottom left), and
// whether the pointer is over any of it: presses there belong to the screen, not the world.
#include <glm/glm.hpp>

namespace eng {

class World;
class Image;
class GameObject;

struct ScreenRect {
    glm::vec2 min{0.0f}, max{0.0f};
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The part of the screen an Image covers, its fill amount applied (Image.h). Empty (min = max)
// when nothing of it shows.
ScreenRect ImageScreenRect(const Image& image);

// The shown panel (an active, enabled Image with `panel` set) that `o` is or lies inside, or
// null. Whatever lies in a shown panel is drawn over the rest and alone takes presses.
const GameObject* ShownPanelOf(const GameObject& o);

// True while some panel is shown.
bool AnyPanelShown(const World& world);

// True when the pointer is over an active, enabled screen Button or Image, or anywhere while a
// panel (Image::panel) is shown.
bool PointerOverScreenUi(const World& world);

}  // namespace eng
