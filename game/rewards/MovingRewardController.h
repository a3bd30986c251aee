#pragma once
// A flying booster button: shown by its FlyingActivator, it crosses the screen back and forth
// between booked points, 5 s a crossing, until it is tapped.
// - Reward2x and IncreaseSpeed taps press the matching action button; a RewardCash tap asks for
//   a video and pays `reward` (ten minutes of whole-coin revenue per line, 500 to 100 000)
//   through a coin burst. Whatever the outcome, the button goes at once.
// - Hidden, it goes back to its start point and the BoosterManager's interval starts again.
// - Positions are overlay canvas pixels; the screen button and the labels of the object's
//   children follow the object.
// - With no free points to plan the next crossing, the button ends its turn (hides).
// - Over an in-world badge of `badgeLayout` it fades to kSeeThrough so the badge reads through
//   it (a tap there goes to the badge); clear of them it is solid again.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/rewards/ActionType.h"

class AdNotAvailableText;
class BadgeLayout;
class CoinAnimation;
class FlyingActivator;

class MovingRewardController : public eng::Component {
  public:
    static constexpr float kFlightSeconds = 5.0f;
    static constexpr float kTurnDistance = 100.0f;
    static constexpr int kMinReward = 500;
    static constexpr int kMaxReward = 100000;
    static constexpr float kSeeThrough = 0.3f;    // its opacity over a badge
    static constexpr float kFadeSeconds = 0.15f;  // from solid to see-through and back

    ActionType type = ActionType::RewardCash;
    int reward = 0;
    eng::Ref<eng::Label> rewardTxt;
    eng::Ref<eng::Label> reward_text;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::GameObject> endPoint;
    eng::Ref<eng::GameObject> startPoint;
    float speed = 0.0f;
    eng::Ref<CoinAnimation> coinAnimation;
    eng::Ref<FlyingActivator> flyingActivator;
    eng::Ref<AdNotAvailableText> adNotAvailable;
    eng::Ref<BadgeLayout> badgeLayout;
    int selector = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void OnClick();
    void RewardSuccess();
    void OnRewardSuccess();
    void OnAdNotAvailable();
    void OnCoinAnimate();
    // lines x whole coins of `revenue` x 600, within kMinReward and kMaxReward.
    static int RewardFor(float revenue, int lines);

  private:
    void StartFlight();
    void RequestCash();
    // Puts the screen button and the children's labels where they are on the canvas.
    void Follow();
    bool overABadge() const;
    void Fade(bool atOnce);

    glm::vec2 buttonHalfSize_{0.0f};  // normalised, from the scene's rectangle
    // Its button's and its texts' own colours, faded together.
    float buttonAlpha_ = 1.0f;
    std::vector<std::pair<eng::Ref<eng::Label>, float>> texts_;
    float opacity_ = 1.0f;
    bool awoken_ = false;
};
