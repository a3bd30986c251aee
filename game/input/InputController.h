#pragma once
// Turns the player's taps into game actions, every frame in this order:
// 1. button picking: on the frame the primary pointer goes down, a ray from the main camera
//    through the pointer; on the nearest object hit (that object only) an UpdateButton, an
//    UnlockButton and an UpdateAssemblyButton are pressed, each when present, in that order.
//    A press that lands on a screen panel or button does not reach the world behind it.
// 2. the tap speed-up: from 1 s after start, every release anywhere gives one second of
//    touchSpeed 2 counted from that frame (a new release restarts the second); else 1.
#include "engine/core/Component.h"
#include "engine/graphics/Camera.h"

class InputController : public eng::Component {
  public:
    static inline eng::Ref<InputController> instance;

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
};
