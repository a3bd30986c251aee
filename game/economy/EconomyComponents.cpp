/*
 * Ties the economy's component types to text names, each with the members that can be reached by
 * name. One function goes through the types in turn: add opens an entry, and the field and method
 * calls chained to it attach pointers to that type's members. The function keeps no state of its
 * own; everything goes into the registry passed in, so it has to run before these names are looked
 * up there. Run-time state, such as balances and star counts, is left out because the components
 * fill it themselves.
 */
#include "game/economy/EconomyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/Achievements.h"
#include "game/economy/BadgeLayout.h"
#include "game/economy/CoinAnimation.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/economy/Franchise.h"
#include "game/economy/Level.h"
#include "game/economy/LevelManager.h"
#include "game/economy/LineSign.h"
#include "game/economy/LoadingBar.h"
#include "game/economy/MoneyDisplay.h"
#include "game/economy/OnBoarding.h"
#include "game/economy/PizzaAssemblyLineEconomy.h"
#include "game/economy/PlayStatistics.h"
#include "game/economy/SaveData.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UnlockMainMachine.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"
#include "game/economy/UpgradeEffect.h"
#include "game/rewards/TimeGenerator.h"

// The strings are separate from the C++ identifiers: renaming a member changes the pointer but not
// its string, and whatever refers to the entry by name still needs the old spelling. A new member
// gets no entry from its class declaration; it needs its own line here, and it must be public for
// this free function to name it.
void RegisterEconomyComponents(eng::ComponentRegistry& r) {
    // Stars, count and coins produced have no entry because Awake reads them from preferences.
    // Awake also replaces a starShare outside 0 to 10 with 0.1 and a coinsPerStar below 1 with
    // 1e7, so such values do not reach the pay factor.
    r.add<Franchise>("Franchise")
        .field("starShare", &Franchise::starShare)
        .field("coinsPerStar", &Franchise::coinsPerStar)
        .field("badge", &Franchise::badge);
    r.add<Achievements>("Achievements")
        .field("toast", &Achievements::toast)
        .field("toastText", &Achievements::toastText);
    r.add<PlayStatistics>("PlayStatistics")
        .field("closedTimeReward", &PlayStatistics::closedTimeReward);
    // LineSign reads Price too, but formats it only in its Start: 37000000 gives " $37M" and 0
    // gives "Unlock". A later change of Price does not reach the sign's text.
    r.add<UnlockButton>("UnlockButton")
        .field("unlockWithVideo", &UnlockButton::unlockWithVideo)
        .field("watchVideoIcon", &UnlockButton::watchVideoIcon)
        .field("linked", &UnlockButton::linked)
        .field("Unlock", &UnlockButton::Unlock)
        .field("Lock", &UnlockButton::Lock)
        .field("watchVideo", &UnlockButton::watchVideo)
        .field("Price", &UnlockButton::Price)
        .field("text", &UnlockButton::text)
        .field("_event", &UnlockButton::_event)
        .method("WatchVideoSuccess", &UnlockButton::WatchVideoSuccess);
    r.add<UnlockMainMachine>("UnlockMainMachine").field("_Assembly", &UnlockMainMachine::_Assembly);
    // WatchVideoSuccess is bound here as well as on UnlockButton; each entry points to its own
    // type's method, so changing one leaves the other alone.
    r.add<UpdateButton>("UpdateButton")
        .field("unlockWithVideo", &UpdateButton::unlockWithVideo)
        .field("watchVideoIcon", &UpdateButton::watchVideoIcon)
        .field("buttonUpdateList", &UpdateButton::buttonUpdateList)
        .field("_machine", &UpdateButton::_machine)
        .field("Price", &UpdateButton::Price)
        .field("text", &UpdateButton::text)
        .field("counter", &UpdateButton::counter)
        .field("assembly", &UpdateButton::assembly)
        .field("machineTYpe", &UpdateButton::machineTYpe)
        .field("LinkedObject", &UpdateButton::LinkedObject)
        .method("WatchVideoSuccess", &UpdateButton::WatchVideoSuccess);
    r.add<UpdateAssemblyButton>("UpdateAssemblyButton")
        .field("buttonUpdateList", &UpdateAssemblyButton::buttonUpdateList)
        .field("assembly", &UpdateAssemblyButton::assembly)
        .field("Price", &UpdateAssemblyButton::Price)
        .field("priceToUpdate", &UpdateAssemblyButton::priceToUpdate)
        .field("text", &UpdateAssemblyButton::text)
        .field("counter", &UpdateAssemblyButton::counter)
        .field("_Assemblies", &UpdateAssemblyButton::_Assemblies);
    // coinMultiplayer is a whole number applied to every AddCoin: at 2 a credit of 12 adds 24, and
    // at 0 credits add nothing. revenuePerSec has no entry, as it is recorded during play.
    r.add<CoinManager>("CoinManager")
        .field("coinMultiplayer", &CoinManager::coinMultiplayer)
        .field("coinText", &CoinManager::coinText)
        .field("coinText_text", &CoinManager::coinText_text)
        .field("coinGenerationText", &CoinManager::coinGenerationText)
        .field("coinGenerationText_Text", &CoinManager::coinGenerationText_Text)
        .field("StartingCoin", &CoinManager::StartingCoin);
    // This is the component class, not the CoinManager method of the same name, which records a
    // revenue figure.
    r.add<CoinGenerationSpeed>("CoinGenerationSpeed")
        .field("touchSpeed", &CoinGenerationSpeed::touchSpeed)
        .field("doubleReward", &CoinGenerationSpeed::doubleReward)
        .field("doubleSpeed", &CoinGenerationSpeed::doubleSpeed);
    r.add<PizzaAssemblyLineEconomy>("PizzaAssemblyLineEconomy")
        .field("assemblyLine_Unlock_Price", &PizzaAssemblyLineEconomy::assemblyLine_Unlock_Price)
        .field("assemblyLine_Machine_UnlockPrice",
               &PizzaAssemblyLineEconomy::assemblyLine_Machine_UnlockPrice)
        .field("assemblyLine_Machine_Unlock_Buttons_Price",
               &PizzaAssemblyLineEconomy::assemblyLine_Machine_Unlock_Buttons_Price)
        .field("assemblyLine_SpeedUpgrade_Price",
               &PizzaAssemblyLineEconomy::assemblyLine_SpeedUpgrade_Price)
        .method("UpgradeUnlockPrice", &PizzaAssemblyLineEconomy::UpgradeUnlockPrice)
        .method("UpgradeUnlockAssemblyButton",
                &PizzaAssemblyLineEconomy::UpgradeUnlockAssemblyButton)
        .method("UpgardeAssemblySpeed", &PizzaAssemblyLineEconomy::UpgardeAssemblySpeed);
    r.add<SaveData>("SaveData")
        .field("machineSavers", &SaveData::machineSavers)
        .field("mainMachines", &SaveData::mainMachines)
        .field("UnlockButtons", &SaveData::UnlockButtons);
    r.add<OnBoarding>("OnBoarding").field("onBoardHands", &OnBoarding::onBoardHands);
    r.add<UpgradeEffect>("UpgradeEffect");
    // No fields to set: the timer starts at 0 and Start finds the image with GetComponent, so the
    // bar relies on an Image being there.
    r.add<LoadingBar>("LoadingBar");
    r.add<Level>("Level")
        .field("_levels", &Level::_levels)
        .field("tapScreen_button", &Level::tapScreen_button)
        .field("loading_speed_decelerater", &Level::loading_speed_decelerater);
    r.add<LevelManager>("LevelManager")
        .method("press_To_Restart_Level", &LevelManager::press_To_Restart_Level)
        .method("press_To_Next_Level", &LevelManager::press_To_Next_Level);
    r.add<BadgeLayout>("BadgeLayout").field("keepClearOf", &BadgeLayout::keepClearOf);
    // line, unlockButton and text are all required, since Start and Update use them directly.
    // number only goes into the text and does not select the line.
    r.add<LineSign>("LineSign")
        .field("line", &LineSign::line)
        .field("unlockButton", &LineSign::unlockButton)
        .field("text", &LineSign::text)
        .field("number", &LineSign::number);
    // notPlaying has no entry because Start sets it to true whatever it held before.
    r.add<MoneyDisplay>("MoneyDisplay").field("moneySprite", &MoneyDisplay::moneySprite);
    r.add<CoinAnimation>("CoinAnimation")
        .field("totalCoinsText", &CoinAnimation::totalCoinsText)
        .field("coinsObject", &CoinAnimation::coinsObject)
        .field("shineTransform", &CoinAnimation::shineTransform)
        .field("coinsStartingPoint", &CoinAnimation::coinsStartingPoint)
        .field("shineScale", &CoinAnimation::shineScale);
}
