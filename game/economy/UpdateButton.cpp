#include "game/economy/UpdateButton.h"

#include "engine/core/World.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/SaveData.h"
#include "game/economy/VideoPurchase.h"
#include "game/presentation/SoundManager.h"
#include "game/production/IInteractable.h"
#include "game/production/UpdateMachine.h"
#include "game/services/MornvaleSDKManager.h"

namespace {

constexpr const char* kMax = "MAX";

}  // namespace

void UpdateButton::Start() {
    if (!LinkedObject->activeInHierarchy()) gameObject().SetActive(false);
    _SpriteRenderer = GetComponent<eng::SpriteRenderer>();
    // Recorded before ChangeButtonState, which sets the badge's size from it.
    fullSize_ = _SpriteRenderer->size;
    if (SaveData::Instance->GetUnlockMachine(assembly, machineTYpe) != 0) {
        // With four prices, a counter of 4 becomes 3. The button can still show as bought out,
        // because atFastest is tested apart from counter.
        if (counter >= priceCount()) counter = priceCount() - 1;
    } else {
        counter = 0;
    }
    ChangeButtonState();
}

void UpdateButton::OnEnable() {
    shownAt_ = world().time().unscaledTime;
}

void UpdateButton::Update() {
    ChangeButtonState();
}

void UpdateButton::updateText() {
    // Marked unknown first, so the label is formatted afresh if this call ends at MAX or Price.at
    // throws.
    shown_.counter = -1;
    if (counter == priceCount()) {
        text->text = kMax;
        return;
    }
    const float price = Price.at(static_cast<std::size_t>(counter));
    FormatMoney(price, MoneyVariant::UpgradePrice, text->text);
    shown_.counter = counter;
    shown_.price = price;
}

void UpdateButton::ChangeUpdateValue(int _counter) {
    counter = _counter;
    updateText();
}

bool UpdateButton::atFastest() const {
    const UpdateMachine* machine = _machine.tryGet();
    if (!machine) return false;
    // Components are only ever added: the same object with as many has the same station.
    Station& k = station_;
    const std::size_t components = machine->gameObject().components().size();
    if (!(k.machine == machine->handle()) || k.components != components) {
        k.machine = machine->handle();
        k.components = components;
        k.station = machine->GetComponent<IInteractable>();
    }
    return k.station && k.station->getPizzaSkip() <= 1;
}

void UpdateButton::ChangeButtonState() {
    ButtonUpdateState state;
    // A machine serving every pizza stays shown, as bought out, until a line speed level makes
    // room for another step.
    if (counter == priceCount() || atFastest()) {
        state = ButtonUpdateState::Max;
        shown_.counter = -1;
        // Bought-out badges stay so for good: their label is written once.
        if (std::string& shown = text->text; shown != kMax) shown = kMax;
    } else {
        const float price = Price.at(static_cast<std::size_t>(counter));
        // Only this button writes its label: formatted again only when the price shown changes.
        if (shown_.counter != counter || shown_.price != price) updateText();
        state = price <= CoinManager::instance->GetTotalCoins() ? ButtonUpdateState::Upgrade
                                                                : ButtonUpdateState::NotUpgrade;
    }
    UpdateButtonState(state);
}

void UpdateButton::UpdateButtonState(ButtonUpdateState state) {
    // The video is offered only when one can be shown: a tap on it never does nothing.
    const bool icon = unlockWithVideo && state == ButtonUpdateState::NotUpgrade &&
                      VideoOffersPurchase(Price.at(static_cast<std::size_t>(counter)));
    // Each reference looked up once: every badge passes here every frame.
    eng::GameObject& videoIcon = *watchVideoIcon;
    videoIcon.SetActive(icon);
    std::size_t look = 0;
    switch (state) {
        case ButtonUpdateState::Max:
            look = 2;
            break;
        case ButtonUpdateState::Upgrade:
            look = 1;
            break;
        case ButtonUpdateState::NotUpgrade:
            look = videoIcon.activeInHierarchy() ? 1 : 0;
            break;
    }
    eng::SpriteRenderer& renderer = *_SpriteRenderer;
    renderer.sprite = buttonUpdateList.at(look).sprite;
    const bool max = state == ButtonUpdateState::Max;
    renderer.size = max ? fullSize_ * kMaxScale : fullSize_;
    // The label's own object only: one on the badge itself would take the badge with it.
    if (eng::Label* label = text.tryGet(); label && &label->gameObject() != &gameObject())
        label->gameObject().SetActive(!max);
}

void UpdateButton::isPressed() {
    SoundManager::Instance->SFXPlayingSound("buttonSound");
    world().StartRoutine(*this, pressRoutine());
}

// The purchase comes before the wait and nothing follows it, so the half second does not hold back
// another tap.
eng::Routine UpdateButton::pressRoutine() {
    ApplyPrice();
    co_await eng::WaitForSeconds(0.5);
}

void UpdateButton::ApplyPrice() {
    if (counter == priceCount() || atFastest()) return;
    const float price = Price.at(static_cast<std::size_t>(counter));
    const float balance = CoinManager::instance->GetTotalCoins();
    // Too dear with the video option on ends here either way; without an active icon the tap buys
    // nothing.
    if (unlockWithVideo && balance < price) {
        if (watchVideoIcon->activeInHierarchy()) askForVideo();
        return;
    }
    if (balance < price) return;
    CoinManager::instance->SubtractCoin(price);
    ++counter;
    updateText();
    _machine->UpdateMachineSpeed();
}

void UpdateButton::askForVideo() {
    if (videoAsked_) return;
    // Set before the request, so a callback arriving during the call can still clear it.
    videoAsked_ = true;
    MornvaleSDKManager::_instance->ShowRewardedVideo(
        MornvaleSDK::Data::UnlockItem, eng::Callback::member<&UpdateButton::videoClosed>(this),
        eng::Callback::member<&UpdateButton::noVideo>(this));
}

void UpdateButton::videoClosed() {
    videoAsked_ = false;
    // Bought to the end while the video ran: nothing left to grant.
    if (counter >= priceCount() || atFastest() || !gameObject().activeInHierarchy()) return;
    WatchVideoSuccess();
}

void UpdateButton::noVideo() {
    videoAsked_ = false;
}

// Does not check the limits itself; videoClosed does. Called with counter already at the end, it
// would step past it, updateText would miss its equality test and Price.at would throw.
void UpdateButton::WatchVideoSuccess() {
    MornvaleSDKManager::_instance->UnlockVideoGranted();
    _machine->UpdateMachineSpeed();
    ++counter;
    updateText();
}
