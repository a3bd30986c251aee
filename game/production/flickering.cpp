/*
 * Adds a sine of the running time to the intensity saved in Start, and a second sine inside it
 * makes the rhythm uneven. A start intensity of 10 moves between 8 and 12.
 */
#include "game/production/flickering.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Light.h"

namespace {

eng::Light& lightOf(const eng::Component& c) {
    return *eng::Ref<eng::Light>(c.GetComponent<eng::Light>());
}

}  // namespace

void flickering::Start() {
    intensity = lightOf(*this).intensity;
}

void flickering::Update() {
    t += static_cast<float>(world().time().deltaTime);
    lightOf(*this).intensity =
        intensity + intensity * std::sin(5.0f * t * (1.0f + std::sin(-25.0f * t))) / 5.0f;
}
