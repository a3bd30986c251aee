// The bob: 10 units up from where it was made and back, a second each way, after a quarter.
#include "game/economy/UpgradeEffect.h"

#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(UpgradeEffect, BobsBetweenItsStartAndTenAbove) {
    testsupport::GameWorld gw;
    gw.load(R"({"objects":[{"name":"Hand","position":[3,5,-2],
      "components":[{"type":"UpgradeEffect"}]}]})");
    auto& bob = gw.component<UpgradeEffect>("Hand");
    EXPECT_EQ(bob.startingPosition, glm::vec3(3, 5, -2));
    EXPECT_EQ(bob.EndingPosition, glm::vec3(3, 15, -2));
    auto y = [&] { return gw.object("Hand").transform().position().y; };
    gw.steps(12);  // 0.24 s: still waiting
    EXPECT_FLOAT_EQ(y(), 5.0f);
    float top = 0.0f, low = 100.0f;
    for (int i = 0; i < 250; ++i) {  // 5 s: up, down, up, down, up
        gw.steps(1);
        top = std::max(top, y());
        low = std::min(low, y());
        EXPECT_NEAR(gw.object("Hand").transform().position().x, 3.0f, 1e-5f);
    }
    EXPECT_NEAR(top, 15.0f, 0.01f);
    // The way down ends at full speed (the default ease, played back): frames pass the bottom.
    EXPECT_NEAR(low, 5.0f, 0.3f);
    EXPECT_GE(low, 5.0f);
    // 0.25 s wait then a second up: at 1.25 s it is at the top, at 2.25 s back down.
    testsupport::GameWorld again;
    again.load(R"({"objects":[{"name":"Hand","position":[0,5,0],
      "components":[{"type":"UpgradeEffect"}]}]})");
    again.steps(62);
    EXPECT_NEAR(again.object("Hand").transform().position().y, 15.0f, 0.05f);
    again.steps(50);
    EXPECT_NEAR(again.object("Hand").transform().position().y, 5.0f, 0.3f);
}

TEST(UpgradeEffect, HiddenAndShownAgainItBobsFromItsStartOnce) {
    testsupport::GameWorld gw;
    gw.load(R"({"objects":[{"name":"Hand","position":[0,5,0],
      "components":[{"type":"UpgradeEffect"}]}]})");
    gw.steps(40);
    gw.object("Hand").SetActive(false);
    EXPECT_FLOAT_EQ(gw.object("Hand").transform().position().y, 5.0f);
    gw.object("Hand").SetActive(true);
    float top = 0.0f;
    for (int i = 0; i < 200; ++i) {
        gw.steps(1);
        top = std::max(top, gw.object("Hand").transform().position().y);
    }
    EXPECT_NEAR(top, 15.0f, 0.01f) << "one bob, not two stacked";
}

}  // namespace
