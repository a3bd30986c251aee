#pragma once
// An on-screen action button: after a rewarded video it doubles revenue (Reward2x) or factory
// speed (IncreaseSpeed) for actionDuration seconds of real time, counting down "mm:ss" on its
// label; it cannot be pressed while asking for the video or counting down.
// - The multiplier goes to 2 at the video's success and back to 1 when the label shows 00:01;
//   the button is ready again one second after 00:00, when ActionEnd fires.
// - The speed button asks for the "IncreaseSpeed" placement, the others for "DoubleCoin".
// - No video: the notice plays and the button is ready again at once.
// - While ready it can be pressed only when a video is offered (loaded, the boosts not resting
//   after a watched video): its look says so before the press.
// - Hidden while the effect runs (its countdown stops with its object), or when a video ends
//   after it was hidden, the effect ends at once: a multiplier is never left at 2.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/rewards/ActionType.h"

class AdNotAvailableText;

class ActionButtonController : public eng::Component {
  public:
    ActionType Type = ActionType::Reward2x;
    int actionDuration = 30;
    eng::Ref<eng::Label> counterTxt;
    eng::Ref<eng::Label> counterTxt_Text;
    eng::Ref<eng::Button> button;
    eng::Ref<AdNotAvailableText> adNotAvailable;
    bool isButtonAvailable = true;
    eng::SceneEvent ActionStart;
    eng::SceneEvent ActionEnd;
    bool timerRunOnce = false;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClick();
    void ShowInterstitial(ActionType actionType);
    void OnRewardSuccess();
    void OnAdNotAvailable();
    void PlayAction(bool play);
    bool GetIsButtonAvailable() const { return isButtonAvailable; }
    void UpdateTimerDisplay(int timerValue);

  private:
    eng::Routine Counter();
    void SetMultiplier(float value);
    bool counting_ = false;
    bool endOwed_ = false;  // ActionEnd, when shown again after hiding mid-countdown
};
