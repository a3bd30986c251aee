#include "game/economy/CoinManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/MoneyFormat.h"

void CoinManager::Awake() {
    if (!instance) instance = this;
    Initialize();
}

void CoinManager::Initialize() {
    const double stored = world().prefs().GetDoubleInRange(kBalanceKey, 0.0, kMaxBalance);
    // Every start tops the balance up to StartingCoin; nothing is stored until it changes.
    totalCoins = StartingCoin > stored ? static_cast<double>(StartingCoin) : stored;
    coinGenerationText->text.assign("0$/s");
    coinGenerationText_Text->text.assign("0$/s");
    show(GetTotalCoins(), MoneyVariant::Counter, coins_, coinText.get(), coinText_text.get());
}

void CoinManager::Update() {
    show(GetTotalCoins(), MoneyVariant::Counter, coins_, coinText.get(), coinText_text.get());
}

void CoinManager::show(float value, MoneyVariant variant, Shown& shown, eng::Label* a,
                       eng::Label* b) {
    if (shown.valid && value == shown.value && shown.notation == MoneyNotationChanges() &&
        a->text == shown.text && b->text == shown.text)
        return;
    FormatMoney(value, variant, shown.text);
    shown.value = value;
    shown.notation = MoneyNotationChanges();
    shown.valid = true;
    a->text.assign(shown.text);
    b->text.assign(shown.text);
}

void CoinManager::OnDestroy() {
    store();
}

void CoinManager::store() {
    balanceSlot_.SetDouble(world().prefs(), totalCoins);
}

void CoinManager::AddCoin(float coin) {
    const float credit = static_cast<float>(coinMultiplayer) * coin;
    if (!std::isfinite(credit)) return;  // would poison the balance for good
    // Past the bound the counter could no longer be shown, nor a box's coins added.
    totalCoins = std::min(totalCoins + credit, kMaxBalance);
    coinsCredited_ += credit;
    store();
}

bool CoinManager::SubtractCoin(float coin) {
    // Judged on the float balance, as GetTotalCoins shows it to the buttons; a debit of the whole
    // balance then leaves exactly 0 even when the double differs below a float step.
    if (GetTotalCoins() < coin) return false;
    totalCoins = std::max(0.0, totalCoins - static_cast<double>(coin));
    coinsSpent_ += coin;
    store();
    return true;
}

void CoinManager::CoinGenerationSpeed(float number) {
    revenuePerSec = number;
}

void CoinManager::ShowRevenue(float number) {
    shownRevenue_ = number;
    show(number, MoneyVariant::Rate, rate_, coinGenerationText.get(),
         coinGenerationText_Text.get());
}

void CoinManager::getCoin(std::string& out) const {
    FormatMoney(GetTotalCoins(), MoneyVariant::Counter, out);
}

std::string CoinManager::getCoin() const {
    std::string out;
    getCoin(out);
    return out;
}
