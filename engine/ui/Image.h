#pragma once
// A screen-overlay image: a filled rectangle of `color`, drawn under the labels.
// Where overlay objects sit:
// - Overlay positions are pixels of a 540 x 960 canvas (kCanvasSize), origin bottom left,
//   stretched over the window. An Image is centred on its object's world x, y read as canvas
//   pixels (z is ignored); its size is `size` pixels times the object's world scale x, y, so
//   moves and scale tweens on the object move and grow the image.
// - A Label keeps its own normalised `screen` point. An overlay object that other objects fly
//   to (the balance label) puts its transform at screen x kCanvasSize, the same spot.
// - Drawn in scene order, after buttons listed earlier; inactive objects are not drawn.
// - fillAmount (0..1) draws only that share of the width, from the left: progress bars. Put the
//   bar's background in an Image listed before it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"

namespace eng {

inline constexpr glm::vec2 kCanvasSize{540.0f, 960.0f};

class Image : public Component, public IColorTarget {
  public:
    glm::vec4 color{1.0f};
    glm::vec2 size{32.0f, 32.0f};  // canvas pixels at scale 1
    float fillAmount = 1.0f;
    float rounding = 0.0f;  // corner radius, a share of the shorter side
    // A panel over the factory (a menu): while one is shown, labels that follow objects are not
    // drawn.
    bool panel = false;
    // Drawn as a round gold coin turning about its upright axis (in 3D just before the camera,
    // under the screen's other parts) in place of the rectangle; `size.y` is its diameter.
    bool coin = false;

    glm::vec4 getColor() const override { return color; }
    void setColor(const glm::vec4& c) override { color = c; }
};

}  // namespace eng
