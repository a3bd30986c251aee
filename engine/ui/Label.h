#pragma once
// A screen text: position in normalised screen coordinates (origin bottom left), height as a
// share of the screen. The game writes `text`; the window client draws it, the headless summary
// reports it. Text-mesh labels and plain labels are both this component.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"

namespace eng {

class Label : public Component, public IColorTarget {
  public:
    std::string text;
    glm::vec2 screen{0.5f};
    float size = 0.04f;
    glm::vec4 color{1.0f};
    bool centred = true;
    // When set, the label follows this object's screen point instead of `screen`.
    bool worldSpace = false;
    // A sign rather than a price: not drawn at all rather than cut by the window's side (a
    // sign pulled inside would cover its neighbour's).
    bool wholeOrHidden = false;
    // A world text the player reads (a count) drawn over the other world texts, so the pop-ups
    // rising past it do not hide it.
    bool onTop = false;
    // A notice that answers a panel's button (no video to show): drawn over a shown panel too,
    // not dimmed beneath it.
    bool overPanels = false;

    glm::vec4 getColor() const override { return color; }
    void setColor(const glm::vec4& c) override { color = c; }
};

}  // namespace eng
