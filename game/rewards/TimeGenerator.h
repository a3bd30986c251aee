#pragma once
// Pays the player for the time the game was closed.
// - From the first frame, on real time (paused or not) and once more when the scene ends, the
//   clock time ("HH:mm") is written under "GameClosingTime" and the moment as a UTC timestamp
//   under "GameClosingTimestamp", so the next start knows the day too (ClosedTime.h). The stored
//   moment never moves backwards: a clock set back and restored pays only what really passed.
//   At start the clock time goes under "GameRestartTime".
// - 0.5 s (real) after start, when the game was closed a minute or more, the restart reward
//   screen opens with min(m, 300) x revenue per second coins (100 when that is not positive).
//   The stored moment is by then this start's: quitting early cannot bring the offer back.
// - An offer notes the time since boot under "GameClosedTimeOffered": within one boot, the next
//   offer counts no more minutes than really passed since, however far the clock was moved.
// - The claim pays the amount, the video button twice the amount after a watched video; both
//   through a coin burst. One payout per run: a claim while the video runs ends the offer. No
//   video (none loaded, skipped, failed) shows the notice and keeps the offer.
// - A closed time that cannot be known (unreadable texts, a clock set back) pays nothing and
//   logs one line.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {
class PreferenceStore;
}
class AdNotAvailableText;
class CoinAnimation;

class TimeGenerator : public eng::Component {
  public:
    static constexpr const char* kClosingKey = "GameClosingTime";
    static constexpr const char* kRestartKey = "GameRestartTime";
    static constexpr const char* kClosingMomentKey = "GameClosingTimestamp";
    static constexpr const char* kOfferedKey = "GameClosedTimeOffered";
    static constexpr int kMaxMinutes = 300;
    static constexpr float kRewardWithoutRevenue = 100.0f;

    std::string GameClosingTime;
    std::string GameRestartTime;
    float reward = 0.0f;
    eng::Ref<eng::Image> RestartGameRewardScreen;
    eng::Ref<eng::Label> rewardText;
    eng::Ref<eng::Label> rewardText_Text;
    eng::Ref<eng::Label> reward2xText;
    eng::Ref<eng::Label> reward2xText_Text;
    eng::Ref<eng::Label> timerClock;
    // Says how long the game was closed and how much of it is paid for.
    eng::Ref<eng::Label> awayText;
    eng::Ref<AdNotAvailableText> adNotAvailable;
    eng::Ref<CoinAnimation> coinAnimation;
    float currentTime = 0.0f;
    float maxTime = 0.0f;
    bool stopTimer = false;
    bool startRecordingTime = false;
    std::string timeDifferenceShow;
    eng::SceneEvent _event;
    // The screen's two buttons: the claim and the doubled claim after a video.
    eng::Ref<eng::Button> rewardButton;
    eng::Ref<eng::Button> reward2xButton;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void rewardButtonPressed();
    void ShowInterstentials();
    void OnRewardSuccess();
    void OnAdNotAvailable();
    void RewardSuccess();
    void RewardOnSuccess2x();
    void OnCoinAnimate();
    void OnCoinAnimate2x();
    // Seconds of closed time paid for in this run (the minutes the reward counted, capped).
    double paidSeconds() const { return paidSeconds_; }

  private:
    void writeAwayText(int closedMinutes, int paidMinutes);
    void SetGameClosingTime();
    void SetGameRestartTime();
    eng::Routine waitAndStartgame();
    void SetRewardAnd2xRewardText(float value);
    static std::string ConvertFloatintoStrinng(float value);
    void ComputeReward();
    void HideScreen();
    // False once this run's reward has been paid or lost.
    bool takeOffer();
    // The minutes the clock claims, cut to the real time since the last offer of this boot.
    int realMinutes(int minutes) const;

    eng::WallClock::TimePoint restartMoment_{};
    // What the last run left, read before this run writes over it.
    std::string storedClosing_, storedClosingMoment_, storedOffered_;
    // The latest moment stored; nothing earlier is written.
    std::optional<eng::WallClock::TimePoint> latestMoment_;
    bool videoAsked_ = false;
    std::string closingMoment_;
    long long shownSecond_ = -1;  // the clock second the closing texts were made for
    // The store and its deletion count when the texts were last written: written again only
    // when they change or the keys may have gone.
    const eng::PreferenceStore* writtenTo_ = nullptr;
    std::uint64_t writtenAfterDeletions_ = 0;
    bool closingWritten_ = false;
    bool offered_ = false;
    int offeredMinutes_ = 0;
    double paidSeconds_ = 0.0;
};
