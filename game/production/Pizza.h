#pragma once
// One pooled pizza: its kind, its stage with the forms that show it, the points it has earned
// over all its trips, and its movement along -z by `offset` every fixed step.
// - ChangePizzaState is the guarded change the stations use: a Raw pizza can only become
//   Dough or be boxed; every accepted change but boxing earns a point.
// - ApplyPizzaState stores the stage first, then shows its forms; a value outside 0..9 or a
//   forms list too short for the stage throws after the store.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/production/PizzaState.h"

class Pizza : public eng::Component {
  public:
    PizzaType pizzaType = PizzaType::Round;
    PizzaState pizzaState = PizzaState::Raw;
    std::vector<eng::Ref<eng::GameObject>> PizzaForms;
    float offset = 0.5f;
    bool startMoving = false;
    std::int32_t AddPoint = 0;

    void Awake() override;
    void FixedUpdate() override;

    void ChangePizzaState(PizzaState state);
    void ApplyPizzaState(PizzaState state);
    PizzaState getState() const { return pizzaState; }
    std::int32_t getStateNumber() const;
    eng::GameObject& GetPizzaBox() const;
    void ChangeForm(int number);
    void speedChange(float speed) { offset = speed; }
    void isStartMoving(bool check) { startMoving = check; }
    void letStartMoving();

    static std::int32_t Multiplier(PizzaType type);

  private:
    eng::GameObject& form(std::size_t index) const { return *PizzaForms.at(index); }
    void hideAllForms();
};
