/*
 * Plays one money label at a time: MoveTowardsPosition takes the slot and starts a tween,
 * AddToShown rewrites the label during the flight, and Finished frees the slot when the tween
 * completes.
 */
#include "game/economy/MoneyDisplay.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "game/economy/MoneyFormat.h"

void MoneyDisplay::MoveTowardsPosition(glm::vec3 staringPosition, glm::vec3 endingPosition,
                                       float money, float waitToComplete) {
    // Also returns before Start has run, because the flag begins as false.
    if (!notPlaying) return;
    // Resolve the pop-up before taking the slot: a broken one must not block later pop-ups.
    eng::GameObject& sprite = *moneySprite;
    eng::Label* label = sprite.GetComponent<eng::Label>();
    if (!label) throw eng::MissingReferenceError("moneySprite carries no Label");
    notPlaying = false;
    sprite.transform().setPosition(staringPosition);
    sprite.transform().setRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
    // The amount is kept as a number because the label's text is rounded; AddToShown sums from
    // here, so 1200 plus 50 shows 1250 formatted, not "$1.2K" plus 50.
    shown_ = money;
    FormatMoney(money, MoneyVariant::Counter, label->text);
    sprite.SetActive(true);
    world()
        .tweens()
        .DOMove(sprite, endingPosition, waitToComplete)
        .OnComplete(eng::Callback::member<&MoneyDisplay::Finished>(this));
}

bool MoneyDisplay::AddToShown(float money) {
    if (notPlaying) return false;
    eng::Label* label = moneySprite ? moneySprite->GetComponent<eng::Label>() : nullptr;
    if (!label) return false;
    shown_ += money;
    FormatMoney(shown_, MoneyVariant::Counter, label->text);
    return true;
}

void MoneyDisplay::Finished() {
    notPlaying = true;
    moneySprite->SetActive(false);
}
