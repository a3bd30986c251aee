/*
 * Runs each reward burst as a chain of tweens: AnimateCash scatters the coins together,
 * FlyToBalance sends each to the label on its own timing, and CoinLanded counts arrivals until the
 * last one fires the callback and the shine. The stages are linked only by completion callbacks,
 * which carry the burst's slot index in bursts_. Bursts share the same coin objects, while their
 * callbacks and counts stay separate.
 */
#include "game/economy/CoinAnimation.h"

#include <random>

#include "engine/core/World.h"

namespace {

constexpr float kScatterSeconds = 0.3f;
constexpr float kShineSeconds = 0.25f;

}  // namespace

void CoinAnimation::AnimateCash(eng::Callback callBackAction) {
    eng::TweenManager& tweens = world().tweens();
    eng::Tween scatter = tweens.Sequence();
    const glm::vec3 start = coinsStartingPoint->transform().position();
    for (const auto& coin : coinsObject) {
        coin->transform().setPosition(start);
        coin->SetActive(true);
    }
    // Both ends are included, so each axis draws one of 300 whole offsets, from -150 to 149.
    std::uniform_int_distribution<int> offset(-150, 149);
    for (const auto& ref : coinsObject) {
        eng::GameObject& coin = *ref;
        const int x = offset(world().random());
        const int y = offset(world().random());
        // The scatter point is local to the coin's parent; the jump tween works in the world.
        const glm::vec3 local(static_cast<float>(x), static_cast<float>(y), 0.0f);
        const eng::Transform* parent = coin.transform().parent();
        const glm::vec3 to = parent ? parent->TransformPoint(local) : local;
        scatter.Join(tweens.DOJump(coin, to, 1.0f, 1, kScatterSeconds));
    }
    // Without coins nothing would ever land to release a slot, so none is claimed.
    if (coinsObject.empty()) return;
    const int burst = claimBurst(callBackAction);
    scatter.OnComplete(
        eng::Callback::make(this, [burst](CoinAnimation& self) { self.FlyToBalance(burst); }));
}

// Takes the first free slot, or adds one: with slots 0 and 1 in use it returns 2. Callers hold the
// index, not a reference, because growing bursts_ can move its elements.
int CoinAnimation::claimBurst(eng::Callback callBackAction) {
    std::size_t slot = 0;
    while (slot < bursts_.size() && bursts_[slot].inUse) ++slot;
    if (slot == bursts_.size()) bursts_.emplace_back();
    bursts_[slot] = Burst{callBackAction, 0, true};
    return static_cast<int>(slot);
}

void CoinAnimation::FlyToBalance(int burst) {
    const glm::vec3 target = totalCoinsText->transform().position();
    // Flight times differ per coin, so the landing order is random; CoinLanded therefore goes by
    // the count and not by the coin's index.
    std::uniform_real_distribution<float> flight(0.15f, 0.65f);
    eng::TweenManager& tweens = world().tweens();
    for (std::size_t i = 0; i < coinsObject.size(); ++i) {
        const int coin = static_cast<int>(i);
        tweens.DOMove(*coinsObject[i], target, flight(world().random()))
            .OnComplete(eng::Callback::make(
                this, [burst, coin](CoinAnimation& self) { self.CoinLanded(burst, coin); }));
    }
}

void CoinAnimation::CoinLanded(int burst, int coin) {
    eng::GameObject& landed = *coinsObject.at(static_cast<std::size_t>(coin));
    landed.SetActive(false);
    landed.transform().setLocalPosition(glm::vec3(0.0f));
    Burst& b = bursts_.at(static_cast<std::size_t>(burst));
    // With 10 coins this is true when landed is still 9, whichever coin arrives.
    const bool last = b.landed + 1 == static_cast<int>(coinsObject.size());
    ++b.landed;
    if (!last) return;
    // Free the slot before the callback: it may start the next burst.
    const eng::Callback done = b.callBackAction;
    b = Burst{};
    // The callback may grow bursts_, so b must not be used from here on.
    done();
    Shine();
}

void CoinAnimation::Shine() {
    // Two yoyo loops scale out and back, 0.25 s each, so the shine is at its starting scale when
    // it is hidden.
    eng::GameObject& shine = *shineTransform;
    shine.SetActive(true);
    world()
        .tweens()
        .DOScale(shine, shineScale, kShineSeconds)
        .SetEase(eng::Ease::OutQuad)
        .SetLoops(2, eng::LoopType::Yoyo)
        .OnComplete(eng::Callback::make(
            this, [](CoinAnimation& self) { self.shineTransform->SetActive(false); }));
}
