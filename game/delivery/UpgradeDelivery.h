#pragma once
// One panel of the delivery-upgrade menu: the price of the next step, a progress bar in steps of
// 20 %, a description and a buy button. Buying a step charges prices[counter], saves the new
// level under the key named by `type` and fires `action`, which the scene wires to one of the
// hub's upgrade entry points. Five steps at most; the price reads "MAX" once the list is used up.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/delivery/UpgradeDeliveryType.h"

class UpgradeDelivery : public eng::Component {
  public:
    static constexpr int kMaxLevel = 5;

    UpgradeDeliveryType type = UpgradeDeliveryType::DeliveryBoySpeed;
    std::vector<float> prices;
    int counter = 0;
    eng::Ref<eng::Label> text;
    eng::Ref<eng::Label> buy_text;
    eng::Ref<eng::Image> upgradeImage;
    eng::Ref<eng::Image> loadingImage;
    eng::Ref<eng::Label> percentage;
    eng::Ref<eng::Label> percentage_Text;
    eng::Ref<eng::Label> description;
    eng::Ref<eng::Label> description_Text;
    std::string descriptionText;
    std::string maxText;
    eng::Ref<eng::Button> buyButton;
    // The buy button's colour while buying is possible, and otherwise.
    glm::vec4 enableButtonSprite{0.3f, 0.75f, 0.3f, 1.0f};
    glm::vec4 disableButtonSprite{0.55f, 0.55f, 0.55f, 1.0f};
    eng::SceneEvent action;
    // Optional: says why the buy button is greyed while the next step costs more than the
    // balance; empty otherwise.
    eng::Ref<eng::Label> notEnough;
    std::string notEnoughText = "Not enough coins";

    void Awake() override;
    void Start() override;
    void Update() override { UpgradeImageIcon(); }

    // The buy action, bound to the buy button.
    void UpdateDelivery();
    // Writes the next price (or "MAX") into both price labels; false once the list is used up.
    bool updateText();
    void percentageAndLoading();
    void UpgradeImageIcon();
    void checkBuyButton(bool check);

  private:
    void setDescription(int percent);
};
