/*
 * Ties the reward components to the text names under which scene files refer to them, with the
 * fields and methods open to those files. The names are strings, so renaming a C++ member leaves
 * the scene name as it was, while changing a string breaks the scenes that use it. State that the
 * components work out while running is mostly left out.
 */
#include "game/rewards/RewardsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/BadgeLayout.h"
#include "game/economy/CoinAnimation.h"
#include "game/rewards/ActionButtonController.h"
#include "game/rewards/AdNotAvailableText.h"
#include "game/rewards/BoosterManager.h"
#include "game/rewards/FlyingActivator.h"
#include "game/rewards/MovingRewardController.h"
#include "game/rewards/TimeGenerator.h"

// Each member pointer fixes the type of its field, so a member whose type changes here also
// changes what a scene has to supply.
void RegisterRewardsComponents(eng::ComponentRegistry& r) {
    r.add<AdNotAvailableText>("AdNotAvailableText")
        .field("text", &AdNotAvailableText::text)
        .field("startPos", &AdNotAvailableText::startPos);
    // "type" names the component in a scene file, so a button's kind is written "actionType".
    r.add<ActionButtonController>("ActionButtonController")
        .field("actionType", &ActionButtonController::Type)
        .field("actionDuration", &ActionButtonController::actionDuration)
        .field("counterTxt", &ActionButtonController::counterTxt)
        .field("counterTxt_Text", &ActionButtonController::counterTxt_Text)
        .field("button", &ActionButtonController::button)
        .field("adNotAvailable", &ActionButtonController::adNotAvailable)
        .field("ActionStart", &ActionButtonController::ActionStart)
        .field("ActionEnd", &ActionButtonController::ActionEnd)
        .method("OnClick", &ActionButtonController::OnClick);
    // The two methods listed last are the ones TimeGenerator::Start also attaches to rewardButton
    // and reward2xButton when those are set. Should a scene event call rewardButtonPressed as
    // well, takeOffer still lets the offer be paid only once.
    r.add<TimeGenerator>("TimeGenerator")
        .field("RestartGameRewardScreen", &TimeGenerator::RestartGameRewardScreen)
        .field("rewardText", &TimeGenerator::rewardText)
        .field("rewardText_Text", &TimeGenerator::rewardText_Text)
        .field("reward2xText", &TimeGenerator::reward2xText)
        .field("reward2xText_Text", &TimeGenerator::reward2xText_Text)
        .field("timerClock", &TimeGenerator::timerClock)
        .field("awayText", &TimeGenerator::awayText)
        .field("adNotAvailable", &TimeGenerator::adNotAvailable)
        .field("coinAnimation", &TimeGenerator::coinAnimation)
        .field("maxTime", &TimeGenerator::maxTime)
        .field("_event", &TimeGenerator::_event)
        .field("rewardButton", &TimeGenerator::rewardButton)
        .field("reward2xButton", &TimeGenerator::reward2xButton)
        .method("rewardButtonPressed", &TimeGenerator::rewardButtonPressed)
        .method("ShowInterstentials", &TimeGenerator::ShowInterstentials);
    // The entries of boosters are records, whose own field names come from the RecordFields
    // specialisation beside BoosterProperties; a new member there needs an entry in that list too.
    // Bookings, the running time and the rotation's place are not listed, being state of the
    // current run.
    r.add<BoosterManager>("BoosterManager")
        .field("boosters", &BoosterManager::boosters)
        .field("startingPoints", &BoosterManager::startingPoints)
        .field("endingPoint", &BoosterManager::endingPoint)
        .field("maxTime", &BoosterManager::maxTime)
        .field("SpeedBooster", &BoosterManager::SpeedBooster)
        .field("CashDouble", &BoosterManager::CashDouble)
        .field("stopTimer", &BoosterManager::stopTimer);
    // Only the wait and the button are set from a scene; currentTime and switchPos belong to the
    // running rotation.
    r.add<FlyingActivator>("FlyingActivator")
        .field("maxTime", &FlyingActivator::maxTime)
        .field("flyingrewardButton", &FlyingActivator::flyingrewardButton);
    // The kind is written "rewardType" because "type" already names the component. The reward
    // amount is not listed, since OnEnable computes it at every showing.
    r.add<MovingRewardController>("MovingRewardController")
        .field("rewardType", &MovingRewardController::type)
        .field("rewardTxt", &MovingRewardController::rewardTxt)
        .field("reward_text", &MovingRewardController::reward_text)
        .field("button", &MovingRewardController::button)
        .field("endPoint", &MovingRewardController::endPoint)
        .field("startPoint", &MovingRewardController::startPoint)
        .field("speed", &MovingRewardController::speed)
        .field("coinAnimation", &MovingRewardController::coinAnimation)
        .field("flyingActivator", &MovingRewardController::flyingActivator)
        .field("adNotAvailable", &MovingRewardController::adNotAvailable)
        .field("badgeLayout", &MovingRewardController::badgeLayout);
}
