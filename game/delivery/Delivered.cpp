#include "game/delivery/Delivered.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "game/production/Pizza.h"
#include "game/production/PizzaAssemblyLine.h"

void Delivered::Awake() {
    if (!instance) instance = this;
}

void Delivered::OnTriggerEnter(eng::Collider& other) {
    if (other.GetComponent<Pizza>()) AddPizza(other.gameObject());
}

void Delivered::AddPizza(eng::GameObject& target) {
    pizzaWaitArtificially = pizzaWaitArtificially == 3 ? 0 : pizzaWaitArtificially + 1;
    ++pizzasArrived_;
    Pizza* pizza = target.GetComponent<Pizza>();
    PizzaAssemblyLine* line = nullptr;
    for (auto& l : pizzaAssemblyLine) {
        if (l->isGameObjectInList(pizza)) {
            line = l.get();
            break;
        }
    }
    // Every pizza reaching the hub is expected on a listed line's belt.
    if (!line) throw std::runtime_error("The pizza '" + target.path() + "' is on no listed line");
    line->RemoveMovingPizza(pizza);
}

void Delivered::AddPizzaAssemblyLine() {
    EnablePizzaAssemblyLine();
    ++PizzaAssemblyLinesCount;
    ReArrangePizzaBoxesOnAddingNewAssemblyLine();
}

void Delivered::RemovePizzaAssemblyLine() {
    --PizzaAssemblyLinesCount;
    EnablePizzaAssemblyLine();
}

void Delivered::EnablePizzaAssemblyLine() {
    for (auto& area : StorageArea) area->SetActive(false);
    StorageArea.at(static_cast<std::size_t>(PizzaAssemblyLinesCount))->SetActive(true);
}

glm::vec3 Delivered::SlotPosition(int i) const {
    // No line has joined yet: one line's layout, rather than a division by zero.
    const int perLayer = 14 * std::max(1, PizzaAssemblyLinesCount);
    const int r = i % 7;
    const int k = i / perLayer;
    const int c = (i % perLayer) / 7;
    const glm::vec3 s = startingPosition->transform().position();
    return {s.x - column_difference * static_cast<float>(c),
            s.y + static_cast<float>(k) * 100.0f / 7.0f,
            s.z - row_difference * static_cast<float>(r)};
}

void Delivered::ReArrangePizzaBoxesOnAddingNewAssemblyLine() {
    for (std::size_t i = 0; i < selectedPizzaBoxes.size(); ++i) {
        selectedPizzaBoxes[i]->transform().setPosition(SlotPosition(static_cast<int>(i)));
    }
    resheffel();
}

void Delivered::resheffel() {
    const int perLayer = 14 * PizzaAssemblyLinesCount;
    const int i = pizzaCounter;
    rowIndex = i % 7;
    con = perLayer > 0 ? i / perLayer : 0;
    columnIndex = perLayer > 0 ? (i % perLayer) / 7 : 0;
}

// Filled in with the delivery cycle.
void Delivered::Start() {}
void Delivered::Update() {}
void Delivered::HideDeliveredBoxes() {}
void Delivered::UpgradeDeliveryBoxesCount() {}
void Delivered::UpgradePizzaBoxesStack() {}
void Delivered::UpgradePizzaBoySpeed() {}
void Delivered::UpgradePizzaBoxUpgradeTexture() {}
