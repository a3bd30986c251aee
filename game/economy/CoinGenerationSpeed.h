#pragma once
// The revenue computation's singleton and the three factory-wide multipliers (each 1 or 2)
// that lines, stations and the revenue read.
// - Every frame the machine sum S is made over `machines`, and
//   R = touchSpeed x doubleSpeed x S x doubleReward is pushed into the coin ledger. Levels and
//   skips are read afresh each pass; only where each machine's station interface sits is kept
//   (looked up again when the entry's object or its number of components changes).
// - A machine contributes factor(line) x (L - s + 4): 2, 5, 7 or 9 by line, L the line's stored
//   speed level, s its pizza-skip. Objects without the station interface (roller, oven) add 0.
// - R stays the base of prices and rewards. What the player is shown as "per second" is what
//   production really credits (IncomeMeter), with the boosts running now applied. Its unboosted
//   pace is stored ("IncomePerSecond") each second, and the next run's meter starts from it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefSlot.h"
#include "game/economy/IncomeMeter.h"

class CoinManager;
class IInteractable;

class CoinGenerationSpeed : public eng::Component {
  public:
    static inline eng::Ref<CoinGenerationSpeed> Instance;

    std::vector<eng::Ref<eng::GameObject>> machines;
    float value = 0.0f;
    float touchSpeed = 1.0f;
    float doubleReward = 1.0f;
    float doubleSpeed = 1.0f;
    eng::Ref<CoinManager> coinManager;

    void Awake() override;
    void Update() override;

    void AddMachines(eng::GameObject& obj) { machines.emplace_back(&obj); }
    // What production's credits (box landings and hand-overs) are multiplied by: 2x Coins
    // doubles them while it runs, and the franchise stars add their share.
    float ProductionPayFactor() const;
    // A production credit (box landing or hand-over) already paid into the ledger.
    void ProductionCredited(float coins) {
        income_.Credit(coins);
        productionCredited_ += coins;
    }
    // Every production credit since the scene started.
    double productionCredited() const { return productionCredited_; }
    // What production credits per second at the boosts running now.
    float ShownRevenue() const;
    // The revenue per second without the tap speed-up.
    float GenerationSpeedWithoutTouchSpeed();
    // revenuePerSec x UpgradeRate x MachineNumber; 0 while the revenue is 0.
    float AllGameUnlockNumber(float UpgradeRate, int MachineNumber) const;
    // As above, but AssemblyNumber x UpgradeRate when that is not positive.
    float AllGameUpgradeSpeedOfAssembly(float UpgradeRate, int AssemblyNumber) const;

  private:
    // The boosts production runs at now: faster lines times doubled pay.
    float ProductionBoost() const;
    IncomeMeter income_;
    eng::PrefSlot paceSlot_;  // written once a game second
    double productionCredited_ = 0.0;

    // S, left in `value`.
    float MachineSum();

    struct Station {
        eng::HandleId machine;
        std::size_t components = 0;
        const IInteractable* station = nullptr;
    };
    // By index into `machines`. Not copied: a copy finds its own.
    struct Stations {
        std::vector<Station> list;
        Stations() = default;
        Stations(const Stations&) {}
        Stations& operator=(const Stations&) {
            list.clear();
            return *this;
        }
    };
    Stations stations_;
};
