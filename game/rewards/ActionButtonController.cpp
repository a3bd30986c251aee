/*
 * Takes an action button through ready, asking and counting down. A click locks it and asks for a
 * video; the answer arrives in OnRewardSuccess, which starts the Counter routine and the effect,
 * or in OnAdNotAvailable, which unlocks it. isButtonAvailable is the lock that Update and OnClick
 * obey, while counting_ tells OnDisable whether there is a countdown to wind up.
 */
#include "game/rewards/ActionButtonController.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/rewards/AdNotAvailableText.h"
#include "game/rewards/RewardVideo.h"

namespace {

constexpr std::string_view kFeature = "ActionButton";

MornvaleSDK::Data::RewardedPlacementName placementOf(ActionType t) {
    return t == ActionType::IncreaseSpeed ? MornvaleSDK::Data::IncreaseSpeed
                                          : MornvaleSDK::Data::DoubleCoin;
}

}  // namespace

void ActionButtonController::Start() {
    button->AddListener(eng::Callback::member<&ActionButtonController::OnClick>(this));
}

void ActionButtonController::Update() {
    // Skipped while locked, or a video on offer would light the button again in the middle of a
    // countdown.
    if (isButtonAvailable) button->interactable = BoostVideoOffered();
}

void ActionButtonController::OnClick() {
    // BoosterManager calls OnClick directly, so the button's own interactable flag is not enough
    // to stop a second request.
    if (!isButtonAvailable) return;
    button->interactable = false;
    isButtonAvailable = false;
    ShowInterstitial(Type);
}

void ActionButtonController::ShowInterstitial(ActionType actionType) {
    AskForRewardedVideo(kFeature, placementOf(actionType),
                        eng::Callback::member<&ActionButtonController::OnRewardSuccess>(this),
                        eng::Callback::member<&ActionButtonController::OnAdNotAvailable>(this));
}

void ActionButtonController::OnAdNotAvailable() {
    RecordReward(sdk::GAAdAction::FailedShow, kFeature, placementOf(Type));
    adNotAvailable->gameObject().SetActive(true);
    button->interactable = true;
    isButtonAvailable = true;
}

void ActionButtonController::OnRewardSuccess() {
    RecordReward(sdk::GAAdAction::RewardReceived, kFeature, placementOf(Type));
    if (!gameObject().activeInHierarchy()) {
        // No countdown can run on a hidden button: back to ready rather than stuck asking.
        PlayAction(false);
        return;
    }
    counting_ = true;
    world().StartRoutine(*this, Counter());
    PlayAction(true);
}

void ActionButtonController::OnDisable() {
    if (!counting_) return;
    // Also called while the scene goes: nothing here may need another object to exist.
    counting_ = false;
    timerRunOnce = false;
    isButtonAvailable = true;
    if (eng::Button* b = button.tryGet()) b->interactable = true;
    if (CoinGenerationSpeed::Instance) SetMultiplier(1.0f);
    // ActionEnd waits for OnEnable, because its listeners may belong to objects that are already
    // gone while the scene closes.
    endOwed_ = true;
}

void ActionButtonController::OnEnable() {
    if (!endOwed_) return;
    endOwed_ = false;
    // RewardCash fires no ActionStart in PlayAction, so it is owed no ActionEnd either.
    if (Type != ActionType::RewardCash) ActionEnd.Invoke();
}

void ActionButtonController::PlayAction(bool play) {
    button->interactable = !play;
    isButtonAvailable = !play;
    if (Type == ActionType::RewardCash) return;
    if (play) {
        ActionStart.Invoke();
    } else {
        ActionEnd.Invoke();
    }
    SetMultiplier(play ? 2.0f : 1.0f);
}

void ActionButtonController::SetMultiplier(float value) {
    CoinGenerationSpeed& speed = *CoinGenerationSpeed::Instance;
    if (Type == ActionType::IncreaseSpeed) {
        speed.doubleSpeed = value;
    } else if (Type == ActionType::Reward2x) {
        speed.doubleReward = value;
    }
}

eng::Routine ActionButtonController::Counter() {
    // Each second is waited to a deadline from the start: a wait ends in the first frame after
    // its second, and chained one-second waits would let those late frames add up.
    const double started = world().time().unscaledTime;
    // With a duration of 30 the loop runs 31 times, from 30 down to 0. The wait after label 29
    // ends at started + 2 and the one after label 0 at started + 31.
    for (int t = actionDuration; t >= 0; --t) {
        UpdateTimerDisplay(t);
        const double next = started + static_cast<double>(actionDuration - t + 1);
        co_await eng::WaitForSecondsRealtime(next - world().time().unscaledTime);
    }
    // Cleared before PlayAction: if an ActionEnd listener hides the button, OnDisable then finds
    // nothing to wind up and owes no second ActionEnd.
    counting_ = false;
    timerRunOnce = false;
    PlayAction(false);
}

void ActionButtonController::UpdateTimerDisplay(int timerValue) {
    char buf[24];
    const auto r =
        fmt::format_to_n(buf, sizeof buf, "{:02}:{:02}", timerValue / 60, timerValue % 60);
    // r.size is the length of the full text even if it was cut, so buf must hold it all: the
    // largest int gives 35791394:07, 11 of 24 characters.
    const std::string_view text(buf, r.size);
    eng::Log::info("{}", timerValue);
    // The flag keeps the pass for 00:00 from resetting the multiplier a second time.
    if (timerValue <= 1 && !timerRunOnce) {
        SetMultiplier(1.0f);
        timerRunOnce = true;
    }
    counterTxt->text.assign(text);
    counterTxt_Text->text.assign(text);
}
