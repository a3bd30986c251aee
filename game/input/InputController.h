#pragma once
// Turns the player's taps into game actions, every frame in this order:
// 1. button picking: on the frame the primary pointer goes down, a ray from the main camera
//    through the pointer; on the nearest object hit (that object only) an UpdateButton, an
//    UnlockButton and an UpdateAssemblyButton are pressed, each when present, in that order.
//    A press that lands on a screen panel or button does not reach the world behind it.
//    A button that appeared under the pointer (after the last press, at the same spot) takes no
//    press for kNewButtonGuard real seconds: the tap that made it appear is not repeated on it.
// 2. the tap speed-up: from 1 s after start, every release anywhere gives one second of
//    touchSpeed 2 counted from that frame (a new release restarts the second); else 1.
#include "engine/core/Component.h"
#include "engine/graphics/Camera.h"

class InputController : public eng::Component {
  public:
    static inline eng::Ref<InputController> instance;
    static constexpr double kNewButtonGuard = 0.3;
    static constexpr float kSameSpotPixels = 24.0f;

    float speedModifierConstant = 0.0f;
    float speedChange = 0.0f;
    float timer = 0.0f;
    bool speedOnTap = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    float GetSpeedChange() const { return speedChange; }
    eng::Ray GetMouseRay() const;
    void ButtonClickMechanics();
    void SpeedIncreaseIllusion();

  private:
    void EnableTouchInput();
    struct Press {
        double at = -1.0;  // real seconds; -1: none yet
        glm::vec2 point{0.0f};
    };
    // True when a button shown at shownAt appeared after the previous press, at this press's spot.
    bool appearedUnderPointer(double shownAt, const Press& previous) const;
    Press lastPress_;
};
