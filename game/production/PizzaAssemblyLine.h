#pragma once
// One conveyor: a pool of 100 pizzas made once, released round-robin on a fixed-step timer,
// carried along -z, and taken back by the hub or the remover. Stations read `movingPizza`
// (release order, oldest first) to choose whom to serve; the line never recycles by itself.
// Speeds: s = pizzaControllingSlider, scaled once at start (ApplyMultiplierSpeed), then
// boosted per step by B = touchSpeed x doubleSpeed kept within [1, upperlimitofSpeed].
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"
#include "game/production/Assemblies.h"
#include "game/production/Pizza.h"
#include "game/production/UpdateMachine.h"

class PizzaAssemblyLine : public eng::Component {
  public:
    static constexpr int kPoolSize = 100;

    eng::Ref<eng::GameObject> pizza;
    std::vector<eng::Ref<Pizza>> pizzas;
    eng::Ref<eng::GameObject> startingPosition;
    eng::Ref<eng::GameObject> PizzaContainer;
    std::vector<eng::Ref<Pizza>> movingPizza;
    float pizzaControllingSlider = 1.0f;
    float pizzaMovingAndMakingConstant = 1.0f;
    std::int32_t movingPizzaCounter = 0;
    float pizzaMovingSpeed = 0.005f;
    float waitToMoveNextPizza = 0.25f;
    float timer = 0.0f;
    float upperlimitofSpeed = 2.25f;
    eng::Ref<eng::Material> carryingMachine;
    float beltMovingSpeed = 0.0f;
    std::vector<eng::Ref<UpdateMachine>> machines;
    std::vector<eng::Ref<UpdateButton>> _updateButtons;
    std::vector<eng::Ref<UnlockButton>> _unlockedButtons;
    std::int32_t limit = 0;
    Assemblies _Assemblies = Assemblies::Assembly1;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void createPizza();
    void Initialize();
    const std::vector<eng::Ref<Pizza>>& AllPizzasInAssembly() const { return pizzas; }
    void ApplyMultiplierSpeed();
    void Move_Pizza_After_Wait();
    void AddMovingPizza();
    bool isGameObjectInList(const Pizza* temp) const;
    void RemoveMovingPizza(Pizza* obj);
    void MoveBelt();
    void UpgradeSpeedOfAssembly();
    void UpdateSpeed(eng::GameObject& button);

    // B: the tap and speed boosts, never below 1, capped at upperlimitofSpeed.
    float BoostFactor() const;

    std::int64_t released() const { return released_; }
    std::int64_t recycled() const { return recycled_; }

    // The pool's points go to the store every kStoreSteps fixed steps when they changed, and
    // when the line goes: a restart keeps what every pizza has earned.
    static constexpr int kStoreSteps = 250;
    void StorePoints();

  private:
    void RestorePoints();
    std::vector<std::int32_t> points_;
    std::string pointsText_;
    std::int64_t storedSum_ = -1;
    int stepsToStore_ = kStoreSteps;
    std::int64_t released_ = 0;
    std::int64_t recycled_ = 0;
};
