#include "game/rewards/TimeGenerator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/CoinAnimation.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"
#include "game/rewards/AdNotAvailableText.h"
#include "game/rewards/ClosedTime.h"
#include "game/rewards/RewardVideo.h"

namespace {
constexpr std::string_view kFeature = "TimeGenerator";
}

void TimeGenerator::Start() {
    if (rewardButton) {
        rewardButton->AddListener(eng::Callback::member<&TimeGenerator::rewardButtonPressed>(this));
    }
    if (reward2xButton) {
        reward2xButton->AddListener(
            eng::Callback::member<&TimeGenerator::ShowInterstentials>(this));
    }
    world().StartRoutine(*this, waitAndStartgame());
}

void TimeGenerator::Update() {
    if (startRecordingTime) SetGameClosingTime();
}

eng::Routine TimeGenerator::waitAndStartgame() {
    SetGameRestartTime();
    co_await eng::WaitForSeconds(0.5);
    ComputeReward();
    co_await eng::WaitForSeconds(3.0);
    startRecordingTime = true;
}

void TimeGenerator::ComputeReward() {
    eng::PreferenceStore& prefs = world().prefs();
    const std::string closing = prefs.GetString(kClosingKey, "");
    if (closing.empty()) return;
    const ClosedTime closed = ClosedMinutes(prefs.GetString(kClosingMomentKey, ""), closing,
                                            prefs.GetString(kRestartKey, ""), restartMoment_);
    if (!closed.known) {
        eng::Log::warn("Closed-time reward: {}; nothing is paid", closed.problem);
        return;
    }
    timeDifferenceShow = closed.diagnostic;
    int m = closed.minutes;
    if (m < 1) return;
    m = std::min(m, kMaxMinutes);
    if (awayText) writeAwayText(closed.minutes, m);
    offeredMinutes_ = m;
    reward = static_cast<float>(m) * CoinManager::instance->revenuePerSec;
    if (reward <= 0.0f) reward = kRewardWithoutRevenue;
    SetRewardAnd2xRewardText(reward);
    offered_ = true;
    RestartGameRewardScreen->gameObject().SetActive(true);
    eng::Log::info("Closed-time reward: {} minutes closed, {} coins offered", m, reward);
    _event.Invoke();
}

void TimeGenerator::writeAwayText(int closedMinutes, int paidMinutes) {
    std::string span;
    FormatAwayTime(closedMinutes, span);
    std::string& text = awayText->text;
    text = "You were away for " + span;
    if (paidMinutes < closedMinutes) {
        FormatAwayTime(paidMinutes, span);
        text += "; paid for the first " + span;
    }
}

void TimeGenerator::SetGameRestartTime() {
    restartMoment_ = world().wallClock().now();
    FormatShortTime(restartMoment_, GameRestartTime);
    world().prefs().SetString(kRestartKey, GameRestartTime);
}

void TimeGenerator::SetGameClosingTime() {
    const eng::WallClock::TimePoint now = world().wallClock().now();
    const long long second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The texts change once a second at most: made only then, written every frame.
    if (second != shownSecond_) {
        shownSecond_ = second;
        FormatShortTime(now, GameClosingTime);
        FormatTimestamp(now, closingMoment_);
    }
    eng::PreferenceStore& prefs = world().prefs();
    prefs.SetString(kClosingKey, GameClosingTime);
    prefs.SetString(kClosingMomentKey, closingMoment_);
}

void TimeGenerator::SetRewardAnd2xRewardText(float value) {
    // Both amounts carry the currency sign, as every amount on screen does.
    std::string single("$");
    single += ConvertFloatintoStrinng(value);
    std::string twice("$");
    twice += ConvertFloatintoStrinng(value + value);
    rewardText->text = single;
    rewardText_Text->text = single;
    reward2xText->text = twice;
    reward2xText_Text->text = twice;
}

std::string TimeGenerator::ConvertFloatintoStrinng(float value) {
    return FormatMoney(value, MoneyVariant::Reward);
}

bool TimeGenerator::takeOffer() {
    if (!offered_) return false;
    offered_ = false;
    return true;
}

void TimeGenerator::HideScreen() {
    RestartGameRewardScreen->gameObject().SetActive(false);
}

void TimeGenerator::rewardButtonPressed() {
    HideScreen();
    if (takeOffer()) RewardSuccess();
}

void TimeGenerator::ShowInterstentials() {
    if (!offered_) return;
    AskForRewardedVideo(kFeature, MornvaleSDK::Data::DoubleCoin,
                        eng::Callback::member<&TimeGenerator::OnRewardSuccess>(this),
                        eng::Callback::member<&TimeGenerator::OnAdNotAvailable>(this));
}

void TimeGenerator::OnRewardSuccess() {
    HideScreen();
    if (!takeOffer()) return;
    RecordReward(sdk::GAAdAction::RewardReceived, kFeature, MornvaleSDK::Data::DoubleCoin);
    RewardOnSuccess2x();
}

void TimeGenerator::OnAdNotAvailable() {
    RecordReward(sdk::GAAdAction::FailedShow, kFeature, MornvaleSDK::Data::DoubleCoin);
    adNotAvailable->gameObject().SetActive(true);
    HideScreen();
    // The reward is lost, as the player was told.
    offered_ = false;
}

void TimeGenerator::RewardSuccess() {
    coinAnimation->AnimateCash(eng::Callback::member<&TimeGenerator::OnCoinAnimate>(this));
}

void TimeGenerator::RewardOnSuccess2x() {
    coinAnimation->AnimateCash(eng::Callback::member<&TimeGenerator::OnCoinAnimate2x>(this));
}

void TimeGenerator::OnCoinAnimate() {
    CoinManager::instance->AddCoin(reward);
    paidSeconds_ += 60.0 * offeredMinutes_;
    eng::Log::info("Closed-time reward: {} coins credited", reward);
}

void TimeGenerator::OnCoinAnimate2x() {
    CoinManager::instance->AddCoin(reward * 2.0f);
    paidSeconds_ += 60.0 * offeredMinutes_;
    eng::Log::info("Closed-time reward: {} coins credited (doubled)", reward * 2.0f);
}
