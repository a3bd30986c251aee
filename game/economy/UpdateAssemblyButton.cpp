/*
 * Sells a line's speed levels. The counter is both the level bought so far and the index of the
 * next price; it is loaded from the saved level at start, raised by a paid tap, saved, and loaded
 * again. Each frame the button's look is matched to the coin balance, or to the end of the price
 * list.
 */
#include "game/economy/UpdateAssemblyButton.h"

#include "engine/core/World.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/SaveData.h"
#include "game/presentation/SoundManager.h"
#include "game/production/PizzaAssemblyLine.h"

void UpdateAssemblyButton::Start() {
    // Needed before the next call, which may already change the sprite.
    _SpriteRenderer = GetComponent<eng::SpriteRenderer>();
    ApplyAssemblyLineStartingPrice();
}

void UpdateAssemblyButton::Update() {
    ChangeButtonState();
}

void UpdateAssemblyButton::updateText() {
    if (counter == priceCount()) {
        text->text = "MAX";
        return;
    }
    FormatMoney(Price.at(static_cast<std::size_t>(counter)), MoneyVariant::LineUpgradePrice,
                text->text);
}

void UpdateAssemblyButton::ApplyAssemblyLineStartingPrice() {
    const int L = SaveData::Instance->GetAssemblyUnlockSpeed(_Assemblies);
    // Two line upgrades are the most the button sells.
    if (L > 1) gameObject().SetActive(false);
    // Set before the two calls below, as both pick the price by it.
    counter = L;
    ChangeButtonState();
    updateText();
}

void UpdateAssemblyButton::ChangeButtonState() {
    if (counter == priceCount()) {
        UpdateButtonState(ButtonUpdateState::Max);
        if (std::string& shown = text->text; shown != "MAX") shown = "MAX";
        return;
    }
    const float price = Price.at(static_cast<std::size_t>(counter));
    UpdateButtonState(price <= CoinManager::instance->GetTotalCoins()
                          ? ButtonUpdateState::Upgrade
                          : ButtonUpdateState::NotUpgrade);
}

// The state's value is also its index in buttonUpdateList.
void UpdateAssemblyButton::UpdateButtonState(ButtonUpdateState state) {
    // The scene gives the renderer the first look: nothing to change while the state stays.
    if (state == currentButtonState) return;
    currentButtonState = state;
    _SpriteRenderer->sprite = buttonUpdateList.at(static_cast<std::size_t>(state)).sprite;
}

void UpdateAssemblyButton::isPressed() {
    SoundManager::Instance->SFXPlayingSound("buttonSound");
    world().StartRoutine(*this, pressRoutine());
}

eng::Routine UpdateAssemblyButton::pressRoutine() {
    ApplyPrice();
    // Runs after a refused tap too, which just stores the unchanged level again.
    SaveData::Instance->AssemblyUnlockSpeed(_Assemblies, counter);
    ApplyAssemblyLineStartingPrice();
    co_await eng::NextFrame();
}

void UpdateAssemblyButton::ApplyPrice() {
    // Past the last price there is nothing to sell, and Price must not be indexed.
    if (counter >= priceCount()) return;
    const float price = Price[static_cast<std::size_t>(counter)];
    // A balance equal to the price is enough, matching the look chosen in ChangeButtonState.
    if (CoinManager::instance->GetTotalCoins() < price) return;
    CoinManager::instance->SubtractCoin(price);
    assembly->_pizzaAssemblyLine->UpdateSpeed(gameObject());
    ++counter;
    updateText();
}
