// The two first-run hands over the stored progress of line 1's dough machine.
#include "game/economy/OnBoarding.h"

#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The hands start in the opposite state to the one a fresh install expects: Unlock inactive,
// Upgrade active. That case therefore passes only if the component switches both itself.
constexpr const char* kScene = R"({"objects":[
  {"name":"Managers","components":[{"type":"SaveData"}]},
  {"name":"Hints","components":[{"type":"OnBoarding",
    "onBoardHands":["Hints/Unlock","Hints/Upgrade"]}],
   "children":[{"name":"Unlock","active":false},{"name":"Upgrade"}]}
]})";

// One set of stored keys and the active flag expected of each hand after one frame. A key left out
// of the map stays unset in the store, which is not the same as storing a value for it.
struct Case {
    const char* what;
    std::map<std::string, int> keys;
    bool unlockHand;
    bool upgradeHand;
};

class OnBoardingTest : public ::testing::TestWithParam<Case> {};

TEST_P(OnBoardingTest, HandsFollowTheStoredKeys) {
    const Case& c = GetParam();
    testsupport::GameWorld gw;
    gw.load(kScene);
    // The keys go in after the scene is loaded but before the first frame, so the hands must
    // follow what that frame finds in the store.
    for (const auto& [key, value] : c.keys) gw.prefs().SetInt(key, value);
    gw.steps(1);
    EXPECT_EQ(gw.object("Hints/Unlock").activeSelf(), c.unlockHand);
    EXPECT_EQ(gw.object("Hints/Upgrade").activeSelf(), c.upgradeHand);
}

INSTANTIATE_TEST_SUITE_P(
    StoredProgress, OnBoardingTest,
    ::testing::Values(
        Case{"fresh install", {}, true, false},
        Case{"dough started", {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 3}}, false, true},
        Case{"first dough upgrade",
             {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 2}},
             false,
             false},
        Case{"line speed bought first",
             {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 4}, {"Assembly1Speed", 1}},
             false,
             false},
        Case{"speed level with skip 3 again",
             {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 3}, {"Assembly1Speed", 1}},
             false,
             false},
        Case{"line 2 opened before any upgrade",
             {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 3}, {"Assembly2Unlocked", 1}},
             false,
             false},
        Case{"skip stored but never started", {{"Assembly1Dough", 3}}, true, true},
        Case{"another line's dough",
             {{"Assembly2DoughUnlocked", 1}, {"Assembly2Dough", 3}},
             true,
             false}),
    [](const ::testing::TestParamInfo<Case>& i) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite, so "another line's dough" becomes "another_line_s_dough".
        std::string n = i.param.what;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(OnBoarding, ReadsTheStoreEveryFrame) {
    testsupport::GameWorld gw;
    gw.load(kScene);
    gw.steps(1);
    EXPECT_TRUE(gw.object("Hints/Unlock").activeSelf());
    // The scene is not reloaded here, so the hands can swap only if the keys are read again after
    // the first frame.
    gw.prefs().SetInt("Assembly1DoughUnlocked", 1);
    gw.prefs().SetInt("Assembly1Dough", 3);
    gw.steps(1);
    EXPECT_FALSE(gw.object("Hints/Unlock").activeSelf());
    EXPECT_TRUE(gw.object("Hints/Upgrade").activeSelf());
}

}  // namespace
