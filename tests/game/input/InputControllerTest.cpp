#include "game/input/InputController.h"

#include <gtest/gtest.h>

#include "../economy/ButtonTestBase.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"

namespace {

constexpr const char* kUnlock = "Line1/Buttons/DoughUnlock";
constexpr const char* kUpgrade = "Line1/Buttons/DoughUpgrade";

class InputTest : public ButtonTest {
  protected:
    void load(const fixtures::ButtonSetup& setup = {}) {
        ButtonTest::load(setup, false);
        gw.load(R"({"objects":[{"name":"Input","components":[{"type":"InputController"}]}]})");
        gw.steps(1);
    }
    eng::Pointer& pointer() { return gw.world().pointer(); }
    glm::vec2 screenPointOf(const char* path) {
        const eng::Camera& cam = *eng::Camera::main(gw.world());
        return glm::vec2(
            cam.WorldToScreenPoint(gw.object(path).transform().position(), pointer().screenSize));
    }
    void down(glm::vec2 at) {
        pointer().beginFrame();
        pointer().position = at;
        pointer().pressed = pointer().held = true;
        gw.steps(1);
        pointer().beginFrame();
    }
    void up() {
        pointer().beginFrame();
        pointer().held = false;
        pointer().released = true;
        gw.steps(1);
        pointer().beginFrame();
    }
    void tap(glm::vec2 at) {
        down(at);
        up();
    }
    // One frame of 0.02 s with the pointer untouched.
    void idle(int frames) { gw.steps(frames); }
    static constexpr glm::vec2 kNowhere{5.0f, 5.0f};
};

TEST_F(InputTest, ATapInTheFirstSecondPressesButDoesNotSpeedUp) {
    load();
    CoinGenerationSpeed::Instance->touchSpeed = 1.5f;
    tap(kNowhere);
    EXPECT_EQ(touchSpeed(), 1.5f);
    tap(screenPointOf(kUnlock));
    EXPECT_TRUE(on("Line1/Dough"));
    EXPECT_DOUBLE_EQ(balance(), 60.0);
}

struct SpeedCase {
    const char* name;
    std::vector<int> releaseFrames;  // frames after the first second at which a tap lifts
    int lastFast;                    // the last frame still at touchSpeed 2 (give or take one)
};

class SpeedUp : public InputTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedUp, EachReleaseGivesOneSecondFromThatFrame) {
    const SpeedCase& c = GetParam();
    load();
    idle(55);
    std::vector<float> speeds;
    std::size_t next = 0;
    for (int f = 0; f < 150; ++f) {
        if (next < c.releaseFrames.size() && c.releaseFrames[next] == f) {
            pointer().released = true;
            ++next;
        }
        gw.steps(1);
        pointer().beginFrame();
        speeds.push_back(touchSpeed());
    }
    const int first = c.releaseFrames.front();
    for (int f = first; f <= c.lastFast - 1; ++f) EXPECT_EQ(speeds[f], 2.0f) << "frame " << f;
    for (int f = c.lastFast + 2; f < 150; ++f) EXPECT_EQ(speeds[f], 1.0f) << "frame " << f;
    for (int f = 0; f < first; ++f) EXPECT_EQ(speeds[f], 1.0f) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Releases, SpeedUp,
                         ::testing::Values(SpeedCase{"OneTap", {10}, 10 + 50},
                                           // 0.6 s apart: one second after the second lift.
                                           SpeedCase{"TwoTaps", {10, 40}, 40 + 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, AHeldFingerGivesNoSpeedUpUntilItLifts) {
    load();
    idle(55);
    down(kNowhere);
    for (int f = 0; f < 150; ++f) {
        pointer().held = true;
        gw.steps(1);
        ASSERT_EQ(touchSpeed(), 1.0f) << "frame " << f;
    }
    up();
    EXPECT_EQ(touchSpeed(), 2.0f);
    idle(55);
    EXPECT_EQ(touchSpeed(), 1.0f);
}

TEST_F(InputTest, BothButtonsOnOneObjectArePressedUpgradeFirst) {
    gw.prefs().SetInt("Assembly1DoughUnlocked", 1);
    gw.prefs().SetInt("Assembly1Dough", 3);
    fixtures::ButtonSetup setup;
    setup.startingCoin = 150;
    load(setup);
    // An unlock button on the upgrade button's object, as dear as the first level.
    eng::GameObject& both = gw.object(kUpgrade);
    UnlockButton& unlock = both.AddComponent<UnlockButton>();
    unlock.unlockWithVideo = false;
    unlock.Price = 100;
    unlock.text = gw.component<UpdateButton>(kUpgrade).text;
    gw.steps(1);

    tap(screenPointOf(kUpgrade));
    // The upgrade paid first; the unlock then found the balance too low.
    EXPECT_EQ(gw.component<UpdateButton>(kUpgrade).counter, 1);
    EXPECT_DOUBLE_EQ(balance(), 50.0);
}

TEST_F(InputTest, ASpentUnlockButtonIsNotPaidTwice) {
    fixtures::ButtonSetup setup;
    setup.startingCoin = 100;
    load(setup);
    // Its event leaves the button standing, so a second tap reaches the same place.
    gw.component<UnlockButton>(kUnlock)._event.listeners.clear();
    const glm::vec2 at = screenPointOf(kUnlock);
    tap(at);
    tap(at);
    EXPECT_DOUBLE_EQ(balance(), 60.0);
}

TEST_F(InputTest, AButtonThatAppearedUnderThePointerIgnoresTheNextTapThereForAMoment) {
    gw.prefs().SetInt("Assembly1DoughUnlocked", 1);
    gw.prefs().SetInt("Assembly1Dough", 3);
    fixtures::ButtonSetup setup;
    setup.startingCoin = 1000;
    load(setup);
    UpdateButton& upgrade = gw.component<UpdateButton>(kUpgrade);
    const glm::vec2 at = screenPointOf(kUpgrade);
    upgrade.gameObject().SetActive(false);
    // The tap that makes the button appear where the finger is.
    tap(at);
    upgrade.gameObject().SetActive(true);
    idle(5);  // 0.1 s on, the same spot again: not a press of the new button
    tap(at);
    EXPECT_EQ(upgrade.counter, 0);
    // Elsewhere, or once the moment has passed, it is pressed as any button.
    idle(15);
    tap(at);
    EXPECT_EQ(upgrade.counter, 1);
}

TEST_F(InputTest, APressOnAScreenPanelDoesNotReachTheWorld) {
    load();
    const glm::vec2 at = screenPointOf(kUnlock);
    gw.load(R"({"objects":[{"name":"Panel","position":[270,480,0],
        "components":[{"type":"Image","size":[540,960]}]}]})");
    tap(at);
    EXPECT_FALSE(on("Line1/Dough"));
    EXPECT_DOUBLE_EQ(balance(), 100.0);
    gw.object("Panel").SetActive(false);
    tap(at);
    EXPECT_TRUE(on("Line1/Dough"));
}

}  // namespace
