/*
 * Checks the machine unlock button: its look and label for a given price, balance and video state,
 * and what a tap then does. The table test loads a scene, reads the look after a frame, taps, and
 * waits out the video before reading the result. The other tests follow changes made after the
 * load, to the balance, a prerequisite or the price.
 */
#include "game/economy/UnlockButton.h"

#include <gtest/gtest.h>

#include "ButtonTestBase.h"

namespace {

using eng::TextureId;

constexpr const char* kButton = "Line1/Buttons/DoughUnlock";
constexpr const char* kIcon = "Line1/Buttons/DoughUnlock/Icon";

// Filled by position. The first group sets up the scene, the second is the look before the tap,
// and the last is the state after it.
struct UnlockCase {
    const char* name;
    float price, balance;
    bool video, ready;
    TextureId look;
    bool icon;
    const char* label;
    // After one tap and the video's time: whether the machine is on, and the balance.
    bool unlocked;
    double balanceAfter;
};

class UnlockButtonLooks : public ButtonTest, public ::testing::WithParamInterface<UnlockCase> {};

// Cases that play no video wait just as long, which shows that no late unlock arrives. The touch
// speed is raised to 2 before the tap so that its return to 1 can be seen as the unlock's doing.
TEST_P(UnlockButtonLooks, LookLabelAndTap) {
    const UnlockCase& c = GetParam();
    fixtures::ButtonSetup setup;
    setup.startingCoin = c.balance;
    setup.unlockPrice = c.price;
    setup.unlockWithVideo = c.video;
    load(setup, c.ready);
    gw.steps(1);
    EXPECT_EQ(look(kButton), c.look);
    EXPECT_EQ(on(kIcon), c.icon);
    EXPECT_EQ(gw.component<eng::Label>("Line1/Buttons/DoughUnlock/Price").text, c.label);

    CoinGenerationSpeed::Instance->touchSpeed = 2.0f;
    gw.component<UnlockButton>(kButton).isPressed();
    steps(seconds(settings.ads.videoLength) + 5);
    EXPECT_EQ(on("Line1/Dough"), c.unlocked);
    EXPECT_EQ(on(kButton), !c.unlocked);
    EXPECT_DOUBLE_EQ(balance(), c.balanceAfter);
    if (c.unlocked) {
        EXPECT_EQ(touchSpeed(), 1.0f);
    }
}

// A price equal to the balance counts as affordable, and the video option then changes nothing:
// 1234.5 is paid in full and leaves 0. The label cuts 1.2345K to three decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockButtonLooks,
    ::testing::Values(
        UnlockCase{"Free", 0, 0, true, true, TextureId::SpriteUnlock, false, "Unlock", true, 0},
        UnlockCase{"ExactlyAffordable", 1234.5f, 1234.5f, true, true, TextureId::SpriteUnlock,
                   false, " $1.234K", true, 0},
        // Too dear with a video: the tap plays it, and the unlock comes free when it closes.
        UnlockCase{"VideoOffered", 500, 100, true, true, TextureId::SpriteVideo, true, " $500",
                   true, 100},
        UnlockCase{"VideoOfferedNoneReady", 500, 100, true, false, TextureId::SpriteLock, false,
                   " $500", false, 100},
        UnlockCase{"NoVideoOption", 500, 100, false, true, TextureId::SpriteLock, false, " $500",
                   false, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// 10 + 30 reaches the price of 40 exactly, which is enough to unlock. No video is ready, so the
// look beforehand is the lock.
TEST_F(ButtonTest, TheLookFollowsTheBalance) {
    fixtures::ButtonSetup setup;
    setup.startingCoin = 10;
    setup.unlockPrice = 40;
    load(setup, false);
    EXPECT_EQ(look(kButton), TextureId::SpriteLock);
    CoinManager::instance->AddCoin(30);
    gw.steps(1);
    EXPECT_EQ(look(kButton), TextureId::SpriteUnlock);
}

TEST_F(ButtonTest, ALinkedButtonHidesUntilItsPrerequisiteIsUnlocked) {
    load({}, false);
    const char* roller = "Line1/Buttons/RollerUnlock";
    EXPECT_FALSE(on(roller));
    // The dough unlock's event is wired to show the next button, as the game scene does.
    gw.component<UnlockButton>(kButton)._event.listeners.clear();
    // With the listeners cleared, nothing but this test shows the roller's button. It would be
    // hidden again in the next frame if the dough machine were still off.
    auto& dough = gw.object("Line1/Dough");
    dough.SetActive(true);
    gw.object(roller).SetActive(true);
    gw.steps(1);
    EXPECT_TRUE(on(roller));
    EXPECT_TRUE(gw.component<UnlockButton>(roller).CheckIsAllLinkedOn());
}

// The price changes after the load has set the label, so the label has to be refreshed in a later
// frame.
TEST_F(ButtonTest, ThePriceLabelShowsAPriceSetAfterTheStart) {
    load({}, false);
    UnlockButton& b = gw.component<UnlockButton>(kButton);
    b.Price = 2500;
    gw.steps(1);
    EXPECT_EQ(b.text->text, " $2.5K");
}

}  // namespace
