/*
 * Offers coins for the time the game was closed and keeps the record that the next run will need.
 * Start copies the last run's closing texts, then a routine stamps the restart, waits for a free
 * screen and lets ComputeReward open the offer. The player claims it singly or, after a video,
 * doubled; both ways pass through takeOffer, so one offer pays once, and the coins arrive when the
 * coin burst calls back. Meanwhile Update keeps the closing moment current in the preferences.
 */
#include "game/rewards/TimeGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/ScreenHit.h"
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
    eng::PreferenceStore& prefs = world().prefs();
    // These copies must be taken before recording starts: SetGameClosingTime writes the same
    // closing keys, and the last run's moment would be lost before ComputeReward reads it.
    storedClosing_ = prefs.GetString(kClosingKey, "");
    storedClosingMoment_ = prefs.GetString(kClosingMomentKey, "");
    storedOffered_ = prefs.GetString(kOfferedKey, "");
    // Seeds the latest moment with the last run's closing, so a clock now set earlier than that
    // does not overwrite it. A text that does not parse leaves it empty, and the first moment is
    // then accepted.
    latestMoment_ = ParseTimestamp(storedClosingMoment_);
    // From the first frame on: a run quit or paused early still leaves its moment.
    startRecordingTime = true;
    world().StartRoutine(*this, waitAndStartgame());
}

void TimeGenerator::Update() {
    if (startRecordingTime) SetGameClosingTime();
}

void TimeGenerator::OnDestroy() {
    if (startRecordingTime) SetGameClosingTime();
}

eng::Routine TimeGenerator::waitAndStartgame() {
    // Stamped before the waits, so time spent in an open menu does not count as closed time.
    SetGameRestartTime();
    co_await eng::WaitForSecondsRealtime(0.5);
    // The menu opened in the first moments: the offer waits for it to close rather than open
    // over it, two panels' texts mixed.
    while (eng::AnyPanelShown(world())) co_await eng::WaitForSecondsRealtime(0.25);
    ComputeReward();
}

// Limits the minutes claimed by the wall clock to those that really passed since the last offer,
// using the time since boot, which setting the clock does not move. The stored text is the boot
// id, a blank and the seconds. With 1000 s stored and 4600 s now, 60 minutes passed: a claim of
// 600 is cut to 60, a claim of 45 stays. After a reboot, or with no readable stamp, there is
// nothing to compare and the claim stands.
int TimeGenerator::realMinutes(int minutes) const {
    const eng::WallClock::BootTime now = world().wallClock().sinceBoot();
    const std::size_t blank = storedOffered_.rfind(' ');
    if (now.bootId.empty() || blank == std::string::npos ||
        std::string_view(storedOffered_).substr(0, blank) != now.bootId)
        return minutes;
    double then = 0.0;
    const char* first = storedOffered_.data() + blank + 1;
    const char* last = storedOffered_.data() + storedOffered_.size();
    if (std::from_chars(first, last, then).ec != std::errc{}) return minutes;
    const double real = std::max(0.0, now.seconds - then) / 60.0;
    // Returning here also keeps the cast below in range, as real is then smaller than an int.
    if (real >= static_cast<double>(minutes)) return minutes;
    const int cut = static_cast<int>(real);
    eng::Log::warn("Closed-time reward: the clock moved {} minutes, but only {} really passed",
                   minutes, cut);
    return cut;
}

void TimeGenerator::ComputeReward() {
    // No closing text is stored on a first run, so there is nothing to offer.
    if (storedClosing_.empty()) return;
    const ClosedTime closed =
        ClosedMinutes(storedClosingMoment_, storedClosing_,
                      world().prefs().GetString(kRestartKey, ""), restartMoment_);
    if (!closed.known) {
        eng::Log::warn("Closed-time reward: {}; nothing is paid", closed.problem);
        return;
    }
    timeDifferenceShow = closed.diagnostic;
    int m = closed.minutes;
    if (m < 1) return;
    m = realMinutes(m);
    if (m < 1) return;
    // The cap comes after the check against real time, so that check and its log message work with
    // the full claim.
    m = std::min(m, kMaxMinutes);
    // Gets the uncapped closed time as well as the paid minutes, so the text can tell the player
    // when the two differ.
    if (awayText) writeAwayText(closed.minutes, m);
    offeredMinutes_ = m;
    reward = static_cast<float>(m) * CoinManager::instance->revenuePerSec;
    // A player without revenue yet still gets a fixed amount instead of an offer of nothing.
    if (reward <= 0.0f) reward = kRewardWithoutRevenue;
    SetRewardAnd2xRewardText(reward);
    offered_ = true;
    const eng::WallClock::BootTime boot = world().wallClock().sinceBoot();
    // Stamped when the offer is made, whether or not it is claimed, for realMinutes to read in a
    // later run. Without a boot id the earlier stamp stays.
    if (!boot.bootId.empty()) {
        world().prefs().SetString(kOfferedKey, fmt::format("{} {:.3f}", boot.bootId, boot.seconds));
    }
    RestartGameRewardScreen->gameObject().SetActive(true);
    eng::Log::info("Closed-time reward: {} minutes closed, {} coins offered", m, reward);
    _event.Invoke();
}

// For 135 minutes closed and 45 paid it writes "You were away for 2 h 15 min; paid for the first
// 45 min"; when all is paid, the second half is left out.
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
    // The full moment is kept beside the stored "HH:mm" text because ClosedMinutes takes both, and
    // the text alone carries no date.
    restartMoment_ = world().wallClock().now();
    FormatShortTime(restartMoment_, GameRestartTime);
    world().prefs().SetString(kRestartKey, GameRestartTime);
}

// Runs every frame and once more on destruction, so a run that ends without notice still leaves a
// recent closing moment.
void TimeGenerator::SetGameClosingTime() {
    const eng::WallClock::TimePoint now = world().wallClock().now();
    // A clock set back leaves the later moment standing.
    if (latestMoment_ && now < *latestMoment_) return;
    latestMoment_ = now;
    const long long second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The texts change once a second at most: made and written only then, or again when the
    // keys may have been deleted (a frame's two string lookups saved).
    eng::PreferenceStore& prefs = world().prefs();
    const bool changed = second != shownSecond_;
    if (changed) {
        shownSecond_ = second;
        FormatShortTime(now, GameClosingTime);
        FormatTimestamp(now, closingMoment_);
    }
    // Within the same second the write is skipped only if the texts already went to this same
    // store and nothing has been deleted from it since; otherwise cleared keys would stay missing
    // until the next second.
    if (!changed && closingWritten_ && writtenTo_ == &prefs &&
        writtenAfterDeletions_ == prefs.deletions())
        return;
    prefs.SetString(kClosingKey, GameClosingTime);
    prefs.SetString(kClosingMomentKey, closingMoment_);
    closingWritten_ = true;
    writtenTo_ = &prefs;
    writtenAfterDeletions_ = prefs.deletions();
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

// Hands out the offer once: the first caller gets true and clears it, and later callers get false
// and must not pay.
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
    // A second tap while the video plays keeps the first request and its reward.
    if (!offered_ || videoAsked_) return;
    // Set before the request, because the no-video callback can run inside it and clears the flag;
    // set afterwards, it would stay true and block every later try.
    videoAsked_ = true;
    AskForRewardedVideo(kFeature, MornvaleSDK::Data::DoubleCoin,
                        eng::Callback::member<&TimeGenerator::OnRewardSuccess>(this),
                        eng::Callback::member<&TimeGenerator::OnAdNotAvailable>(this));
}

void TimeGenerator::OnRewardSuccess() {
    videoAsked_ = false;
    HideScreen();
    // The plain button may have claimed the offer while the video was pending; then nothing is
    // recorded or paid here.
    if (!takeOffer()) return;
    RecordReward(sdk::GAAdAction::RewardReceived, kFeature, MornvaleSDK::Data::DoubleCoin);
    RewardOnSuccess2x();
}

void TimeGenerator::OnAdNotAvailable() {
    videoAsked_ = false;
    RecordReward(sdk::GAAdAction::FailedShow, kFeature, MornvaleSDK::Data::DoubleCoin);
    adNotAvailable->gameObject().SetActive(true);
    // The screen and its offer stay: the player was told, and may claim or try again.
}

void TimeGenerator::RewardSuccess() {
    coinAnimation->AnimateCash(eng::Callback::member<&TimeGenerator::OnCoinAnimate>(this));
}

void TimeGenerator::RewardOnSuccess2x() {
    coinAnimation->AnimateCash(eng::Callback::member<&TimeGenerator::OnCoinAnimate2x>(this));
}

void TimeGenerator::OnCoinAnimate() {
    CoinManager::instance->AddCoin(reward);
    // Counts the closed time that has been paid for, in seconds: 90 offered minutes add 5400.
    paidSeconds_ += 60.0 * offeredMinutes_;
    eng::Log::info("Closed-time reward: {} coins credited", reward);
}

void TimeGenerator::OnCoinAnimate2x() {
    CoinManager::instance->AddCoin(reward * 2.0f);
    // Only the coins double; the paid time is the same as for a single claim.
    paidSeconds_ += 60.0 * offeredMinutes_;
    eng::Log::info("Closed-time reward: {} coins credited (doubled)", reward * 2.0f);
}
