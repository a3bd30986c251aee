/*
 * Counts to maxTime once its object is active, then shows the flying button if a video is ready
 * and switches its own object off. canLoadInterstitial blocks Update from then on until ResetTimer
 * clears it. SetBoosterPoints asks BoosterManager for a pair of points and hands them to the
 * button's MovingRewardController.
 */
#include "game/rewards/FlyingActivator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/rewards/BoosterManager.h"
#include "game/rewards/MovingRewardController.h"
#include "game/rewards/RewardVideo.h"

void FlyingActivator::Update() {
    if (canLoadInterstitial) return;
    currentTime =
        std::clamp(currentTime + static_cast<float>(world().time().deltaTime), 0.0f, maxTime);
    // A booster woken just before the boosts began to rest waits for the rest to end.
    if (currentTime < maxTime || BoostsResting()) return;
    // Set before ActiveButton, whose ResetTimer clears it when no video is ready; set afterwards,
    // it would block this booster's next turn.
    canLoadInterstitial = true;
    ActiveButton();
    gameObject().SetActive(false);
}

void FlyingActivator::ActiveButton() {
    if (!RewardedVideoReady()) {
        ResetTimer();
        // No button will be hidden to restart the interval: restart it here.
        BoosterManager::Instance->ResetTimer();
        return;
    }
    eng::Log::info("Something");
    flyingrewardButton->SetActive(true);
}

bool FlyingActivator::SetBoosterPoints() {
    const BoosterProperties* p = BoosterManager::Instance->NextPosition(*this);
    if (!p) return false;
    MovingRewardController* found = flyingrewardButton->GetComponent<MovingRewardController>();
    if (!found)
        throw std::logic_error("FlyingActivator: its flying button has no MovingRewardController");
    MovingRewardController& button = *found;
    // Flights alternate: at 0 the button goes from start to end, next time from end to start. When
    // no points are free the method has already returned and the direction is kept.
    if (switchPos == 0) {
        button.startPoint = p->startingPoint;
        button.endPoint = p->endingPoint;
    } else {
        button.startPoint = p->endingPoint;
        button.endPoint = p->startingPoint;
    }
    switchPos = switchPos <= 0 ? 1 : 0;
    return true;
}

void FlyingActivator::ResetTimer() {
    eng::Log::info("reset timer");
    currentTime = 0.0f;
    canLoadInterstitial = false;
}
