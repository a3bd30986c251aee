/*
 * Checks the two upgrade buttons: the machine's, which lowers how many pizzas it skips, and the
 * line's, which raises the line speed and sets the machines back a step. Most tests store an
 * unlocked dough machine, load the scene and tap through isPressed. They then compare counter,
 * skip, balance, label and look. The two buttons depend on each other through the skip, so a
 * change to one can alter what the other shows.
 */
#include "game/economy/UpdateButton.h"

#include <gtest/gtest.h>

#include "ButtonTestBase.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/production/DougnMachine.h"
#include "game/production/PizzaAssemblyLine.h"

namespace {

using eng::TextureId;

constexpr const char* kButton = "Line1/Buttons/DoughUpgrade";
constexpr const char* kIcon = "Line1/Buttons/DoughUpgrade/Icon";
constexpr const char* kLineButton = "Line1/Buttons/SpeedUpgrade";

// The dough machine unlocked and started once, with its upgrade button showing.
class UpgradeTest : public ButtonTest {
  protected:
    // The keys go in before the load, since the restore reads them then. At line speed 0 the skip
    // also sets the button's counter, 3 - skip: skip 3 starts at the first price, 100, and skip 2
    // at the second, 300.
    void unlocked(float coins, bool video, int skip = 3, bool ready = false) {
        gw.prefs().SetInt("Assembly1DoughUnlocked", 1);
        gw.prefs().SetInt("Assembly1Dough", skip);
        fixtures::ButtonSetup setup;
        setup.startingCoin = coins;
        setup.upgradeWithVideo = video;
        load(setup, ready);
    }
    UpdateButton& button() { return gw.component<UpdateButton>(kButton); }
    int skip() { return gw.component<DougnMachine>("Line1/Dough").skipPizzas; }
    const std::string& label(const char* button) {
        return gw.component<eng::Label>(std::string(button) + "/Price").text;
    }
    glm::vec2 badgeSize() { return gw.component<eng::SpriteRenderer>(kButton).size; }
    bool priceShown() { return on((std::string(kButton) + "/Price").c_str()); }
};

// 150 - 100 leaves 50, too little for the next price of 300. Label, counter and skip change within
// the tap itself, while the look is read after a frame.
TEST_F(UpgradeTest, APaidLevelLowersTheSkipAndMovesToTheNextPrice) {
    unlocked(150, true);
    EXPECT_EQ(look(kButton), TextureId::SpriteUpgrade);
    EXPECT_EQ(label(kButton), "$100");
    button().isPressed();
    EXPECT_DOUBLE_EQ(balance(), 50.0);
    EXPECT_EQ(button().counter, 1);
    EXPECT_EQ(label(kButton), "$300");
    EXPECT_EQ(skip(), 2);
    EXPECT_EQ(gw.prefs().GetInt("Assembly1Dough", 0), 2);
    gw.steps(1);
    // Too dear now, with the video option but no video loaded: nothing is offered for one.
    EXPECT_FALSE(on(kIcon));
    EXPECT_EQ(look(kButton), TextureId::SpriteUpgradeOff);
    button().isPressed();
    // The tap must not even ask for a video, as none is loaded.
    EXPECT_EQ(sdks().ads.showRequests(), 0);
}

// The level is free: the balance stays at 50 although the price is 100.
TEST_F(UpgradeTest, TooDearWithAVideoGrantsALevelWhenTheVideoCloses) {
    unlocked(50, true, 3, true);
    EXPECT_TRUE(on(kIcon));
    button().isPressed();
    EXPECT_EQ(button().counter, 0);  // nothing until the video has closed
    steps(seconds(settings.ads.videoLength) + 5);
    EXPECT_EQ(button().counter, 1);
    EXPECT_EQ(skip(), 2);
    EXPECT_DOUBLE_EQ(balance(), 50.0);
}

TEST_F(UpgradeTest, TooDearWithoutTheVideoOptionOnlyPlaysTheSound) {
    unlocked(50, false);
    EXPECT_FALSE(on(kIcon));
    EXPECT_EQ(look(kButton), TextureId::SpriteUpgradeOff);
    button().isPressed();
    // Waits as long as a video would take, so a level granted late would be noticed.
    steps(seconds(settings.ads.videoLength) + 5);
    EXPECT_EQ(button().counter, 0);
    EXPECT_EQ(skip(), 3);
}

// Bought out, the badge stays as a small star without its price; the next price brings back
// the whole badge.
TEST_F(UpgradeTest, AMachineServingEveryPizzaShowsMaxUntilALineSpeedLevel) {
    // Skip 2 starts at counter 1, so one tap brings the skip to 1, its lowest. MAX then shows
    // although the third price is still unsold, which means the skip decides here and not the end
    // of the price list.
    unlocked(100000, false, 2);
    ASSERT_TRUE(on(kButton));
    const glm::vec2 full = badgeSize();
    EXPECT_TRUE(priceShown());
    button().isPressed();
    EXPECT_EQ(skip(), 1);
    gw.steps(1);
    ASSERT_TRUE(on(kButton));
    EXPECT_EQ(label(kButton), "MAX");
    EXPECT_EQ(look(kButton), TextureId::SpriteMax);
    EXPECT_LT(badgeSize().x, full.x * 0.7f);
    EXPECT_FALSE(priceShown());
    const double before = balance();
    // A tap at MAX must neither take coins nor lower the skip below 1.
    button().isPressed();
    EXPECT_EQ(skip(), 1);
    EXPECT_DOUBLE_EQ(balance(), before);
    // A line speed level slows the line's machines one step: the next price shows again.
    gw.component<UpdateAssemblyButton>(kLineButton).isPressed();
    gw.steps(1);
    EXPECT_EQ(skip(), 2);
    EXPECT_NE(label(kButton), "MAX");
    EXPECT_EQ(look(kButton), TextureId::SpriteUpgrade);
    EXPECT_EQ(badgeSize(), full);
    EXPECT_TRUE(priceShown());
}

// 1000 - 100 - 300 = 600, so the second tap pays the second price and not the first one again.
TEST_F(UpgradeTest, TwoTapsInTwoFramesBuyTwoLevels) {
    unlocked(1000, false, 3);
    button().isPressed();
    gw.steps(1);
    button().isPressed();
    EXPECT_EQ(button().counter, 2);
    EXPECT_DOUBLE_EQ(balance(), 600.0);
}

TEST_F(UpgradeTest, ACounterPastThePriceListIsClampedAtStart) {
    // Line level 3, pizza-skip 3: the restore's counter is 3 for a list of three prices.
    gw.prefs().SetInt("Assembly1Speed", 3);
    // The clamp brings 3 down to 2, the last valid index, so the label shows the third price
    // instead of MAX.
    unlocked(1000, false, 3);
    EXPECT_EQ(button().counter, 2);
    EXPECT_EQ(label(kButton), "$900");
}

TEST_F(UpgradeTest, EveryPriceBoughtShowsMax) {
    unlocked(1000, false, 3);
    // Here 3 is passed after the start, where the clamp no longer applies. The list then counts as
    // sold out although the skip is still 3.
    button().ChangeUpdateValue(3);
    gw.steps(1);
    EXPECT_EQ(label(kButton), "MAX");
    EXPECT_EQ(look(kButton), TextureId::SpriteMax);
}

// 7000 covers both levels, 1000 and then 5000. The first tap raises the skip from 3 to 4, and the
// restore formula still agrees with the unchanged counter: 1 - 4 + 3 = 0. After the second tap the
// button hides itself.
TEST_F(UpgradeTest, TheLineButtonSellsTwoLevels) {
    unlocked(7000, false);
    UpdateAssemblyButton& line = gw.component<UpdateAssemblyButton>(kLineButton);
    auto& assembly = gw.component<PizzaAssemblyLine>("Line1");
    EXPECT_EQ(label(kLineButton), "$1K");
    line.isPressed();
    EXPECT_DOUBLE_EQ(balance(), 6000.0);
    EXPECT_EQ(gw.prefs().GetInt("Assembly1Speed", 0), 1);
    EXPECT_EQ(label(kLineButton), "$5K");
    EXPECT_FLOAT_EQ(assembly.pizzaControllingSlider, 2.0f);
    // The line's machines fall one pizza behind; the counter of their buttons stays.
    EXPECT_EQ(skip(), 4);
    gw.steps(1);
    line.isPressed();
    EXPECT_EQ(gw.prefs().GetInt("Assembly1Speed", 0), 2);
    EXPECT_FALSE(on(kLineButton));
}

// 500 + 500 meets the price exactly and must look affordable; 999 must not. The look follows the
// balance a frame later.
TEST_F(UpgradeTest, TheLineButtonLooksAffordableExactlyWhenATapWouldBuy) {
    unlocked(500, false);
    EXPECT_EQ(look(kLineButton), TextureId::SpriteUpgradeOff);
    CoinManager::instance->AddCoin(500);  // exactly the $1K price
    gw.steps(1);
    EXPECT_EQ(look(kLineButton), TextureId::SpriteUpgrade);
    CoinManager::instance->SubtractCoin(1);
    gw.steps(1);
    EXPECT_EQ(look(kLineButton), TextureId::SpriteUpgradeOff);
}

// The stored level 1 puts the button at the 5000 price with 10 coins in hand. The tap must leave
// the stored level, the counter and the balance as they were.
TEST_F(UpgradeTest, TheLineButtonTappedTooPoorStoresTheLevelUnchanged) {
    gw.prefs().SetInt("Assembly1Speed", 1);
    unlocked(10, false);
    UpdateAssemblyButton& line = gw.component<UpdateAssemblyButton>(kLineButton);
    EXPECT_EQ(line.currentButtonState, ButtonUpdateState::NotUpgrade);
    line.isPressed();
    EXPECT_EQ(gw.prefs().GetInt("Assembly1Speed", 0), 1);
    EXPECT_DOUBLE_EQ(balance(), 10.0);
    EXPECT_EQ(line.counter, 1);
}

// One price and a stored level of 1 put the counter at the end of the list from the start. The
// button then stays visible with MAX, unlike after buying the last level, when it hides.
TEST_F(UpgradeTest, TheLineButtonWithEveryPriceBoughtShowsMax) {
    fixtures::ButtonSetup setup;
    setup.lineUpgradePrices = "[1000]";
    gw.prefs().SetInt("Assembly1Speed", 1);
    load(setup, false);
    EXPECT_EQ(label(kLineButton), "MAX");
    EXPECT_EQ(look(kLineButton), TextureId::SpriteMax);
}

}  // namespace
