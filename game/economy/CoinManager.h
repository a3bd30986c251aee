#pragma once
// The single holder of the coin balance: credits, debits, the stored balance under
// "CoinManager", and the balance and revenue labels.
// - Amounts in and out are floats; the balance itself is kept and stored as a double, because a
//   float balance near 1e9 can no longer take a 12-coin credit.
// - The balance is stored after every change and once more when the component is destroyed.
// - The revenue is read by prices; nothing pays it out. The label shows what production earns.
#include <string>

#include "engine/core/Component.h"
#include "engine/prefs/PrefSlot.h"
#include "engine/ui/Label.h"
#include "game/economy/MoneyFormat.h"

class CoinManager : public eng::Component {
  public:
    static inline eng::Ref<CoinManager> instance;
    static constexpr const char* kBalanceKey = "CoinManager";
    // The largest balance kept: its counter text is "$1000000000M", and a double still adds
    // single coins to it exactly.
    static constexpr double kMaxBalance = 1e15;

    int coinMultiplayer = 1;
    eng::Ref<eng::Label> coinText;
    eng::Ref<eng::Label> coinText_text;
    eng::Ref<eng::Label> coinGenerationText;
    eng::Ref<eng::Label> coinGenerationText_Text;
    float StartingCoin = 0.0f;
    float revenuePerSec = 0.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Credits coin x coinMultiplayer (any sign).
    void AddCoin(float coin);
    // Debits coin when the balance covers it; false (and nothing changed) otherwise.
    bool SubtractCoin(float coin);
    float GetTotalCoins() const { return static_cast<float>(totalCoins); }
    // Records the revenue per second that prices and rewards are made from.
    void CoinGenerationSpeed(float number);
    // Shows the revenue per second the player earns (what production credits).
    void ShowRevenue(float number);
    // What ShowRevenue last showed: the rate the player sees, unlike revenuePerSec.
    float shownRevenuePerSec() const { return shownRevenue_; }
    // The balance as the counter shows it ("$12.3K").
    std::string getCoin() const;
    void getCoin(std::string& out) const;

    // For the run summary: the full-precision balance and what went in and out this run.
    double balance() const { return totalCoins; }
    double coinsCredited() const { return coinsCredited_; }
    double coinsSpent() const { return coinsSpent_; }

  private:
    void Initialize();
    void store();
    eng::PrefSlot balanceSlot_{kBalanceKey};  // written with every credit

    double totalCoins = 0.0;
    double coinsCredited_ = 0.0;
    double coinsSpent_ = 0.0;
    float shownRevenue_ = 0.0f;
    // A label pair showing one amount, formatted again only when the amount changed (or
    // someone else wrote the labels): the balance label is written every frame.
    struct Shown {
        float value = 0.0f;
        bool valid = false;
        unsigned notation = 0;  // MoneyNotationChanges() when written
        std::string text;
    };
    static void show(float value, MoneyVariant variant, Shown& shown, eng::Label* a, eng::Label* b);
    Shown coins_;
    Shown rate_;
};
