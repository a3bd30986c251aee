#pragma once
// A targeting station with an arm that follows its target from where it was picked to the
// service point, and serves it once it has passed that point (dough, press, table).
#include "game/production/TargetingStation.h"

class ArmStation : public TargetingStation {
  public:
    eng::Ref<eng::GameObject> machine;
    eng::Ref<eng::GameObject> startingPosition;

    using TargetingStation::TargetingStation;

    void Update() override { Mechanics(); }
    void Mechanics() override;
    virtual void Movement(float value);

  protected:
    glm::vec3 moneyEndPoint() const override { return startingPosition->transform().position(); }
    // The stage change, sound, money and effect of the frame in which the target has passed.
    virtual void Serve() = 0;
    // The dough and press order: money, sound, stage, effect, next target, arm home.
    void ServeWithEffect(PizzaState stage);
};
