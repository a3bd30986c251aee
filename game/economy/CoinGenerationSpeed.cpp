#include "game/economy/CoinGenerationSpeed.h"

#include <algorithm>
#include <array>

#include "engine/core/World.h"

#include "game/economy/CoinManager.h"
#include "game/economy/Franchise.h"
#include "game/economy/SaveData.h"
#include "game/production/IInteractable.h"

namespace {

// Revenue weight of a station by line, Assembly1 to Assembly4.
constexpr std::array<int, 4> kLineFactor{2, 5, 7, 9};
// The unboosted pace production credited over the last seconds, kept for the next run.
constexpr const char* kIncomePaceKey = "IncomePerSecond";
// Far past any factory's pace: a larger stored figure is not one the meter wrote.
constexpr double kMostPace = 1e15;

}  // namespace

void CoinGenerationSpeed::Awake() {
    if (!Instance) Instance = this;
    paceSlot_ = eng::PrefSlot(kIncomePaceKey);
    coinManager = GetComponent<CoinManager>();
    const double pace = world().prefs().GetDouble(kIncomePaceKey, 0.0);
    if (pace <= kMostPace) income_.Seed(pace);
}

void CoinGenerationSpeed::Update() {
    const float S = MachineSum();
    const float R = touchSpeed * (doubleSpeed * (S * doubleReward));
    coinManager->CoinGenerationSpeed(R);
    if (income_.Advance(world().time().deltaTime, ProductionBoost()))
        paceSlot_.SetDouble(world().prefs(), income_.Rate(1.0));
    coinManager->ShowRevenue(ShownRevenue());
}

// With touchSpeed 2, doubleSpeed 2, doubleReward 2 and a franchise factor of 1.5 this gives 4 x 3
// = 12. The line part never drops below 1.
float CoinGenerationSpeed::ProductionBoost() const {
    const float lines = std::max(1.0f, touchSpeed * doubleSpeed);
    return lines * ProductionPayFactor();
}

float CoinGenerationSpeed::ShownRevenue() const {
    return static_cast<float>(income_.Rate(ProductionBoost()));
}

// Rebuilds the sum from zero in the public `value`, so a call from outside Update overwrites it
// too. In levels, -1 marks a line not read yet in this pass.
float CoinGenerationSpeed::MachineSum() {
    value = 0.0f;
    // The store cannot change during the pass: each line's level is read once per pass.
    std::array<int, 4> levels{-1, -1, -1, -1};
    std::vector<Station>& known = stations_.list;
    if (known.size() != machines.size()) known.resize(machines.size());
    for (std::size_t i = 0; i < machines.size(); ++i) {
        // A machine destroyed since it registered adds nothing rather than breaking the pass.
        const eng::GameObject* machine = machines[i].tryGet();
        if (!machine) continue;
        Station& k = known[i];
        // Components are only ever added: the same object with as many has the same station.
        if (!(k.machine == machine->handle()) || k.components != machine->components().size()) {
            // Handle and component count are stored together with the pointer, even when no
            // station was found, so such objects are not searched again every frame.
            k.machine = machine->handle();
            k.components = machine->components().size();
            k.station = machine->GetComponent<IInteractable>();
        }
        const IInteractable* station = k.station;
        if (!station) continue;
        const Assemblies line = station->getAssembly();
        const int s = station->getPizzaSkip();
        int& L = levels.at(static_cast<std::size_t>(line));
        if (L < 0) L = SaveData::Instance->GetAssemblyUnlockSpeed(line);
        const int factor = kLineFactor.at(static_cast<std::size_t>(line));
        // For a factor of 5, level 3 and skip 1 this adds 5 x 2 + 20 = 30.
        value += static_cast<float>(factor * (L - s) + 4 * factor);
    }
    return value;
}

float CoinGenerationSpeed::ProductionPayFactor() const {
    return doubleReward * Franchise::ProductionPayFactor();
}

float CoinGenerationSpeed::GenerationSpeedWithoutTouchSpeed() {
    return MachineSum() * doubleReward * doubleSpeed;
}

float CoinGenerationSpeed::AllGameUnlockNumber(float UpgradeRate, int MachineNumber) const {
    return coinManager->revenuePerSec * UpgradeRate * static_cast<float>(MachineNumber);
}

// While revenue is 0 the product would make the upgrade free; the fallback gives 100 for a rate of
// 50 and an AssemblyNumber of 2.
float CoinGenerationSpeed::AllGameUpgradeSpeedOfAssembly(float UpgradeRate,
                                                         int AssemblyNumber) const {
    const float a = coinManager->revenuePerSec * UpgradeRate * static_cast<float>(AssemblyNumber);
    return a > 0.0f ? a : static_cast<float>(AssemblyNumber) * UpgradeRate;
}
