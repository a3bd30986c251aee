// The signs on the lines not yet open, in the game scene: each shows its line's price until the
// line's unlock badge is offered.
#include "game/economy/LineSign.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/GameWorld.h"

namespace {

TEST(LineSignTest, ALockedLineShowsItsPriceUntilItsUnlockIsOffered) {
    for (const bool lineOneComplete : {false, true}) {
        SCOPED_TRACE(lineOneComplete ? "line 1 complete" : "new factory");
        testsupport::GameWorld gw;
        if (lineOneComplete) {
            for (const char* k :
                 {"Dough", "Rolling", "Press", "Sauce", "Topping", "Bake", "PizzaTable"}) {
                gw.prefs().SetInt(std::string("Assembly1") + k, 3);
                gw.prefs().SetInt(std::string("Assembly1") + k + "Unlocked", 1);
            }
        }
        gw.load(testsupport::GameSceneText());
        gw.steps(2);
        const auto shown = [&](int n) {
            return gw.object("Factory/LineSigns/Line" + std::to_string(n) + "/Text")
                .activeInHierarchy();
        };
        EXPECT_EQ(shown(2), !lineOneComplete);  // the badge stands there once offered
        EXPECT_EQ(gw.object("Factory/LineUnlocks/Assembly2").activeInHierarchy(), lineOneComplete);
        EXPECT_TRUE(shown(3));
        EXPECT_TRUE(shown(4));
        EXPECT_EQ(gw.component<eng::Label>("Factory/LineSigns/Line2/Text").text, "Line 2: $30K");
        EXPECT_EQ(gw.component<eng::Label>("Factory/LineSigns/Line3/Text").text, "Line 3: $19M");
    }
}

}  // namespace
