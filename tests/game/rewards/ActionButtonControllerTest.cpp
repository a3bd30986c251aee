/*
 * Runs one reward button through its whole cycle: a press asks for a video, the finished video
 * doubles a multiplier and starts a countdown, and the end of the countdown makes the button ready
 * again. The fixture builds the scene, presses through the real button component and reads results
 * from the shared speed object, the counter labels and the recorded reward events. A scene must be
 * loaded before any helper is used. Other tests cover presses at the wrong moment, a missing video
 * or missing services, and hiding the button midway.
 */
#include "game/rewards/ActionButtonController.h"

#include <gtest/gtest.h>

#include "fixtures/RewardsFixture.h"

namespace {

// Builds the button with its two counter labels. The paths inside start with Actions/, so the
// object has to sit under a root of that name. ActionStart shows the counter and hides the hint,
// and ActionEnd does the reverse; the counter starts hidden to match the idle state.
std::string buttonObject(const std::string& name, const std::string& type, int duration) {
    const std::string p = "Actions/" + name;
    return R"({"name":")" + name + R"(","components":[{"type":"Button"},
        {"type":"ActionButtonController","actionType":")" +
           type + R"(","actionDuration":)" + std::to_string(duration) + R"(,
         "counterTxt":")" +
           p + R"(/Counter/A","counterTxt_Text":")" + p + R"(/Counter/B",
         "button":")" +
           p + R"(","adNotAvailable":"Notice",
         "ActionStart":[
           {"target":")" +
           p + R"(/Counter","component":"GameObject","method":"SetActive","argument":true},
           {"target":")" +
           p + R"(/Hint","component":"GameObject","method":"SetActive","argument":false}],
         "ActionEnd":[
           {"target":")" +
           p + R"(/Counter","component":"GameObject","method":"SetActive","argument":false},
           {"target":")" +
           p + R"(/Hint","component":"GameObject","method":"SetActive","argument":true}]}],
       "children":[{"name":"Hint"},{"name":"Counter","active":false,"children":[
         {"name":"A","components":[{"type":"Label"}]},
         {"name":"B","components":[{"type":"Label"}]}]}]})";
}

class ActionButtonControllerTest : public fixtures::RewardsTest {
  protected:
    // Sets both pointers below, so it must come first in a test. Loading again after the old scene
    // is destroyed points them at the new button.
    void load(const std::string& type, int duration) {
        loadRewards(R"({"name":"Actions","children":[)" + buttonObject("B", type, duration) + "]}");
        action = &gw.component<ActionButtonController>("Actions/B");
        speed = CoinGenerationSpeed::Instance.get();
    }
    // Picks the multiplier this button's type drives, so the same checks work for both types.
    float multiplier() const {
        return action->Type == ActionType::IncreaseSpeed ? speed->doubleSpeed : speed->doubleReward;
    }
    std::string counter() { return gw.component<eng::Label>("Actions/B/Counter/A").text; }
    bool counterShown() { return gw.object("Actions/B/Counter").activeSelf(); }
    // Goes through the button component, which returns false when it is not interactable. Calling
    // OnClick on the action bypasses that check.
    bool press() { return gw.component<eng::Button>("Actions/B").Press(); }
    // Presses, then runs until the video has closed and the countdown has begun.
    void pressAndWatch() {
        ASSERT_TRUE(press());
        // Both conditions are needed: the button becomes unavailable and the multiplier reaches 2
        // before the countdown counts as begun. The limit of 30 is compared with the world's own
        // clock, not with the time since the press.
        while (action->GetIsButtonAvailable() || multiplier() != 2.0f) {
            steps(1);
            ASSERT_LT(gw.world().time().time, 30.0) << "the video never ended";
        }
    }

    ActionButtonController* action = nullptr;
    CoinGenerationSpeed* speed = nullptr;
};

// The counter shows 30 less the whole seconds passed: 2 at 28.9 s and 1 at 29.05 s. The multiplier
// ends when the counter reaches 1, a second before 00:00, and the button is ready one second after
// 00:00, at 31 s.
TEST_F(ActionButtonControllerTest, ThirtySecondsCountedDownInRealTime) {
    load("Reward2x", 30);
    pressAndWatch();
    // The time scale does not pace the countdown.
    gw.world().time().timeScale = 0.5;
    const double t0 = gw.world().time().unscaledTime;
    // Runs to a moment measured from the start of the countdown, so the waits do not add up. The
    // tiny margin keeps rounding from costing an extra step.
    auto after = [&](double s) {
        while (gw.world().time().unscaledTime < t0 + s - 1e-9) steps(1);
    };
    EXPECT_EQ(counter(), "00:30");
    EXPECT_EQ(gw.component<eng::Label>("Actions/B/Counter/B").text, "00:30");
    EXPECT_TRUE(counterShown());
    EXPECT_FALSE(gw.object("Actions/B/Hint").activeSelf());
    EXPECT_FALSE(gw.component<eng::Button>("Actions/B").interactable);
    after(28.9);
    EXPECT_EQ(counter(), "00:02");
    EXPECT_EQ(multiplier(), 2.0f);
    after(29.05);
    EXPECT_EQ(counter(), "00:01");
    EXPECT_EQ(multiplier(), 1.0f);
    EXPECT_FALSE(action->GetIsButtonAvailable());
    after(30.05);
    EXPECT_EQ(counter(), "00:00");
    EXPECT_FALSE(action->GetIsButtonAvailable());
    after(31.05);
    EXPECT_TRUE(action->GetIsButtonAvailable());
    EXPECT_TRUE(gw.component<eng::Button>("Actions/B").interactable);
    EXPECT_FALSE(counterShown());  // ActionEnd
    EXPECT_TRUE(gw.object("Actions/B/Hint").activeSelf());
    EXPECT_EQ(speed->doubleSpeed, 1.0f);
}

TEST_F(ActionButtonControllerTest, NinetySecondsShowMinutes) {
    load("IncreaseSpeed", 90);
    pressAndWatch();
    EXPECT_EQ(counter(), "01:30");
    EXPECT_EQ(speed->doubleSpeed, 2.0f);
    EXPECT_EQ(speed->doubleReward, 1.0f);
}

// The countdown already starts at 1, so the multiplier is not ended early as in a longer run. It
// holds until the button is ready, at duration + 1 = 2 s.
TEST_F(ActionButtonControllerTest, OneSecondKeepsTheMultiplierUntilReady) {
    load("Reward2x", 1);
    pressAndWatch();
    EXPECT_EQ(counter(), "00:01");
    const double t0 = gw.world().time().unscaledTime;
    while (!action->GetIsButtonAvailable()) {
        EXPECT_EQ(multiplier(), 2.0f) << gw.world().time().unscaledTime - t0;
        steps(1);
    }
    EXPECT_NEAR(gw.world().time().unscaledTime - t0, 2.0, 0.03);
    EXPECT_EQ(multiplier(), 1.0f);
}

TEST_F(ActionButtonControllerTest, EachButtonAsksForItsPlacement) {
    for (const auto& [type, placement] :
         {std::pair{"Reward2x", "DoubleCoin"}, std::pair{"IncreaseSpeed", "IncreaseSpeed"}}) {
        SCOPED_TRACE(type);
        load(type, 5);
        ASSERT_TRUE(press());
        EXPECT_EQ(sdks().ads.lastPlacement(), placement);
        watchVideo();
        EXPECT_EQ(rewardEvents("ActionButton").back(), std::string("reward_received ") + placement);
        // The old button must be gone before the next round loads another under the same path.
        gw.world().Destroy(gw.object("Actions"));
        steps(1);
    }
}

TEST_F(ActionButtonControllerTest, PressesWhileAskingOrRunningDoNothing) {
    load("Reward2x", 10);
    ASSERT_TRUE(press());
    const int shows = sdks().ads.showRequests();
    // Calls the action directly, so the refusal has to come from the action itself and not from
    // the button component.
    action->OnClick();  // a booster presses while the video runs
    EXPECT_EQ(sdks().ads.showRequests(), shows);
    watchVideo();
    ASSERT_FALSE(action->GetIsButtonAvailable());
    action->OnClick();
    EXPECT_FALSE(press());  // not interactable
    EXPECT_EQ(sdks().ads.showRequests(), shows);
    EXPECT_EQ(rewardEvents("ActionButton"),
              (std::vector<std::string>{"request DoubleCoin", "reward_received DoubleCoin"}));
}

// With ads off the failure is reported within the press itself: nothing is stepped before the
// checks.
TEST_F(ActionButtonControllerTest, NoVideoShowsTheNoticeAndTheButtonIsReadyAtOnce) {
    load("IncreaseSpeed", 10);
    sdks().ads.SetMode(sdk::AdsMode::Off);
    ASSERT_TRUE(press());
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(action->GetIsButtonAvailable());
    EXPECT_TRUE(gw.component<eng::Button>("Actions/B").interactable);
    EXPECT_EQ(speed->doubleSpeed, 1.0f);
    EXPECT_FALSE(counterShown());
    EXPECT_EQ(rewardEvents("ActionButton"),
              (std::vector<std::string>{"request IncreaseSpeed", "failed_show IncreaseSpeed"}));
}

// The notice rises from 600 to 650 in the first half second and is hidden again by 1.55 s. Its
// position is then back at 600, ready for the next showing.
TEST_F(ActionButtonControllerTest, TheNoticeRisesStaysFadesAndHides) {
    load("Reward2x", 10);
    eng::GameObject& notice = gw.object("Notice");
    const eng::Label& text = gw.component<eng::Label>("Notice");
    notice.SetActive(true);
    run(0.5);
    EXPECT_NEAR(notice.transform().position().y, 650.0f, 0.5f);
    EXPECT_NEAR(text.color.a, 1.0f, 0.01f);
    EXPECT_NEAR(text.screen.y, 650.0f / 960.0f, 3e-3f);  // the screen label follows
    // Had this restarted the notice, it would still be visible at the last check, just 1.05 s
    // later.
    notice.SetActive(true);                              // again while it shows: no restart
    run(0.5);
    EXPECT_NEAR(text.color.a, 1.0f, 0.01f);
    run(0.55);
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_NEAR(text.color.a, 0.0f, 0.01f);
    EXPECT_EQ(notice.transform().position().y, 600.0f);
}

}  // namespace

namespace {

TEST_F(ActionButtonControllerTest, WithoutTheServicesThereIsNoVideo) {
    load("Reward2x", 10);
    // The count is taken before the services go, so an error logged by their removal or by the
    // press would show.
    const auto errors = eng::Log::errorCount();
    gw.world().Destroy(gw.object("Services"));  // a game scene started without them
    steps(1);
    ASSERT_TRUE(press());
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(action->GetIsButtonAvailable());
    EXPECT_EQ(eng::Log::errorCount(), errors);
}

}  // namespace

namespace {

TEST_F(ActionButtonControllerTest, HiddenWhileRunningTheEffectEnds) {
    load("Reward2x", 30);
    pressAndWatch();
    // Hides the parent, not the button. The multiplier and the button's state must reset at once,
    // with no step in between, while the counter is put away when the button is shown again.
    gw.object("Actions").SetActive(false);
    EXPECT_EQ(multiplier(), 1.0f);
    EXPECT_TRUE(action->GetIsButtonAvailable());
    gw.object("Actions").SetActive(true);
    EXPECT_FALSE(counterShown());  // ActionEnd, once shown again
    run(1.0);                      // the next video loads
    pressAndWatch();
    EXPECT_EQ(counter(), "00:30");
}

}  // namespace
