#pragma once
// The delivery hub at the end of the belts. Lines join it before their first frame; every
// pizza that enters its trigger is handed back to the line it came from.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PizzaAssemblyLine;

class Delivered : public eng::Component {
  public:
    static inline eng::Ref<Delivered> instance;

    std::vector<eng::Ref<PizzaAssemblyLine>> pizzaAssemblyLine;
    std::vector<eng::Ref<eng::GameObject>> StorageArea;
    std::vector<eng::Ref<eng::GameObject>> selectedPizzaBoxes;
    eng::Ref<eng::GameObject> startingPosition;
    float row_difference = 0.0f;
    float column_difference = 0.0f;
    int pizzaCounter = 0;
    int rowIndex = 0;
    int columnIndex = 0;
    int con = 0;
    int PizzaAssemblyLinesCount = 0;
    int pizzaBoxesCount = 14;
    int pizzaWaitArtificially = 0;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void AddPizza(eng::GameObject& target);
    void AddPizzaAssemblyLine();
    void RemovePizzaAssemblyLine();
    void EnablePizzaAssemblyLine();
    void ReArrangePizzaBoxesOnAddingNewAssemblyLine();

    // The slot of the i-th box on the hub for the current number of lines.
    glm::vec3 SlotPosition(int i) const;

    std::int64_t pizzasArrived() const { return pizzasArrived_; }

  private:
    void resheffel();
    std::int64_t pizzasArrived_ = 0;
};
