#pragma once
// Keeps the in-world buttons (unlock, upgrade and line speed badges with their price and caption
// labels) apart on screen. Far along a belt the stations crowd together in the view, so each
// frame every shown badge starts from the place the scene gives it and, nearest first, takes the
// first free spot near it: up the screen, or out to its own line's side. The badge object itself
// moves, so its collider, its labels and what a tap picks stay together.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class Camera;
class Label;
}  // namespace eng

class BadgeLayout : public eng::Component {
  public:
    // Screen pixels kept clear between two badges' units.
    static constexpr float kGapPx = 5.0f;

    // Texts in the world the badges step aside for, as for the screen's own UI (the hub's count
    // of boxes).
    std::vector<eng::Ref<eng::GameObject>> keepClearOf;

    void Start() override;
    void Update() override;

    // A badge and its labels on screen, in pixels, origin bottom left.
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
        bool overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    // Where the badges were laid out last frame (shown ones only), for tests.
    std::size_t badgesLaidOut() const { return laidOut_; }
    const Box& laidOut(std::size_t i) const { return placed_[obstacles_ + i]; }

  private:
    struct Badge {
        eng::Ref<eng::GameObject> object;
        glm::vec3 home{0.0f};  // its local position in the scene
        float side = -1.0f;    // -1: its line's left side, +1: the right
        // Its children as last seen and the label of each (none where a child has none), so
        // that a frame compares pointers instead of looking through every child's components.
        std::vector<const eng::Transform*> children;
        std::vector<eng::Ref<eng::Label>> labels;
        std::uint32_t childChanges = 0;  // of the object's transform when last seen
        bool seen = false;
        // The object and its labels as found by handle, kept while no handle is removed.
        const eng::GameObject* found = nullptr;
        std::vector<const eng::Label*> foundLabels;
        std::uint64_t labelsFoundAt = ~std::uint64_t(0);  // the handle table's removals then
    };
    struct Unit {
        std::size_t badge = 0;
        float depth = 0.0f;
        Box box;
        glm::vec3 right{0.0f}, up{0.0f};  // world units per screen pixel at its depth
    };
    void collect();
    // What the layout reads, hashed: the same as last frame, the layout stands as it is.
    std::uint64_t inputs(glm::vec2 screen, const eng::Camera& cam);
    // True when the badge's labels were found again.
    static bool findLabels(Badge& badge, const eng::GameObject& object);
    bool measure(std::size_t index, glm::vec2 screen, Unit& out);
    // A shown world label's box on screen; false when it is not drawn.
    bool labelBox(const eng::GameObject& o, glm::vec2 screen, Box& out) const;

    std::vector<glm::vec2> spots_;
    std::vector<Badge> badges_;
    std::vector<eng::Ref<eng::GameObject>> screenUi_;  // objects with a screen button or image
    std::vector<const eng::GameObject*> screenFound_;  // as found by handle, as for badges
    std::uint64_t foundAt_ = ~std::uint64_t(0);        // the handle table's removals then
    std::vector<Unit> units_;
    std::vector<Box> placed_;  // the screen's own UI first, then the badges laid out
    std::size_t obstacles_ = 0, laidOut_ = 0;
    std::uint64_t lastInputs_ = 0;
};
