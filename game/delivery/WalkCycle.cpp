/*
 * Turns the ground an object covers between frames into swing angles for up to four limbs. Start
 * records the position and each limb's rest rotation, and Update does nothing before that. Each
 * Update then eases a weight, advances a phase by the distance and poses the limbs from rest.
 */
#include "game/delivery/WalkCycle.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace {

// Below this much ground a frame the figure counts as standing (the idle bob is vertical).
constexpr float kStandingStep = 1e-3f;
// Share of the way to walking or standing the swing's weight goes each second.
constexpr float kEasePerSecond = 10.0f;

}  // namespace

void WalkCycle::Start() {
    last_ = transform().position();
    const eng::Ref<eng::GameObject>* limbs[] = {&legLeft, &legRight, &armLeft, &armRight};
    for (std::size_t i = 0; i < rest_.size(); ++i) {
        const eng::GameObject* limb = limbs[i]->tryGet();
        rest_[i] = limb ? limb->transform().localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    started_ = true;
}

void WalkCycle::Update() {
    // Written as a negated comparison so that a NaN stride is refused along with zero and negative
    // ones.
    if (!started_ || !(stride > 0.0f)) return;
    const glm::vec3 now = transform().position();
    const glm::vec2 moved{now.x - last_.x, now.z - last_.z};
    last_ = now;
    const float step = glm::length(moved);
    const float dt = static_cast<float>(world().time().deltaTime);
    const float goal = step > kStandingStep ? 1.0f : 0.0f;
    // At 0.02 s a frame this closes a fifth of the remaining gap. The cap stops a frame longer
    // than 0.1 s from overshooting the goal.
    weight_ += (goal - weight_) * std::min(1.0f, dt * kEasePerSecond);
    // With a stride of 12, a step of 3 adds a quarter turn.
    phase_ = std::fmod(phase_ + step / stride * glm::two_pi<float>(), glm::two_pi<float>());

    const float swing = glm::radians(swingDegrees) * std::sin(phase_) * weight_;
    const float angles[] = {swing, -swing, -swing * 2.0f / 3.0f, swing * 2.0f / 3.0f};
    eng::Ref<eng::GameObject>* limbs[] = {&legLeft, &legRight, &armLeft, &armRight};
    for (std::size_t i = 0; i < rest_.size(); ++i) {
        eng::GameObject* limb = limbs[i]->tryGet();
        if (!limb) continue;
        // Built from the stored rest rotation, not the current one, so angles never add up over
        // frames.
        limb->transform().setLocalRotation(rest_[i] *
                                           glm::angleAxis(angles[i], glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}
