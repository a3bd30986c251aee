// Roller, oven and boxing triggers, and the roller's saved speed and endless spin.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "fixtures/StationFixture.h"
#include "game/production/RollerMachine.h"

namespace {

using fixtures::Lay;
using testsupport::GameWorld;
using S = PizzaState;

// Builds one trigger station as JSON. Only the roller and the oven get an assembly field; the
// fragment brings its own leading comma, so leaving it out keeps the JSON valid.
std::string TriggerStation(const std::string& type) {
    const std::string assembly =
        type == "RollerMachine" || type == "HeaterMachine" ? R"(,"assembly":"Assembly1")" : "";
    return R"({"name":"Station","components":[{"type":")" + type + "\"" + assembly +
           R"(},{"type":"BoxCollider","isTrigger":true,"size":[10,10,10]}]})";
}

// What one pass through a trigger must leave behind. A refused stage has equal before and after
// and earns no point; packing changes the stage but earns none either.
struct PassCase {
    const char* type;
    S before;
    S after;
    int points;
    int sound;  // -1: none
};

TEST(TriggerStations, GiveTheirStageToEveryPizzaPassingThrough) {
    // The roller and the oven sound also when the stage is refused.
    for (const PassCase c : {PassCase{"RollerMachine", S::Dough, S::Rolled, 1, 1},
                             PassCase{"RollerMachine", S::Raw, S::Raw, 0, 1},
                             PassCase{"HeaterMachine", S::Topping, S::Baked, 1, 5},
                             PassCase{"HeaterMachine", S::Raw, S::Raw, 0, 5},
                             PassCase{"PackingMachine", S::Raw, S::Packed, 0, -1},
                             PassCase{"PackingMachine", S::Baked, S::Packed, 0, -1},
                             PassCase{"ConvertToBox", S::PizzaTable, S::Packed, 0, -1}}) {
        GameWorld g;
        g.load(fixtures::StationScene(TriggerStation(c.type)));
        Pizza& p = Lay(g, 0, 20.0f, c.before, true);
        // A sound may start and end within the 80 steps, so the sources S0 to S8 are polled after
        // each step. The last one heard is kept, and -1 means silence.
        int heard = -1;
        for (int i = 0; i < 80; ++i) {
            g.steps(1);
            for (int k = 0; k < 9; ++k) {
                if (g.component<eng::AudioSource>("Sound/S" + std::to_string(k)).isPlaying()) {
                    heard = k;
                }
            }
        }
        EXPECT_EQ(heard, c.sound) << c.type << " " << int(c.before);
        // The pizza must have left the trigger behind. Otherwise an unchanged stage would prove
        // nothing, as the pizza might not have reached it.
        ASSERT_LT(p.transform().position().z, -10.0f);
        EXPECT_EQ(p.pizzaState, c.after) << c.type << " " << int(c.before);
        EXPECT_EQ(p.AddPoint, c.points) << c.type << " " << int(c.before);
        if (c.after == S::Packed) {
            EXPECT_TRUE(p.GetPizzaBox().activeSelf()) << c.type;
        }
    }
}

TEST(TriggerStations, ABoxedPizzaIsLeftAsItIs) {
    GameWorld g;
    g.load(fixtures::StationScene(TriggerStation("ConvertToBox")));
    // Laid as Packed without passing a box station, so its box is still hidden. If the trigger
    // handled it again, the box would appear.
    Pizza& p = Lay(g, 0, 20.0f, S::Packed, true);
    g.steps(80);
    EXPECT_EQ(p.pizzaState, S::Packed);
    EXPECT_FALSE(p.GetPizzaBox().activeSelf());  // not shown again
}

TEST(Roller, SavesThreeOnceAndIgnoresSpeedChanges) {
    GameWorld g;
    g.load(fixtures::StationScene(TriggerStation("RollerMachine")));
    g.steps(1);
    EXPECT_EQ(g.prefs().GetInt("Assembly1RollingUnlocked"), 1);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Rolling"), 3);
    auto& roller = g.component<RollerMachine>("Line1/Station");
    // The 5 tells three outcomes apart: no save would leave 5, an accepted change would store 7,
    // and the roller writes 3.
    g.prefs().SetInt("Assembly1Rolling", 5);
    roller.SkipPizzas(7);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Rolling"), 3);
    EXPECT_EQ(roller.getPizzaSkip(), 4);

    GameWorld h;
    h.prefs().SetInt("Assembly1Rolling", 6);
    h.load(fixtures::StationScene(TriggerStation("RollerMachine")));
    h.steps(1);
    EXPECT_EQ(h.prefs().GetInt("Assembly1Rolling"), 6);
}

TEST(Roller, KeepsTurningHalfARoundEveryQuarterSecond) {
    GameWorld g;
    g.load(fixtures::StationScene(TriggerStation("RollerMachine")));
    const eng::Transform& t = g.object("Line1/Station").transform();
    // The angle comes back between -180 and 180 degrees, so the checks use its absolute value and
    // do not depend on the direction of the spin.
    auto angleAboutZ = [&] { return glm::degrees(glm::eulerAngles(t.localRotation()).z); };
    g.steps(7);  // 0.14 s: part way through the first half turn
    const float early = std::abs(angleAboutZ());
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(early, 175.0f);
    g.steps(6);  // 0.26 s: half a turn done, the next under way
    EXPECT_GT(std::abs(angleAboutZ()), 150.0f);
    g.steps(50 * 10);  // ten seconds on it still turns
    const glm::quat a = t.localRotation();
    g.steps(3);
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // and 1 means the same rotation. Below 0.999 the roller has turned more than about 5 degrees
    // in these three steps.
    EXPECT_LT(std::abs(glm::dot(a, t.localRotation())), 0.999f);
}

}  // namespace
