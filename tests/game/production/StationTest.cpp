// Targeting stations on a hand-laid belt: first pick, next pick, serving, watchdog, speed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Label.h"
#include "fixtures/StationFixture.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/production/DougnMachine.h"
#include "game/production/PressMachine.h"
#include "game/production/SauseMachine.h"
#include "game/production/TableMachine.h"
#include "game/production/ToppingMachine.h"
#include "game/production/UpdateAssembly.h"
#include "game/production/UpdateMachine.h"

namespace {

using fixtures::Lay;
using testsupport::GameWorld;

// Service point z for these scenes. Pizzas travel towards lower z, so a positive z is still on its
// way and a negative one has passed.
constexpr float kEnd = 0.0f;

struct Laid {
    float z;
    PizzaState state;
};

// One belt and the pizza a station must choose from it. The name ends up in the test's name, so it
// must be unique and hold no spaces or punctuation.
struct FirstPickCase {
    const char* name;
    const char* type;
    std::vector<Laid> belt;  // release order, oldest first
    int expected;            // index into the belt
};

class FirstPick : public ::testing::TestWithParam<FirstPickCase> {};

// A single step makes the pick. Pizzas are compared by address, so two with the same z and stage
// are still told apart.
TEST_P(FirstPick, ChoosesByWindowStageAndTie) {
    const FirstPickCase& c = GetParam();
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station(c.type, kEnd)));
    std::vector<Pizza*> laid;
    for (std::size_t i = 0; i < c.belt.size(); ++i) {
        // The loop index is also the release number, so the oldest pizza is the one at index 0.
        laid.push_back(&Lay(g, static_cast<int>(i), c.belt[i].z, c.belt[i].state));
    }
    g.steps(1);
    // The machine type differs by case, so the station is fetched by its interface and cast across
    // to the shared base; a null means it is no targeting station.
    auto* station =
        dynamic_cast<TargetingStation*>(g.object("Line1/Station").GetComponent<IInteractable>());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->pizzaTarget.tryGet(), laid.at(static_cast<std::size_t>(c.expected)));
}

using S = PizzaState;
// Where a belt opens with a pizza at -50 and another is expected, falling back to the oldest would
// give index 0 and fail. For the sauce, 50 lies within its window of 100 and 150 does not, so
// index 1 wins although 150 is further up. Two pizzas at 60 tie: the press keeps index 1, the
// table takes index 2.
INSTANTIATE_TEST_SUITE_P(
    Stations, FirstPick,
    ::testing::Values(
        FirstPickCase{"DoughTakesTheFurthestUpNotYetPassed",
                      "DougnMachine",
                      {{-50, S::Raw}, {40, S::Raw}, {80, S::Raw}, {-5, S::Raw}},
                      2},
        FirstPickCase{"DoughFallsBackToTheOldest", "DougnMachine", {{30, S::Raw}, {-5, S::Raw}}, 0},
        FirstPickCase{"PressWithoutARolledPizzaTakesTheOldest",
                      "PressMachine",
                      {{-50, S::Dough}, {40, S::Dough}, {80, S::Pressed}},
                      0},
        FirstPickCase{"PressIgnoresRolledBeyondItsWindow",
                      "PressMachine",
                      {{-50, S::Raw}, {40, S::Rolled}, {250, S::Rolled}},
                      1},
        FirstPickCase{"PressKeepsTheEarlierOfATie",
                      "PressMachine",
                      {{-50, S::Raw}, {60, S::Rolled}, {60, S::Rolled}},
                      1},
        FirstPickCase{"TableTakesTheLaterOfATie",
                      "TableMachine",
                      {{-50, S::Raw}, {60, S::Baked}, {60, S::Baked}},
                      2},
        FirstPickCase{"SauceWindowIsAHundred",
                      "SauseMachine",
                      {{-50, S::Raw}, {50, S::Pressed}, {150, S::Pressed}},
                      1},
        FirstPickCase{"ToppingAsksForPressedNotSauced",
                      "ToppingMachine",
                      {{-50, S::Raw}, {20, S::Pressed}, {50, S::Sauced}},
                      1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test gets its own world with one dough station. Nothing has been stepped yet when a test
// body starts, so it can still lay pizzas before the first pick.
class DoughStation : public ::testing::Test {
  protected:
    void SetUp() override {
        g.load(fixtures::StationScene(fixtures::Station("DougnMachine", kEnd)));
    }
    DougnMachine& dough() { return g.component<DougnMachine>("Line1/Station"); }
    GameWorld g;
};

// With nothing saved beforehand, the first step writes the unlocked flag and the skip of 3, and
// adds the station's object to the machines list.
TEST_F(DoughStation, StartSavesItsKeysAndRegisters) {
    g.steps(1);
    EXPECT_EQ(g.prefs().GetInt("Assembly1DoughUnlocked"), 1);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Dough"), 3);
    const auto& machines = CoinGenerationSpeed::Instance->machines;
    ASSERT_EQ(machines.size(), 1u);
    EXPECT_EQ(machines[0].tryGet(), &g.object("Line1/Station"));
}

// The pizza lies at -1, already past the service point, so only the start-up wait can hold the
// serving back. It ends between step 12 (0.24 s) and step 16 (0.32 s).
TEST_F(DoughStation, ServesOnlyAfterItsRealTimeStartUpWait) {
    Pizza& p = Lay(g, 0, -1.0f);
    g.steps(12);  // 0.24 s
    EXPECT_EQ(p.pizzaState, PizzaState::Raw);
    g.steps(4);
    EXPECT_EQ(p.pizzaState, PizzaState::Dough);
    EXPECT_EQ(p.AddPoint, 1);
}

// After the first pick, targets go by release number with a skip of 3. Number 9 is served first,
// then 9 + 3 = 12 and 12 + 3 = 15, which are k = 2 and k = 5 of the second batch; that makes three
// served in all.
TEST_F(DoughStation, ServesEverySkipPizzasThPizzaAndLeavesTheOthersRaw) {
    std::vector<Pizza*> belt;
    for (int i = 0; i < 10; ++i) belt.push_back(&Lay(g, i, 5.0f + 10.0f * i, S::Raw, true));
    g.steps(60 * 12);
    const std::vector<PizzaState> expected{S::Raw, S::Raw, S::Raw, S::Raw, S::Raw,
                                           S::Raw, S::Raw, S::Raw, S::Raw, S::Dough};
    // The first pick is the furthest up (index 9); after it only later releases qualify.
    for (std::size_t i = 0; i < belt.size(); ++i) EXPECT_EQ(belt[i]->pizzaState, expected[i]) << i;
    for (int i = 10; i < 16; ++i) belt.push_back(&Lay(g, i, 5.0f, S::Raw, true));
    g.steps(1);
    for (int k = 0; k < 6; ++k) {
        // Spreads the second batch 10 apart with the earliest release nearest the service point,
        // so number 12 arrives before number 15.
        belt[static_cast<std::size_t>(10 + k)]->transform().setPosition({0, 0, 5.0f + 10.0f * k});
    }
    g.steps(60 * 12);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(belt[static_cast<std::size_t>(10 + k)]->pizzaState,
                  k == 2 || k == 5 ? S::Dough : S::Raw)
            << k;
    }
    EXPECT_EQ(dough().worked(), 3);
}

// Number 0 is served and the next target is number 3, which does not exist yet. Until it is laid
// the station holds on to number 0, and trying to serve it again must not raise the worked count.
TEST_F(DoughStation, KeepsReservingItsTargetUntilTheNextOneIsReleased) {
    Pizza& first = Lay(g, 0, 30.0f, S::Raw, true);
    g.steps(60 * 4);
    EXPECT_EQ(first.pizzaState, S::Dough);
    EXPECT_EQ(dough().pizzaTarget.tryGet(), &first);
    const int worked = static_cast<int>(dough().worked());
    g.steps(30);
    EXPECT_EQ(dough().pizzaTarget.tryGet(), &first);  // served again, refused as already Dough
    EXPECT_EQ(dough().worked(), worked);
    // Numbers 1, 2 and 3 share one z, so position cannot decide; number 3 is taken because 0 + 3 =
    // 3.
    Lay(g, 1, 30.0f);
    Lay(g, 2, 30.0f);
    Pizza& third = Lay(g, 3, 30.0f);
    g.steps(1);
    EXPECT_EQ(dough().pizzaTarget.tryGet(), &third);
}

// Checks that the arm's z is the straight-line blend of rest and end: at a progress of 0.25 it is
// a quarter of the way. Progress must lie strictly between 0 and 1, or the check would cover just
// an end position.
TEST_F(DoughStation, ArmFollowsTheTargetFromItsPickToTheServicePoint) {
    Lay(g, 0, 40.0f, S::Raw, true);
    g.steps(20);
    const DougnMachine& d = dough();
    const float progress = d.movemnetChcek;
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);
    const glm::vec3 rest = g.object("Line1/Station/Rest").transform().position();
    const glm::vec3 end = g.object("Line1/Station/End").transform().position();
    const glm::vec3 arm = g.object("Line1/Station/Arm").transform().position();
    EXPECT_NEAR(arm.z, rest.z + progress * (end.z - rest.z), 0.6f);
}

TEST_F(DoughStation, SpeedBelowOneIsIgnoredAndNotSaved) {
    g.steps(1);
    // The 7 differs from the station's 3, so a refused call that still saved would show up. It is
    // written after the first step, once the station has stored its own value.
    g.prefs().SetInt("Assembly1Dough", 7);
    dough().SkipPizzas(0);
    dough().SkipPizzas(-1);
    EXPECT_EQ(dough().skipPizzas, 3);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Dough"), 7);
    dough().SkipPizzas(2);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Dough"), 2);
}

// Uses a second world because the saved value must be in place before the scene loads, and the
// fixture has already loaded its own.
TEST_F(DoughStation, ASavedSpeedIsKeptAtStart) {
    GameWorld h;
    h.prefs().SetInt("Assembly1Dough", 2);
    h.load(fixtures::StationScene(fixtures::Station("DougnMachine", kEnd)));
    h.steps(1);
    EXPECT_EQ(h.prefs().GetInt("Assembly1Dough"), 2);
}

// The pizza at 500 is alone when the station picks. The one at 50 is far closer, yet 300 steps (6
// s) later the target is unchanged, whereas the sauce station below lets go of such a target.
TEST_F(DoughStation, WatchdogNeverRunsOnItsOwn) {
    Pizza& far = Lay(g, 0, 500.0f);
    g.steps(1);
    Lay(g, 1, 50.0f);
    g.steps(60 * 5);
    EXPECT_EQ(dough().pizzaTarget.tryGet(), &far);
}

// The first pizza has long passed, but it is the sole candidate and gets picked. It takes two
// checks to drop it, the first to note the target and the second to find it unchanged. With 0.02 s
// steps the target still holds at 3.02 s and has been replaced by 4.22 s.
TEST(SauceStation, WatchdogDropsAnUnchangedTargetAndPicksAfresh) {
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station("SauseMachine", kEnd)));
    Pizza& passed = Lay(g, 0, -500.0f);
    g.steps(1);
    auto& sauce = g.component<SauseMachine>("Line1/Station");
    ASSERT_EQ(sauce.pizzaTarget.tryGet(), &passed);
    Pizza& fresh = Lay(g, 1, 50.0f, S::Pressed);
    g.steps(50);  // first check at 1 s of 2: notes the target
    EXPECT_EQ(sauce.pizzaTarget.tryGet(), &passed);
    g.steps(100);
    EXPECT_EQ(sauce.pizzaTarget.tryGet(), &passed);
    g.steps(60);  // second check: unchanged, so dropped and re-picked by window and stage
    EXPECT_EQ(sauce.pizzaTarget.tryGet(), &fresh);
}

// The target pick looks for Pressed pizzas, but the open trigger does not: a Rolled pizza that
// enters it is sauced as well.
TEST(SauceStation, ItsOpenTriggerSaucesEveryPizzaThatEnters) {
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station("SauseMachine", kEnd)));
    auto& sauce = g.component<SauseMachine>("Line1/Station");
    Pizza& target = Lay(g, 0, 3.0f, S::Pressed);
    g.steps(10);
    ASSERT_EQ(sauce.pizzaTarget.tryGet(), &target);
    EXPECT_TRUE(g.object("Line1/Station").GetComponent<eng::Collider>()->enabled());
    EXPECT_TRUE(sauce.particleSelected->isPlaying());
    // A pizza that is not the target, entering while the trigger is open.
    Pizza& other = Lay(g, 1, 30.0f, S::Rolled, true);
    g.steps(60);
    EXPECT_EQ(other.pizzaState, S::Sauced);
    EXPECT_EQ(target.pizzaState, S::Sauced);
}

// The pizza is moved by hand to exact positions on either side of the two limits, -5 for the sauce
// and -10 for the topping. The topping also hides its spray object, while the sauce leaves it
// active.
TEST(SprayStations, StopSprayingOnceTheTargetHasPassed) {
    struct Case {
        const char* type;
        float doneBelow;
        bool sprayHidden;
    };
    for (const Case c :
         {Case{"SauseMachine", -5.0f, false}, Case{"ToppingMachine", -10.0f, true}}) {
        GameWorld g;
        g.load(fixtures::StationScene(fixtures::Station(c.type, kEnd, 1)));
        auto* station =
            dynamic_cast<SprayStation*>(g.object("Line1/Station").GetComponent<IInteractable>());
        Pizza& p = Lay(g, 0, 2.0f, S::Pressed);
        g.steps(10);
        ASSERT_TRUE(station->particleSelected->isPlaying()) << c.type;
        // Between end - 5 and end - 10 the sauce is done and the topping still waits.
        p.transform().setPosition({0, 0, -7.0f});
        g.steps(1);
        // At -7 this expects the sauce to have stopped, as -5 < -5 is false, and the topping to be
        // still spraying, as -10 < -5 is true.
        EXPECT_EQ(station->particleSelected->isPlaying(), c.doneBelow < -5.0f) << c.type;
        p.transform().setPosition({0, 0, -10.5f});
        g.steps(1);
        EXPECT_FALSE(station->particleSelected->isPlaying()) << c.type;
        EXPECT_FALSE(g.object("Line1/Station").GetComponent<eng::Collider>()->enabled());
        EXPECT_EQ(g.object("Line1/Station/Spray").activeSelf(), !c.sprayHidden) << c.type;
    }
}

// A faster machine has a smaller skip. UpdateMachineSpeed goes from 3 to 2 and returns true, then
// from 2 to 1 and returns false because 1 is the floor; a call at 1 changes and saves nothing.
TEST(MachineUpgrade, StepsTheStationDownToOneAndUpWithoutBound) {
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station("PressMachine", kEnd)));
    g.steps(1);
    auto& up = g.component<UpdateMachine>("Line1/Station");
    auto& press = g.component<PressMachine>("Line1/Station");
    EXPECT_TRUE(up.UpdateMachineSpeed());
    EXPECT_EQ(press.skipPizzas, 2);
    EXPECT_FALSE(up.UpdateMachineSpeed());
    EXPECT_EQ(press.skipPizzas, 1);
    g.prefs().SetInt("Assembly1Press", 9);  // shows whether a refused step saves
    EXPECT_FALSE(up.UpdateMachineSpeed());
    EXPECT_EQ(press.skipPizzas, 1);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Press"), 9);
    up.DecreaseMachineSpeed();
    EXPECT_EQ(press.skipPizzas, 2);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Press"), 2);
}

TEST(MachineUpgrade, SlowDownReachesAStationNotYetSwitchedOn) {
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station("TableMachine", kEnd)));
    // Switched off before the first step, so the station does not start and its unlocked key still
    // reads 0. The slow-down must change and save the skip all the same, from 3 to 4.
    g.object("Line1/Station").SetActive(false);
    g.steps(1);
    g.component<UpdateMachine>("Line1/Station").DecreaseMachineSpeed();
    EXPECT_EQ(g.component<TableMachine>("Line1/Station").skipPizzas, 4);
    EXPECT_EQ(g.prefs().GetInt("Assembly1PizzaTable"), 4);
    EXPECT_EQ(g.prefs().GetInt("Assembly1PizzaTableUnlocked"), 0);
}

}  // namespace

namespace {

// Here UpdateMachineSpeed raises the skip, the opposite of the method of that name on a single
// machine. The one station is listed twice, so one call takes it from 3 to 5.
TEST(LineUpgrade, SlowsEveryListedStationByOne) {
    GameWorld g;
    g.load(fixtures::StationScene(fixtures::Station("DougnMachine", kEnd)));
    auto& line = g.component<PizzaAssemblyLine>("Line1");
    auto& up = g.object("Line1").AddComponent<UpdateAssembly>();
    line.machines.emplace_back(g.object("Line1/Station").GetComponent<UpdateMachine>());
    line.machines.emplace_back(g.object("Line1/Station").GetComponent<UpdateMachine>());
    g.steps(1);
    eng::GameObject& button = g.world().CreateObject("Button");
    EXPECT_TRUE(up.UpdateMachineSpeed(button));
    EXPECT_EQ(g.component<DougnMachine>("Line1/Station").skipPizzas, 5);
    EXPECT_EQ(g.prefs().GetInt("Assembly1Dough"), 5);
    EXPECT_FLOAT_EQ(line.pizzaControllingSlider, 2.0f);
}

}  // namespace

namespace {

// Each station on the default scene's values, with a belt of pizzas at the stage it works on,
// serves some of them over a few minutes, moves none to any other stage, and logs nothing.
TEST(StationScene, ServesItsStageWithoutErrors) {
    struct {
        const char* type;
        S laid, served;
    } cases[] = {
        {"DougnMachine", S::Raw, S::Dough},         {"PressMachine", S::Rolled, S::Pressed},
        {"TableMachine", S::Baked, S::PizzaTable},  {"SauseMachine", S::Pressed, S::Sauced},
        {"ToppingMachine", S::Pressed, S::Topping},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        GameWorld g;
        g.load(fixtures::StationScene(fixtures::Station(c.type, -40.0f)));
        // The error count is shared by all the worlds, so each case compares with the count at its
        // own start.
        const auto errors = eng::Log::errorCount();
        std::vector<Pizza*> belt;
        for (int i = 0; i < 30; ++i) {
            belt.push_back(&Lay(g, i, 10.0f * static_cast<float>(i), c.laid, true));
        }
        g.steps(50 * 20);
        int served = 0;
        // A pizza is either at the served stage or still at the one it was laid in; a third stage
        // fails the test.
        for (const Pizza* p : belt) {
            if (p->pizzaState == c.served)
                ++served;
            else
                EXPECT_EQ(p->pizzaState, c.laid);
        }
        EXPECT_GT(served, 0);
        EXPECT_EQ(eng::Log::errorCount(), errors);
    }
}

}  // namespace

namespace {

// The amount a station shows: by line, doubled while the double reward runs.
TEST(StationMoney, ShowsTheLinesAmountTimesTheDoubleReward) {
    GameWorld g;
    std::string station = fixtures::Station("PressMachine", kEnd, 3, "Assembly3");
    // A pop-up for the station, as the game scene gives every targeting station.
    station.insert(station.find(R"({"type":"UpdateMachine"})"),
                   R"({"type":"MoneyDisplay","moneySprite":"Line1/Station/Popup"},)");
    // The last closing bracket pair ends the station's children, so the pop-up becomes its final
    // child. If the search text were gone from the fixture's JSON, insert would throw.
    station.insert(station.rfind("]}"), R"(,{"name":"Popup","active":false,
        "components":[{"type":"Label","worldSpace":true}]})");
    g.load(fixtures::StationScene(station));
    Lay(g, 0, -1.0f);
    for (int i = 1; i <= 3; ++i) Lay(g, i, 500.0f);  // served next, much later
    g.steps(1);
    // Set after the start but before the first serving, so the pop-up reads 2 x 7 = 14 for the
    // third line.
    CoinGenerationSpeed::Instance->doubleReward = 2.0f;
    g.steps(30);
    eng::GameObject& popup = g.object("Line1/Station/Popup");
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(popup.GetComponent<eng::Label>()->text, "$14");
    // It starts above and behind the service point and glides towards the arm's rest.
    const glm::vec3 rest = g.object("Line1/Station/Rest").transform().position();
    // By now the pop-up has finished and is hidden, but its position can still be read and shows
    // where the glide ended.
    g.steps(40);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_NEAR(popup.transform().position().z, rest.z - 30.0f, 0.01f);
}

}  // namespace
