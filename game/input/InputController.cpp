/*
 * Uses the shared pointer for two separate jobs each frame: pressing world buttons through a
 * physics ray, and raising CoinGenerationSpeed's touchSpeed after a release. Picking records a
 * press in lastPress_ before anything can turn it away, and the guard on newly shown buttons
 * compares it with the press before. The speed-up stays off until a callback booked in Start
 * fires.
 */
#include "game/input/InputController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/ScreenHit.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"

namespace {

constexpr float kPickDistance = 100000.0f;

}  // namespace

void InputController::Awake() {
    world().pointer().multiTouchEnabled = false;
    instance = this;
}

void InputController::Start() {
    world().invokes().Add(eng::Callback::member<&InputController::EnableTouchInput>(this),
                          world().time().time + 1.0);
}

void InputController::Update() {
    ButtonClickMechanics();
    SpeedIncreaseIllusion();
}

void InputController::EnableTouchInput() {
    speedOnTap = true;
}

eng::Ray InputController::GetMouseRay() const {
    const eng::Pointer& p = world().pointer();
    const eng::Camera* main = eng::Camera::main(world());
    if (!main) throw eng::MissingReferenceError("no main camera");
    const eng::Camera& cam = *main;
    // The pointer is unprojected at both clip distances and the ray starts on the near plane. If
    // the two points coincide the direction is zero, which avoids dividing by zero.
    const glm::vec3 far = cam.ScreenToWorldPoint({p.position, cam.farClip}, p.screenSize);
    const glm::vec3 near = cam.ScreenToWorldPoint({p.position, cam.nearClip}, p.screenSize);
    const glm::vec3 d = far - near;
    const float length = glm::length(d);
    return eng::Ray{near, length > 0.00001f ? d / length : glm::vec3(0.0f)};
}

void InputController::ButtonClickMechanics() {
    const eng::Pointer& p = world().pointer();
    if (!p.pressed) return;
    // Every press is the last one, wherever it lands: what it makes appear is judged against it.
    const Press previous = lastPress_;
    lastPress_ = Press{world().time().unscaledTime, p.position};
    if (eng::PointerOverScreenUi(world())) return;
    const eng::Ray ray = GetMouseRay();
    const auto hit = world().physics().Raycast(ray.origin, ray.direction, kPickDistance);
    if (!hit) return;
    const eng::GameObject& go = hit->collider->gameObject();
    auto* update = go.GetComponent<UpdateButton>();
    auto* unlock = go.GetComponent<UnlockButton>();
    // One refusal ends the whole press, so an UpdateAssemblyButton on the same object is not
    // pressed either.
    if ((update && appearedUnderPointer(update->shownAt(), previous)) ||
        (unlock && appearedUnderPointer(unlock->shownAt(), previous)))
        return;
    if (update) update->isPressed();
    if (unlock) unlock->isPressed();
    if (auto* b = go.GetComponent<UpdateAssemblyButton>()) b->isPressed();
}

bool InputController::appearedUnderPointer(double shownAt, const Press& previous) const {
    // With the previous press at 10.0 s and the button shown at 10.1, a press at 10.3 is 0.2 s
    // after showing and is refused if it lies within 24 pixels; one at 10.5 goes through. A button
    // shown before the previous press was already there and is not held back.
    if (previous.at < 0.0 || shownAt < previous.at || lastPress_.at - shownAt >= kNewButtonGuard)
        return false;
    return glm::length(lastPress_.point - previous.point) <= kSameSpotPixels;
}

void InputController::SpeedIncreaseIllusion() {
    if (!speedOnTap) return;
    // Counting down before the release check gives a release its full second on its own frame.
    timer -= static_cast<float>(world().time().deltaTime);
    if (world().pointer().released) timer = 1.0f;
    CoinGenerationSpeed& speed = *CoinGenerationSpeed::Instance;
    if (timer > 0.0f) {
        speed.touchSpeed = 2.0f;
    } else {
        speed.touchSpeed = 1.0f;
        timer = 0.0f;
    }
}
