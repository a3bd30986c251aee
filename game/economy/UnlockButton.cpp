/*
 * Sells one unlock for coins or for a rewarded video. Each frame the look is set from the balance
 * and the video's readiness, and a tap goes by the result: an active video icon asks for the
 * video, a sufficient balance starts the paid routine. Both ways switch the collider off and then
 * fire _event, and the disabled collider doubles as the record that the unlock was granted.
 */
#include "game/economy/UnlockButton.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/VideoPurchase.h"
#include "game/presentation/SoundManager.h"
#include "game/services/MornvaleSDKManager.h"

void UnlockButton::Start() {
    // The rest of the method still runs when a linked object is off, so label and renderer are set
    // even on a button that has just hidden itself.
    gameObject().SetActive(CheckIsAllLinkedOn());
    updateText();
    _SpriteRenderer = GetComponent<eng::SpriteRenderer>();
}

void UnlockButton::OnEnable() {
    shownAt_ = world().time().unscaledTime;
}

void UnlockButton::Update() {
    // The price operations may change Price after the start: the label must show what a tap
    // charges.
    if (Price != shownPrice_) updateText();
    ChnageSprite();
}

bool UnlockButton::CheckIsAllLinkedOn() const {
    for (const auto& l : linked) {
        if (!l->activeInHierarchy()) return false;
    }
    return true;
}

void UnlockButton::updateText() {
    FormatMoney(Price, MoneyVariant::UnlockPrice, text->text);
    shownPrice_ = Price;
}

void UnlockButton::ChnageSprite() {
    const float balance = CoinManager::instance->GetTotalCoins();
    eng::SpriteRenderer& renderer = *_SpriteRenderer;
    if (Price <= balance) {
        renderer.sprite = Unlock;
        activeAdsButton = false;
    } else if (unlockWithVideo) {
        activeAdsButton = true;
        renderer.sprite = VideoOffersPurchase(Price) ? watchVideo : Lock;
    } else {
        renderer.sprite = Lock;
        activeAdsButton = false;
    }
    if (unlockWithVideo) {
        // activeAdsButton only says the price is too high with the video option on; the icon also
        // needs a video on offer.
        watchVideoIcon->SetActive(activeAdsButton && VideoOffersPurchase(Price));
    }
}

void UnlockButton::isPressed() {
    if (unlockWithVideo && watchVideoIcon->activeInHierarchy()) askForVideo();
    if (Price > CoinManager::instance->GetTotalCoins()) return;
    SoundManager::Instance->SFXPlayingSound("buttonSound");
    world().StartRoutine(*this, DisableCollider());
}

// With no co_await, collider, payment and event run in one pass. isPressed has already compared
// the balance; ApplyPrice subtracts without a check.
eng::Routine UnlockButton::DisableCollider() {
    disableOwnCollider();
    ApplyPrice();
    CoinGenerationSpeed::Instance->touchSpeed = 1.0f;
    _event.Invoke();
    co_return;
}

void UnlockButton::ApplyPrice() {
    CoinManager::instance->SubtractCoin(Price);
}

void UnlockButton::askForVideo() {
    if (videoAsked_) return;
    // Set before the request, so a callback arriving during the call can still clear it.
    videoAsked_ = true;
    MornvaleSDKManager::_instance->ShowRewardedVideo(
        MornvaleSDK::Data::UnlockItem, eng::Callback::member<&UnlockButton::videoClosed>(this),
        eng::Callback::member<&UnlockButton::noVideo>(this));
}

void UnlockButton::videoClosed() {
    videoAsked_ = false;
    // Paid for while the video ran: nothing left to grant.
    if (spent()) return;
    WatchVideoSuccess();
}

void UnlockButton::noVideo() {
    videoAsked_ = false;
}

// A button without a collider never counts as spent.
bool UnlockButton::spent() const {
    const auto* c = GetComponent<eng::Collider>();
    return c && !c->enabled();
}

void UnlockButton::WatchVideoSuccess() {
    MornvaleSDKManager::_instance->UnlockVideoGranted();
    SoundManager::Instance->SFXPlayingSound("buttonSound");
    disableOwnCollider();
    CoinGenerationSpeed::Instance->touchSpeed = 1.0f;
    _event.Invoke();
}

void UnlockButton::disableOwnCollider() {
    if (auto* c = GetComponent<eng::Collider>()) c->setEnabled(false);
}
