#pragma once
// The delivery hub at the end of the belts. Every pizza that enters its trigger becomes a box
// that jumps onto a stack (7 rows, 2 x L columns, layers 100 / 7 apart) and pays on landing; the
// pizza goes back to its line. When enough boxes stand, the hub hands a load to the delivery boy,
// pays a third of each box again and lets him walk off. Boxes come from two pools of 400 made
// once at start; nothing is created or destroyed in play.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/RenderList.h"
#include "game/production/PizzaState.h"

class PizzaAssemblyLine;
class DeliveryBoy;
class CapacityFull;

struct PizzaBoxProperties {
    eng::Ref<eng::GameObject> pizzaBox;
    float pizzaBoxPrice = 0.0f;
};

class Delivered : public eng::Component {
  public:
    static constexpr int kPoolSize = 400;
    static inline eng::Ref<Delivered> instance;

    std::vector<eng::Ref<PizzaAssemblyLine>> pizzaAssemblyLine;
    eng::Ref<eng::GameObject> Container;
    eng::Ref<eng::GameObject> pizzaBoxPrefab;
    std::vector<eng::Ref<eng::GameObject>> pizzaBoxes;
    int pizzaCounter = 0;
    int rowIndex = 0;
    int columnIndex = 0;
    int con = 0;
    eng::Ref<eng::GameObject> startingPosition;
    float row_difference = 0.0f;
    float column_difference = 0.0f;
    eng::Ref<DeliveryBoy> deliveryBoy;
    std::vector<eng::Ref<eng::GameObject>> DeliveryBoxes;
    int pizzaBoxUpgradeTexture = 0;
    int PizzaAssemblyLinesCount = 0;
    int pizzaBoxesCount = 14;
    int deliveryBoxesCount = 0;
    int pizzaBoxesStack = 1;
    int pizzaBoySpeed = 1;
    bool delievryStarted = false;
    bool isBoyAvailable = false;
    bool stopFurnello = false;
    std::vector<eng::TextureId> pizzaUpgradeTexture;
    std::vector<int> deliveryBoxesCountStackList;
    std::vector<PizzaBoxProperties> PizzaStack;  // the top is the back
    static constexpr const char* pizzaBoxUpgradeTextureConstant = "pizzaBoxUpgradeTexture";
    static constexpr const char* pizzaBoySpeedConstant = "pizzaBoySpeed";
    std::vector<eng::Ref<eng::GameObject>> StorageArea;
    eng::Ref<CapacityFull> capacityFull;
    std::string capacityText;
    int pizzaWaitArtificially = 0;
    std::vector<eng::Ref<eng::GameObject>> selectedPizzaBoxes;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void AddPizza(eng::GameObject& target);
    void AddPizzaAssemblyLine();
    void RemovePizzaAssemblyLine();
    void HideDeliveredBoxes();
    void UpgradeDeliveryBoxesCount();
    void UpgradePizzaBoxesStack();
    void UpgradePizzaBoySpeed();
    void UpgradePizzaBoxUpgradeTexture();
    void UpgradePizzaBoxesCount() {}

    // C: boxes the hub holds, 14 per line per layer.
    int Capacity() const { return pizzaBoxesStack * pizzaBoxesCount * PizzaAssemblyLinesCount; }
    // The slot of the i-th box on the hub for the current number of lines.
    glm::vec3 SlotPosition(int i) const;
    glm::vec3 SlotAt(int row, int column, int layer) const;

    std::int64_t pizzasArrived() const { return pizzasArrived_; }
    std::int64_t boxesLanded() const { return boxesLanded_; }
    std::int64_t deliveries() const { return deliveries_; }
    // Pizzas turned away because the hub was full; no box, no coins.
    std::int64_t pizzasRefused() const { return pizzasRefused_; }
    // Pizzas that arrived during a hand-over to the boy and were not stacked either.
    std::int64_t pizzasDroppedAtHandOver() const { return pizzasDropped_; }
    // Boxes landed by the kind of pizza in them (Round, Square, Heart, Star; others not counted).
    std::int64_t boxesLanded(PizzaType kind) const;
    // Boxes the boy has carried away, over all deliveries.
    std::int64_t boxesDelivered() const { return boxesDelivered_; }
    // Coins the landings and hand-overs credited, bonus included.
    double coinsPaid() const { return coinsPaid_; }

  private:
    void EnablePizzaAssemblyLine();
    void ReArrangePizzaBoxesOnAddingNewAssemblyLine();
    void Initializa();
    eng::Routine waitAndExecuteFunctionalities();
    void ChangeCapacityOfPizzaBoxContainer();
    void DeliverToDelieryBoy();
    eng::Routine startAftreWait();
    void resheffel();
    void UpgradeTexturesOfAllAssemblyLines(int number);
    eng::GameObject& AddPizzaToQueueList(eng::GameObject& pizza, float price);
    PizzaBoxProperties RemovePizzaToQueueList();
    // The jump has ended: the pop-up, the landing sound and the payment.
    void Landed(eng::GameObject& box, float price, PizzaType kind);
    void applyTexture(eng::GameObject& box, int level) const;
    // Raises a stored level by one; -1 (and nothing written) past the top level.
    int upgradeLevel(const char* key);

    std::int64_t pizzasArrived_ = 0;
    std::int64_t boxesLanded_ = 0;
    std::int64_t deliveries_ = 0;
    std::int64_t pizzasRefused_ = 0;
    std::int64_t pizzasDropped_ = 0;
    // What the capacity texts were last written from; counter -1: write them. A copied hub
    // writes its own texts.
    struct CapacityShown {
        int counter = -1, capacity = -1;
        std::size_t areas = 0;
        std::string prefix;
        CapacityShown() = default;
        CapacityShown(const CapacityShown&) {}
        CapacityShown& operator=(const CapacityShown&) {
            counter = -1;
            return *this;
        }
    };
    CapacityShown capacityShown_;
    std::int64_t boxesDelivered_ = 0;
    double coinsPaid_ = 0.0;
    std::array<std::int64_t, 4> landedByKind_{};
    // The last box pop-up started: landings soon after and near it add to it rather than
    // stacking pop-ups into a smear over the hub.
    static constexpr double kPopupMergeSeconds = 0.25;
    static constexpr float kPopupMergeDistance = 40.0f;  // world units, some four boxes
    eng::Ref<eng::GameObject> lastPopupBox_;
    double lastPopupAt_ = -1.0;
    glm::vec3 lastPopupFrom_{0.0f};
};
