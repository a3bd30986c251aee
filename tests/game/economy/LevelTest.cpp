// The level counter's wrap and the two handlers that go back to the start scene.
#include "game/economy/Level.h"

#include "game/economy/LevelManager.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three levels, a tap control that starts hidden, and a loading timer slowed to half speed.
constexpr const char* kScene = R"({"objects":[
  {"name":"Levels","children":[{"name":"L1"},{"name":"L2"},{"name":"L3"}]},
  {"name":"Level","components":[{"type":"Level","_levels":["Levels/L1","Levels/L2","Levels/L3"],
    "tapScreen_button":"Tap","loading_speed_decelerater":0.5}]},
  {"name":"Tap","active":false},
  {"name":"Manager","components":[{"type":"LevelManager"}]}
]})";

// The wrap tests for equality with the number of levels. With three levels a stored 3 becomes 0,
// while 4 is already past it and stays 4.
TEST(Level, TheCounterWrapsToZeroOnlyAtTheNumberOfLevels) {
    struct Case {
        int stored;
        int after;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0 + 2}, Case{3, 0}, Case{4, 4}}) {
        testsupport::GameWorld gw;
        gw.prefs().SetInt("Levels", c.stored);
        gw.load(kScene);
        EXPECT_EQ(gw.prefs().GetInt("Levels", -1), c.after) << c.stored;
    }
}

TEST(Level, TheTapControlShowsOnceTheTimerHasRun) {
    testsupport::GameWorld gw;
    gw.load(kScene);
    // 99 frames of 0.02 s at half speed bring the timer to about 0.99, and two more take it to
    // 1.01.
    gw.steps(99);  // 1.98 s at half speed
    EXPECT_FALSE(gw.object("Tap").activeSelf());
    gw.steps(2);
    EXPECT_TRUE(gw.object("Tap").activeSelf());
}

TEST(LevelManager, BothHandlersLoadTheStartScene) {
    testsupport::GameWorld gw;
    std::vector<int> loaded;
    // The loader notes the index and loads the same scene again, so that a manager exists for the
    // second press.
    gw.world().setSceneLoader([&](eng::World&, int index) {
        loaded.push_back(index);
        gw.load(kScene);
    });
    gw.prefs().SetInt("Levels", 1);
    gw.load(kScene);
    gw.component<LevelManager>("Manager").press_To_Next_Level();
    EXPECT_EQ(gw.prefs().GetInt("Levels", 0), 2);
    EXPECT_TRUE(loaded.empty()) << "the scene changes at the end of the frame";
    gw.steps(1);
    // The manager is looked up again because the scene was reloaded in between. Restarting leaves
    // the stored level at 2.
    gw.component<LevelManager>("Manager").press_To_Restart_Level();
    EXPECT_EQ(gw.prefs().GetInt("Levels", 0), 2);
    gw.steps(1);
    EXPECT_EQ(loaded, (std::vector<int>{0, 0}));
}

}  // namespace
