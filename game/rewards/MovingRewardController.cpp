/*
 * Runs one flying booster button from the moment it is shown to the moment it hides. OnEnable
 * prices the reward, puts the object at its start point and starts a tween; each Update then plans
 * the next crossing near the end point, copies the object's position to the button and labels, and
 * fades them over badges. A tap either passes the boost to BoosterManager or asks for a video
 * whose success leads through a coin burst to the payment. OnDisable undoes what OnEnable set up,
 * so the object can be shown again and again.
 */
#include "game/rewards/MovingRewardController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiCanvas.h"
#include "game/delivery/Delivered.h"
#include "game/economy/BadgeLayout.h"
#include "game/economy/CoinAnimation.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"
#include "game/rewards/AdNotAvailableText.h"
#include "game/rewards/BoosterManager.h"
#include "game/rewards/FlyingActivator.h"
#include "game/rewards/RewardVideo.h"

namespace {
constexpr std::string_view kFeature = "Booster";
}

// Keeps the scene's button size and alphas before anything changes them. Follow rebuilds the
// rectangle from the half size and Fade multiplies the stored alphas, so neither drifts over many
// frames.
void MovingRewardController::Awake() {
    const eng::Button& b = *button;
    buttonHalfSize_ = 0.5f * (b.screenMax - b.screenMin);
    buttonAlpha_ = b.color.a;
    for (eng::Transform* child : transform().children()) {
        if (eng::Label* l = child->gameObject().GetComponent<eng::Label>())
            texts_.emplace_back(l, l->color.a);
    }
}

void MovingRewardController::OnEnable() {
    const float v = CoinGenerationSpeed::Instance->GenerationSpeedWithoutTouchSpeed();
    // Without a hub the line count is 0, which RewardFor turns into the minimum reward.
    const Delivered* hub = Delivered::instance.tryGet();
    const int lines = hub ? hub->PizzaAssemblyLinesCount : 0;
    reward = RewardFor(v, lines);
    std::string text;
    FormatMoney(static_cast<float>(reward), MoneyVariant::Counter, text);
    rewardTxt->text = text;
    if (eng::Label* plain = reward_text.tryGet()) plain->text = text;
    button->gameObject().SetActive(true);
    transform().setPosition(startPoint->transform().position());
    StartFlight();
    button->AddListener(eng::Callback::member<&MovingRewardController::OnClick>(this));
    // Follow must come before Fade: the badge test reads the button rectangle that Follow has just
    // moved.
    Follow();
    Fade(true);
}

// Fractions of a coin are dropped before multiplying: revenue 3.7 on 2 lines gives 2 x 3 x 600 =
// 3600. Revenue 50 on 4 lines gives 120000 and is capped at 100000, while 0 lines give 500.
int MovingRewardController::RewardFor(float revenue, int lines) {
    // In double: a huge revenue must cap, not overflow.
    const double whole =
        static_cast<double>(lines) * std::trunc(static_cast<double>(revenue)) * 600.0;
    // The negated test is deliberate: a comparison with NaN is false, so NaN lands here and is not
    // cast to int.
    if (!(whole > kMinReward)) return kMinReward;  // NaN too
    return whole < kMaxReward ? static_cast<int>(whole) : kMaxReward;
}

void MovingRewardController::StartFlight() {
    eng::TweenManager& tweens = world().tweens();
    // The previous flight may still have up to kTurnDistance to go; left alive, its tween would
    // move the object together with the new one.
    tweens.KillAllOf(gameObject().handle());
    tweens.DOMove(gameObject(), endPoint->transform().position(), kFlightSeconds)
        .SetEase(eng::Ease::Linear);
}

void MovingRewardController::Update() {
    const float left = glm::distance(transform().position(), endPoint->transform().position());
    if (left <= kTurnDistance) {
        // The points must be planned before StartFlight, which reads endPoint for its target.
        if (flyingActivator->SetBoosterPoints()) {
            StartFlight();
        } else {
            eng::Log::warn("Booster: no free points for its next crossing; it ends its turn");
            // Hiding runs OnDisable, which stops the tween and resets the timers, so this frame
            // has nothing left to follow or fade.
            gameObject().SetActive(false);
            return;
        }
    }
    Follow();
    Fade(false);
}

bool MovingRewardController::overABadge() const {
    const BadgeLayout* layout = badgeLayout.tryGet();
    if (!layout) return false;
    const eng::Pointer& pointer = world().pointer();
    const eng::Button& b = *button;
    // The button's normalised rectangle goes through the canvas placement and is then scaled to
    // screen pixels, to be compared with the boxes the badge layout holds.
    const eng::ScreenRect r = eng::UiCanvas::Of(pointer).place({b.screenMin, b.screenMax}, false);
    const BadgeLayout::Box shown{r.min * pointer.screenSize, r.max * pointer.screenSize};
    for (std::size_t i = 0; i < layout->badgesLaidOut(); ++i) {
        if (shown.overlaps(layout->laidOut(i))) return true;
    }
    return false;
}

void MovingRewardController::Fade(bool atOnce) {
    const float target = overABadge() ? kSeeThrough : 1.0f;
    // A step of 1 covers the whole range, so a newly shown button starts at its target. Otherwise
    // a frame of 0.015 s moves opacity by 0.1, and going from 1 to 0.3 takes about 0.105 s.
    // Unscaled time keeps the fade going when game time is slowed or stopped.
    const float step =
        atOnce ? 1.0f : static_cast<float>(world().time().unscaledDeltaTime) / kFadeSeconds;
    // The clamp against the target stops the last step from overshooting and flickering around it.
    opacity_ =
        target < opacity_ ? std::max(target, opacity_ - step) : std::min(target, opacity_ + step);
    button->color.a = buttonAlpha_ * opacity_;
    for (auto& [ref, alpha] : texts_) {
        if (eng::Label* l = ref.tryGet()) l->color.a = alpha * opacity_;
    }
}

void MovingRewardController::Follow() {
    const glm::vec2 centre = glm::vec2(transform().position()) / eng::kCanvasSize;
    eng::Button& b = *button;
    b.screenMin = centre - buttonHalfSize_;
    b.screenMax = centre + buttonHalfSize_;
    for (eng::Transform* child : transform().children()) {
        eng::Label* l = child->gameObject().GetComponent<eng::Label>();
        // World-space labels are left out, as their place does not come from the screen
        // coordinates set here.
        if (l && !l->worldSpace) l->screen = glm::vec2(child->position()) / eng::kCanvasSize;
    }
}

void MovingRewardController::OnClick() {
    RewardSuccess();
}

void MovingRewardController::RewardSuccess() {
    flyingActivator->ResetTimer();
    switch (type) {
        case ActionType::Reward2x:
        case ActionType::IncreaseSpeed:
            BoosterManager::Instance->FunctionOntheBasisofType(type);
            break;
        case ActionType::RewardCash:
            RequestCash();
            break;
    }
    // Comes after the switch, so the request is made before the button goes; hiding does not wait
    // for the video's answer.
    button->gameObject().SetActive(false);
}

void MovingRewardController::RequestCash() {
    eng::Log::info("Ad Chal Raha hai");
    AskForRewardedVideo(kFeature, MornvaleSDK::Data::ExtraCoin,
                        eng::Callback::member<&MovingRewardController::OnRewardSuccess>(this),
                        eng::Callback::member<&MovingRewardController::OnAdNotAvailable>(this));
}

void MovingRewardController::OnRewardSuccess() {
    RecordReward(sdk::GAAdAction::RewardReceived, kFeature, MornvaleSDK::Data::ExtraCoin);
    // The coins are added in OnCoinAnimate, which the burst calls back, not here.
    coinAnimation->AnimateCash(eng::Callback::member<&MovingRewardController::OnCoinAnimate>(this));
}

void MovingRewardController::OnCoinAnimate() {
    eng::Log::info("add {} coins as reward", reward);
    CoinManager::instance->AddCoin(static_cast<float>(reward));
}

void MovingRewardController::OnAdNotAvailable() {
    RecordReward(sdk::GAAdAction::FailedShow, kFeature, MornvaleSDK::Data::ExtraCoin);
    adNotAvailable->gameObject().SetActive(true);
}

void MovingRewardController::OnDisable() {
    // Also called while the scene goes, when the others may be gone already.
    if (FlyingActivator* a = flyingActivator.tryGet()) a->ResetTimer();
    if (eng::Button* b = button.tryGet()) {
        // Removes the listener that OnEnable added; otherwise each showing would add another and
        // one tap would run OnClick several times.
        std::erase_if(b->onClick, [this](const eng::Callback& c) { return c.owner() == handle(); });
    }
    world().tweens().KillAllOf(gameObject().handle());
    if (eng::GameObject* start = startPoint.tryGet()) {
        // The tween is stopped first so that it cannot pull the object away from the start point
        // again.
        transform().setPosition(start->transform().position());
        Follow();
    }
    if (BoosterManager* m = BoosterManager::Instance.tryGet()) m->ResetTimer();
}
