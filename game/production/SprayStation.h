#pragma once
// A targeting station without an arm (sauce, topping): while its target is within 5 units of
// the service point it sprays and opens its trigger, and every pizza entering the trigger then
// takes the station's stage, the target or not.
#include "engine/particles/ParticleSystem.h"
#include "game/production/TargetingStation.h"

struct SprayRules {
    PizzaState stage;
    float finishedBelow;  // the target is done once its z is below end - this
    bool showsSprayObject;
};

class SprayStation : public TargetingStation {
  public:
    eng::Ref<eng::ParticleSystem> particleSelected;

    SprayStation(const StationRules& rules, const SprayRules& spray)
        : TargetingStation(rules), spray_(&spray) {}

    void Mechanics() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void ApplySauce();
    void DontApplySauce();
    void ApplyCollider() { setCollider(true); }
    void DisableCollider() { setCollider(false); }

  protected:
    glm::vec3 moneyEndPoint() const override { return particleSelected->transform().position(); }

  private:
    void setCollider(bool on);
    const SprayRules* spray_;
};
