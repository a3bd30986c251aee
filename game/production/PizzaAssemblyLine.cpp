#include "game/production/PizzaAssemblyLine.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/SaveData.h"

void PizzaAssemblyLine::Awake() {
    pizzas.reserve(kPoolSize);
    // Never more than the pool can be on the belt: no growth in play.
    movingPizza.reserve(kPoolSize * 2);
    for (int i = 0; i < kPoolSize; ++i) createPizza();
}

void PizzaAssemblyLine::createPizza() {
    eng::GameObject& copy = world().Instantiate(*pizza, &PizzaContainer->transform());
    copy.SetActive(false);
    copy.transform().setPosition(startingPosition->transform().position());
    pizzas.emplace_back(copy.GetComponent<Pizza>());
}

void PizzaAssemblyLine::Initialize() {
    for (int i = 0; i < kPoolSize; ++i) createPizza();
}

void PizzaAssemblyLine::Start() {
    Delivered::instance->AddPizzaAssemblyLine();
    // The stored level counts the upgrades bought. The base values are scaled by the scene's
    // level, then the bought levels are added, just as the upgrades added them in play: a
    // restart keeps exactly the speed that was paid for, no less and no more.
    ApplyMultiplierSpeed();
    const int saved = SaveData::Instance->GetAssemblyUnlockSpeed(_Assemblies);
    if (saved != 0) pizzaControllingSlider += static_cast<float>(saved);
    RestorePoints();
}

void PizzaAssemblyLine::RestorePoints() {
    points_.assign(pizzas.size(), 0);
    pointsText_.reserve(pizzas.size() * 10);
    SaveData::Instance->GetPizzaPoints(_Assemblies, points_);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < pizzas.size(); ++i) {
        pizzas[i]->AddPoint = points_[i];
        sum += points_[i];
    }
    storedSum_ = sum;
}

void PizzaAssemblyLine::StorePoints() {
    // Only a line that has read its points writes them: one never started has nothing to keep.
    if (storedSum_ < 0 || !SaveData::Instance) return;
    // Points only grow, so an unchanged sum is an unchanged pool.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < pizzas.size(); ++i) {
        const Pizza* p = pizzas[i].tryGet();
        points_[i] = p ? p->AddPoint : 0;
        sum += points_[i];
    }
    if (sum == storedSum_) return;
    SaveData::Instance->StorePizzaPoints(_Assemblies, points_, pointsText_);
    storedSum_ = sum;
}

void PizzaAssemblyLine::OnDestroy() {
    StorePoints();
}

void PizzaAssemblyLine::ApplyMultiplierSpeed() {
    const float s = pizzaControllingSlider;
    const float c = pizzaMovingAndMakingConstant;
    pizzaMovingSpeed = c * s * pizzaMovingSpeed;
    waitToMoveNextPizza = waitToMoveNextPizza / (c * s);
    beltMovingSpeed = s * beltMovingSpeed;
}

float PizzaAssemblyLine::BoostFactor() const {
    const CoinGenerationSpeed& speed = *CoinGenerationSpeed::Instance;
    const float m = speed.touchSpeed * speed.doubleSpeed;
    if (m < 1.0f) return 1.0f;
    if (m > upperlimitofSpeed) return upperlimitofSpeed;
    return m;
}

void PizzaAssemblyLine::FixedUpdate() {
    UpgradeSpeedOfAssembly();
    Move_Pizza_After_Wait();
    MoveBelt();
    if (--stepsToStore_ > 0) return;
    stepsToStore_ = kStoreSteps;
    StorePoints();
}

void PizzaAssemblyLine::UpgradeSpeedOfAssembly() {
    const float b = BoostFactor();
    const float step = b * (pizzaControllingSlider * pizzaMovingSpeed);
    for (auto& p : movingPizza) p->offset = step;
}

void PizzaAssemblyLine::Move_Pizza_After_Wait() {
    const float b = BoostFactor();
    // With s = 0 the threshold is infinite (or NaN from 0/0): the comparison fails, no release.
    if (timer >= waitToMoveNextPizza / pizzaControllingSlider) {
        timer = 0.0f;
        AddMovingPizza();
    }
    timer = timer + 0.1f * b;
}

void PizzaAssemblyLine::AddMovingPizza() {
    if (movingPizzaCounter == static_cast<std::int32_t>(pizzas.size())) movingPizzaCounter = 0;
    Pizza* p = pizzas.at(static_cast<std::size_t>(movingPizzaCounter)).get();
    p->gameObject().SetActive(true);
    p->offset = pizzaControllingSlider * pizzaMovingSpeed;
    p->startMoving = true;
    movingPizza.emplace_back(p);
    ++movingPizzaCounter;
    ++released_;
}

bool PizzaAssemblyLine::isGameObjectInList(const Pizza* temp) const {
    if (!temp) return false;
    const eng::HandleId id = temp->handle();
    return std::any_of(movingPizza.begin(), movingPizza.end(),
                       [id](const eng::Ref<Pizza>& p) { return p.id() == id; });
}

void PizzaAssemblyLine::RemoveMovingPizza(Pizza* obj) {
    obj->startMoving = false;
    obj->gameObject().SetActive(false);
    obj->transform().setPosition(startingPosition->transform().position());
    if (obj->pizzaState != PizzaState::Raw) {
        ++obj->AddPoint;
        obj->ApplyPizzaState(PizzaState::Raw);
    }
    const eng::HandleId id = obj->handle();
    auto it = std::find_if(movingPizza.begin(), movingPizza.end(),
                           [id](const eng::Ref<Pizza>& p) { return p.id() == id; });
    if (it != movingPizza.end()) movingPizza.erase(it);
    ++recycled_;
}

void PizzaAssemblyLine::MoveBelt() {
    const float b = BoostFactor();
    eng::Material& m = *carryingMachine;
    m.mainTextureOffset.y += b * (beltMovingSpeed * pizzaControllingSlider);
}

void PizzaAssemblyLine::UpdateSpeed(eng::GameObject& button) {
    CoinGenerationSpeed::Instance->touchSpeed = 1.0f;
    for (auto& m : machines) m->DecreaseMachineSpeed();
    for (std::size_t i = 0; i < _updateButtons.size(); ++i) {
        if (!_unlockedButtons.at(i)->gameObject().activeInHierarchy()) {
            _updateButtons[i]->gameObject().SetActive(true);
        }
    }
    pizzaControllingSlider += 1.0f;
    if (pizzaControllingSlider == static_cast<float>(limit)) button.SetActive(false);
}
