/*
 * Gives the targeting stations their shared behaviour: start-up, target choice, watchdog, speed
 * and money display. ApplyCounter and Start both hold the station idle through startMotion, which
 * picks a target and then waits before setting startMovingMachine. Later picks step through the
 * line's movingPizza by skipPizzas, so they depend on its release order.
 */
#include "game/production/TargetingStation.h"

#include <array>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/MoneyDisplay.h"
#include "game/economy/SaveData.h"
#include "game/presentation/SoundManager.h"
#include "game/production/PizzaAssemblyLine.h"

namespace {

// The coins a stage is shown to be worth on each line.
constexpr std::array<float, 4> kShownAmount{2.0f, 5.0f, 7.0f, 9.0f};
const glm::vec3 kMoneyOffset{0.0f, 10.0f, -30.0f};

// Returns 0 for a pizza that is not in the list, the same as for the first entry.
std::size_t indexOf(const std::vector<eng::Ref<Pizza>>& list, const eng::Ref<Pizza>& p) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == p) return i;
    }
    return 0;
}

}  // namespace

void TargetingStation::Start() {
    const MachineType kind = rules_->machineType;
    world().prefs().SetInt(SaveData::MachineUnlockedKey(assembly, kind), 1);
    // A saved speed of 0 counts as none yet, so the current skipPizzas is stored; any other saved
    // value is left alone.
    if (SaveData::Instance->GetUnlockMachine(assembly, kind) == 0) {
        SaveData::Instance->UnlockMachine(assembly, kind, skipPizzas);
    }
    startMovingMachine = false;
    world().StartRoutine(*this, startMotion());
    CoinGenerationSpeed::Instance->AddMachines(gameObject());
}

eng::Routine TargetingStation::startMotion() {
    movemnetChcek = 0.0f;
    ChangePizzaTarget();
    co_await eng::WaitForSecondsRealtime(rules_->startupWait);
    startMovingMachine = true;
}

void TargetingStation::ApplyCounter() {
    startMovingMachine = false;
    world().StartRoutine(*this, startMotion());
}

void TargetingStation::ChangePizzaTarget() {
    const auto& L = _pizzaAssemblyLine->movingPizza;
    if (L.empty()) return;
    if (pizzaTarget) {
        // With skipPizzas 3, a target at index 1 leads to index 4; one that has left the belt
        // counts as index 0 and leads to 3. A negative skip needs its own test, because the
        // unsigned sum can wrap to a valid index: 4 + (-1) gives 3.
        const std::size_t i = indexOf(L, pizzaTarget) + static_cast<std::size_t>(skipPizzas);
        // The next one is not on the belt yet: keep the current target and ask again.
        if (skipPizzas < 0 || i >= L.size()) return;
        pizzaTarget = L[i];
    } else {
        pickWithoutTarget();
    }
    startingPositionPizza = pizzaTarget->transform().position();
}

// Picks the qualifying pizza with the highest z, the one farthest from the service point. Needs a
// belt that is not empty.
void TargetingStation::pickWithoutTarget() {
    const auto& L = _pizzaAssemblyLine->movingPizza;
    const float end = endZ();
    std::size_t best = 0;
    // The first entry is the fallback whatever its stage or place, and its z is the mark to beat.
    // With end 0, a window of 200 and z values -50, 40, 120 and 260, index 2 wins if its stage
    // fits, as 260 lies outside.
    float bestZ = L[0]->transform().position().z;
    for (std::size_t j = rules_->scanFrom; j < L.size(); ++j) {
        const Pizza& p = *L[j];
        const float z = p.transform().position().z;
        if (z < end || z > end + rules_->windowAbove) continue;
        if (!rules_->anyStage && p.pizzaState != rules_->stage) continue;
        if (z > bestZ || (rules_->laterWinsTie && z == bestZ)) {
            best = j;
            bestZ = z;
        }
    }
    pizzaTarget = L[best];
}

void TargetingStation::ChangeTargetAfterTime() {
    TimerToResetMachine -= static_cast<float>(world().time().deltaTime);
    if (TimerToResetMachine > 0.0f) return;
    TimerToResetMachine = rules_->watchdogReset;
    Pizza* target = pizzaTarget.tryGet();
    // The same pizza at two expiries in a row counts as stuck; clearing the target forces a fresh
    // pick by window and stage instead of a step by skipPizzas.
    if (target && Recentpizza.id() == target->gameObject().handle()) {
        pizzaTarget = nullptr;
        ChangePizzaTarget();
        target = pizzaTarget.tryGet();
    }
    Recentpizza = target ? &target->gameObject() : nullptr;
}

void TargetingStation::SkipPizzas(int value) {
    // A skip of 0 would pick the same pizza again and a negative one would never advance.
    if (value <= 0) return;
    skipPizzas = value;
    SaveData::Instance->UnlockMachine(assembly, rules_->machineType, value);
}

void TargetingStation::MoneyDisplayMechanics() {
    // Line index 1 with doubleReward 2 shows 5 x 2 = 10; at() throws for an index above 3.
    const float amount = kShownAmount.at(static_cast<std::size_t>(assembly)) *
                         CoinGenerationSpeed::Instance->doubleReward;
    if (auto* display = GetComponent<MoneyDisplay>()) {
        display->MoveTowardsPosition(endingPosition->transform().position() + kMoneyOffset,
                                     moneyEndPoint() + kMoneyOffset, amount, 0.5f);
    }
}

void TargetingStation::advanceTarget(PizzaState stage) {
    Pizza& p = *pizzaTarget;
    // The stage is compared before and after because ChangePizzaState may leave it as it was.
    const PizzaState before = p.pizzaState;
    p.ChangePizzaState(stage);
    if (p.pizzaState != before) countWork();
}

void TargetingStation::playSound() const {
    SoundManager::Instance->PlayingSound(rules_->sound);
}
