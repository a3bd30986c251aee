/*
 * Plays the coin burst frame by frame and checks when its callback and its shine come. AnimateCash
 * shows the coins at the starting point, scatters them and lets them fly off; when the last one
 * lands the callback runs and the shine pulses once. The scene is built as text with a chosen
 * number of coins, and CallCounter supplies callbacks that can be counted. A frame lasts 0.02 s,
 * which turns the step counts into times.
 */
#include "game/economy/CoinAnimation.h"

#include <gtest/gtest.h>

#include "support/GameWorld.h"

namespace {

// Counts the calls of the callback it hands out.
class CallCounter : public eng::Component {
  public:
    int calls = 0;
    // The callback is bound to this component, so with one counter per burst a test can tell whose
    // callback ran.
    eng::Callback callback() {
        return eng::Callback::make(this, [](CallCounter& c) { ++c.calls; });
    }
};

// Builds the list of paths and the child objects side by side, so each path has its coin. With 0
// coins both stay empty and the scene still has valid, empty arrays.
std::string burstScene(int coins) {
    std::string list, children;
    for (int i = 0; i < coins; ++i) {
        const std::string name = "Coin" + std::to_string(i);
        const std::string comma = i ? "," : "";
        list += comma + "\"Burst/Start/" + name + "\"";
        children +=
            comma + R"({"name":")" + name + R"(","active":false,"components":[{"type":"Image"}]})";
    }
    return R"({"objects":[
      {"name":"Balance","position":[270,864,0],"components":[{"type":"Label","screen":[0.5,0.9]}]},
      {"name":"Burst","components":[{"type":"CoinAnimation","totalCoinsText":"Balance",
         "coinsObject":[)" +
           list + R"(],"shineTransform":"Burst/Shine","coinsStartingPoint":"Burst/Start"}],
       "children":[
         {"name":"Shine","active":false,"position":[270,864,0],"components":[{"type":"Image"}]},
         {"name":"Start","position":[270,480,0],"children":[)" +
           children + "]}]}]}";
}

class CoinAnimationTest : public ::testing::Test {
  protected:
    // Has to come first in each test: the pointers below are null until the scene is loaded.
    void load(int coins) {
        gw.load(burstScene(coins));
        burst = &gw.component<CoinAnimation>("Burst");
        shine = &gw.object("Burst/Shine");
        counter = &gw.world().CreateObject("Caller").AddComponent<CallCounter>();
    }
    int activeCoins() {
        int n = 0;
        for (const auto& c : burst->coinsObject) n += c->activeSelf() ? 1 : 0;
        return n;
    }

    testsupport::GameWorld gw;
    CoinAnimation* burst = nullptr;
    eng::GameObject* shine = nullptr;
    CallCounter* counter = nullptr;
};

TEST_F(CoinAnimationTest, TheCallbackRunsOnceWhenTheTenthCoinLandsThenTheShinePulses) {
    load(10);
    burst->AnimateCash(counter->callback());
    EXPECT_EQ(activeCoins(), 10);
    for (const auto& c : burst->coinsObject) {
        EXPECT_EQ(c->transform().position(), glm::vec3(270, 480, 0));
    }
    gw.steps(15);  // the scatter is ending: each coin near its point around the start
    for (const auto& c : burst->coinsObject) {
        const glm::vec3 p = c->transform().localPosition();
        // Local positions count from the starting point. The bounds are strict, so -150 passes
        // while 150 does not.
        EXPECT_TRUE(p.x > -151 && p.x < 150 && p.y > -151 && p.y < 150) << p.x << " " << p.y;
    }

    int landedAt = -1;
    float biggestShine = 0.0f;
    for (int step = 16; step <= 120; ++step) {
        // Taken before the frame runs: when the callback comes, exactly one coin was still flying,
        // so it cannot have come early.
        const int flying = activeCoins();
        gw.steps(1);  // now `step` steps have run
        if (counter->calls == 1 && landedAt < 0) {
            landedAt = step;
            EXPECT_EQ(flying, 1);
            EXPECT_EQ(activeCoins(), 0);
            EXPECT_TRUE(shine->activeSelf());
        }
        if (counter->calls == 0) {
            EXPECT_GT(activeCoins(), 0);
        }
        // The scale is back at 1 by the end, so the peak of the pulse has to be caught along the
        // way.
        biggestShine = std::max(biggestShine, shine->transform().localScale().x);
    }
    EXPECT_EQ(counter->calls, 1);
    // 0.3 s of scatter plus the longest of 0.15-0.65 s flights, to within a frame or two.
    EXPECT_GE(landedAt * 0.02f, 0.44f);
    // The slowest flight ends at 0.3 + 0.65 = 0.95 s and the quickest at 0.3 + 0.15 = 0.45 s; both
    // bounds leave a little room around that.
    EXPECT_LE(landedAt * 0.02f, 1.0f);
    EXPECT_GT(biggestShine, 1.1f);
    EXPECT_FALSE(shine->activeSelf());
    EXPECT_NEAR(shine->transform().localScale().x, 1.0f, 1e-5f);
    for (const auto& c : burst->coinsObject) {
        EXPECT_FALSE(c->activeSelf());
        // Hidden and back at the starting point, the coins are ready for another burst.
        EXPECT_EQ(c->transform().localPosition(), glm::vec3(0.0f));
    }
}

TEST_F(CoinAnimationTest, WithoutACallbackTheCoinsStillFlyAndTheShinePulses) {
    load(10);
    burst->AnimateCash();
    bool shone = false;
    for (int i = 0; i < 100; ++i) {
        gw.steps(1);
        shone = shone || shine->activeSelf();
    }
    EXPECT_TRUE(shone);
    EXPECT_FALSE(shine->activeSelf());
    EXPECT_EQ(activeCoins(), 0);
}

TEST_F(CoinAnimationTest, WithNoCoinsTheCallbackNeverRuns) {
    load(0);
    // The callback hangs on the last coin landing. With no coins nothing lands, so a caller must
    // not count on being called.
    burst->AnimateCash(counter->callback());
    gw.steps(100);
    EXPECT_EQ(counter->calls, 0);
    EXPECT_FALSE(shine->activeSelf());
}

TEST_F(CoinAnimationTest, ABurstStartedDuringAnotherKeepsBothCallbacks) {
    load(10);
    auto& second = gw.world().CreateObject("Caller2").AddComponent<CallCounter>();
    burst->AnimateCash(counter->callback());
    // 20 frames are 0.4 s: the scatter is over, but the earliest landing at 0.45 s is still to
    // come, so the second burst takes over coins in flight.
    gw.steps(20);
    burst->AnimateCash(second.callback());
    gw.steps(150);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(activeCoins(), 0);
}

}  // namespace
