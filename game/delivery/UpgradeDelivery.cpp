/*
 * Runs one upgrade panel around `counter`, the level reached, which is also the index of the next
 * price. Awake restores it from the preferences and fills the labels, and Start binds the buy
 * button. A purchase in UpdateDelivery raises and stores it, then redraws price and progress.
 * Independently of purchases, Update compares the price with the balance every frame, so the
 * button follows coins earned or spent elsewhere.
 */
#include "game/delivery/UpgradeDelivery.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"

namespace {

void setPercent(eng::Label& label, int percent) {
    label.text.assign(std::to_string(percent));
    label.text.push_back('%');
}

}  // namespace

void UpgradeDelivery::Awake() {
    loadingImage->fillAmount = 0.0f;
    setPercent(*percentage, 0);
    setPercent(*percentage_Text, 0);
    // Level 0 advertises the first step, 20 %. With nothing stored this text stays, because that
    // branch below never calls percentageAndLoading.
    setDescription(20);
    const std::string_view key = UpgradeDeliveryTypeName(type);
    eng::PreferenceStore& prefs = world().prefs();
    const int stored = prefs.GetIntInRange(key, 0, kMaxLevel);
    if (stored > 0) {
        counter = std::min(stored, kMaxLevel);
        updateText();
        percentageAndLoading();
    } else {
        prefs.SetInt(key, 0);
        counter = 0;
        updateText();
    }
}

void UpgradeDelivery::Start() {
    buyButton->AddListener(eng::Callback::member<&UpgradeDelivery::UpdateDelivery>(this));
}

void UpgradeDelivery::UpdateDelivery() {
    if (counter + 1 > kMaxLevel) return;
    CoinManager& coins = *CoinManager::instance;
    // The price must be read before `counter` rises: going from level 2 to 3 costs prices[2].
    const float price = prices.at(static_cast<std::size_t>(counter));
    if (coins.GetTotalCoins() < price) return;
    // The last entry of `prices` marks the end and is never charged: with six entries, levels 0 to
    // 4 can buy and level 5 reads "MAX".
    if (static_cast<std::size_t>(counter) + 1 == prices.size()) {
        updateText();
        return;
    }
    coins.SubtractCoin(price);
    ++counter;
    world().prefs().SetInt(UpgradeDeliveryTypeName(type), counter);
    updateText();
    percentageAndLoading();
    // Fired last, so listeners find the coins taken and the new level already stored.
    action.Invoke();
}

bool UpgradeDelivery::updateText() {
    eng::Label& price = *text;
    eng::Label& onButton = *buy_text;
    if (prices.size() == static_cast<std::size_t>(counter) + 1) {
        price.text.assign("MAX");
        onButton.text.assign("MAX");
        return false;
    }
    FormatMoney(prices.at(static_cast<std::size_t>(counter)), MoneyVariant::UpgradePrice,
                price.text);
    onButton.text.assign(price.text);
    return true;
}

void UpgradeDelivery::percentageAndLoading() {
    const int p = counter * 20;
    loadingImage->fillAmount = static_cast<float>(p) / 100.0f;
    setPercent(*percentage, p);
    setPercent(*percentage_Text, p);
    // The description names the level the next step would reach: at counter 3 the bar shows 60 %
    // and the text says 80 %. The cap matters at counter 5, where the sum would be 120.
    setDescription(std::min(p + 20, 100));
    if (p == 100) {
        description->text.assign(maxText);
        description_Text->text.assign(maxText);
    }
}

void UpgradeDelivery::UpgradeImageIcon() {
    eng::GameObject& icon = upgradeImage->gameObject();
    eng::Label* note = notEnough.tryGet();
    // updateText doubles as the end-of-list test. The early return also keeps the final entry from
    // being compared with the balance, which could enable the button again.
    if (!updateText()) {
        icon.SetActive(false);
        checkBuyButton(false);
        if (note) note->text.clear();
        return;
    }
    const bool affordable =
        prices.at(static_cast<std::size_t>(counter)) <= CoinManager::instance->GetTotalCoins();
    icon.SetActive(affordable);
    checkBuyButton(affordable);
    if (note) {
        if (affordable) {
            note->text.clear();
        } else {
            note->text.assign(notEnoughText);
        }
    }
}

void UpgradeDelivery::checkBuyButton(bool check) {
    eng::Button& button = *buyButton;
    const glm::vec4 labelColour = check ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    button.color = check ? enableButtonSprite : disableButtonSprite;
    // The colour only shows the state; this is what sets whether the button responds.
    button.interactable = check;
    text->color = labelColour;
    buy_text->color = labelColour;
}

void UpgradeDelivery::setDescription(int percent) {
    for (eng::Label* label : {description.get(), description_Text.get()}) {
        label->text.assign(descriptionText);
        label->text.append(std::to_string(percent));
        label->text.push_back('%');
    }
}
