/*
 * Runs two assembly lines in one scene, together with the speed manager and the hub they share. A
 * pizza goes from a line's fixed pool onto its moving list at a release, travels with the fixed
 * steps, and returns to the head of the belt when it is recycled. The fixture's load() has to come
 * before any use of its line pointers, and preferences have to be written before the scene loads.
 * The later tests cover what outlasts a session: the bought speed level and the points of each
 * pizza.
 */
#include "game/production/PizzaAssemblyLine.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "fixtures/PizzaFixture.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/SaveData.h"
#include "support/GameWorld.h"

namespace {

class LineTest : public ::testing::Test {
  protected:
    // Not done in SetUp, so that a test can choose the scene's numbers or fill the preferences
    // first. The default hub distance of 50 is shortened to 20 by the test that needs pizzas to
    // arrive.
    void load(float speed = 0.5f, float wait = 0.25f, float slider = 1.0f, float hubZ = 50.0f) {
        gw.load(fixtures::LineScene(speed, wait, slider, hubZ));
        line = &gw.component<PizzaAssemblyLine>("Line1");
        other = &gw.component<PizzaAssemblyLine>("Line2");
    }
    // Changes the shared manager, so both lines feel it.
    void boost(float touch, float doubleSpeed) {
        auto& s = gw.component<CoinGenerationSpeed>("Managers");
        s.touchSpeed = touch;
        s.doubleSpeed = doubleSpeed;
    }
    // Fixed steps (one per frame) at which line 1 released a pizza.
    std::vector<int> releaseSteps(int steps) {
        std::vector<int> at;
        for (int i = 1; i <= steps; ++i) {
            // Compares the running count around a single step; a step that released several pizzas
            // would still give one entry.
            const auto before = line->released();
            gw.steps(1);
            if (line->released() != before) at.push_back(i);
        }
        return at;
    }
    testsupport::GameWorld gw;
    PizzaAssemblyLine* line = nullptr;
    PizzaAssemblyLine* other = nullptr;
};

// No step runs after loading, so the pool has to be complete, hidden and in place as soon as the
// scene is loaded.
TEST_F(LineTest, PoolOfHundredHiddenAtTheHeadOfTheBelt) {
    load();
    ASSERT_EQ(line->pizzas.size(), 100u);
    for (auto& p : line->pizzas) {
        EXPECT_FALSE(p->gameObject().activeSelf());
        EXPECT_EQ(p->transform().position(), line->startingPosition->transform().position());
    }
    EXPECT_TRUE(line->movingPizza.empty());
}

struct Cadence {
    float touch, doubleSpeed;
    // Whole fixed steps from one release to the next.
    int every;
};

class ReleaseCadence : public LineTest, public ::testing::WithParamInterface<Cadence> {};

TEST_P(ReleaseCadence, ReleasesOnTheStepTheTimerReachesTheThreshold) {
    load();
    boost(GetParam().touch, GetParam().doubleSpeed);
    const std::vector<int> at = releaseSteps(30);
    // Makes sure there are gaps to compare. The step of the first release is left open, since the
    // loop checks differences alone.
    ASSERT_GE(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], GetParam().every);
}

// Releases fall on whole steps, so a boost of 2 and the capped boost of 2.25 both give a gap of 2.
// A touch speed of 0.5 gives the same 3 as no boost at all.
INSTANTIATE_TEST_SUITE_P(Boosts, ReleaseCadence,
                         ::testing::Values(Cadence{1, 1, 3}, Cadence{2, 1, 2}, Cadence{2, 2, 2},
                                           Cadence{0.5f, 1, 3}));

// The result stays between 1 and 2.25: a touch speed of 0.5 is lifted to 1, and 2 with 2 gives
// 2.25 rather than 4.
TEST_F(LineTest, BoostNeverSlowsAndIsCapped) {
    load();
    struct {
        float touch, doubleSpeed, b;
    } cases[] = {{0.5f, 1, 1}, {1, 1, 1}, {2, 1, 2}, {1, 2, 2}, {2, 2, 2.25f}};
    for (auto c : cases) {
        boost(c.touch, c.doubleSpeed);
        EXPECT_FLOAT_EQ(line->BoostFactor(), c.b);
    }
}

TEST_F(LineTest, TheHundredAndFirstReleaseTakesEntryZero) {
    load();
    gw.steps(1);
    // The step above may already have released a pizza, so list and counter are reset to make the
    // pool index predictable.
    line->movingPizza.clear();
    line->movingPizzaCounter = 0;
    for (int i = 0; i < 101; ++i) line->AddMovingPizza();
    // Calls 1 to 100 use up the pool entries 0 to 99. Call 101 lands at list index 100, takes pool
    // entry 0 again and leaves the counter at 1.
    EXPECT_EQ(line->movingPizza.at(100), line->pizzas.at(0));
    EXPECT_EQ(line->movingPizzaCounter, 1);
}

TEST_F(LineTest, SpeedLevelZeroReleasesNothingAndTheBeltStands) {
    load(0.5f, 0.25f, 0.0f);
    gw.steps(100);
    EXPECT_EQ(line->released(), 0);
    EXPECT_EQ(line->carryingMachine->mainTextureOffset.y, 0.0f);
}

// The stored level counts upgrades bought: after a restart the line runs exactly as it did
// after buying them, neither slower (the bought levels lost) nor faster (scaled twice).
TEST(LineRestore, ARestoredLevelRunsAsTheUpgradesDidInPlay) {
    // Declared outside the block because the first world is destroyed before the second one loads.
    float stepInPlay = 0.0f, waitInPlay = 0.0f;
    {
        testsupport::GameWorld play;
        play.load(fixtures::LineScene(0.5f, 0.25f, 1.0f));
        play.steps(1);
        auto& line = play.component<PizzaAssemblyLine>("Line1");
        auto& button = play.object("Line1/Start");  // any object serves as the button here
        line.UpdateSpeed(button);
        line.UpdateSpeed(button);
        // Distance and wait are compared as they take effect, combined with the slider. Checking
        // the slider alone would miss a base value that had been scaled as well.
        stepInPlay = line.pizzaControllingSlider * line.pizzaMovingSpeed;
        waitInPlay = line.waitToMoveNextPizza / line.pizzaControllingSlider;
    }
    testsupport::GameWorld next;
    // Stored before loading, so that the line finds it at its start. Level 2 on top of the scene's
    // slider of 1 must give 3.
    next.prefs().SetInt("Assembly1Speed", 2);
    next.load(fixtures::LineScene(0.5f, 0.25f, 1.0f));
    next.steps(1);
    const auto& restored = next.component<PizzaAssemblyLine>("Line1");
    EXPECT_FLOAT_EQ(restored.pizzaControllingSlider, 3.0f);
    EXPECT_FLOAT_EQ(restored.pizzaControllingSlider * restored.pizzaMovingSpeed, stepInPlay);
    EXPECT_FLOAT_EQ(restored.waitToMoveNextPizza / restored.pizzaControllingSlider, waitInPlay);
    // Each line has its own stored level, so the second one keeps the scene's value.
    EXPECT_FLOAT_EQ(next.component<PizzaAssemblyLine>("Line2").pizzaControllingSlider, 1.0f);
}

// The storage area shown is the one at index count minus one: two lines show area 1 and leave area
// 0 hidden.
TEST_F(LineTest, BothLinesJoinTheHub) {
    load();
    gw.steps(1);
    auto& hub = gw.component<Delivered>("Hub");
    EXPECT_EQ(hub.PizzaAssemblyLinesCount, 2);
    EXPECT_TRUE(hub.StorageArea[1]->activeSelf());
    EXPECT_FALSE(hub.StorageArea[0]->activeSelf());
}

// A packed pizza earns one point on being recycled and goes back to Raw with its forms hidden; a
// raw one earns nothing.
TEST_F(LineTest, RecyclingStopsHidesAndResets) {
    load();
    gw.steps(20);
    ASSERT_GE(line->movingPizza.size(), 2u);
    // Both pointers are taken before any removal, as removing the first pizza shifts the indexes
    // of the list.
    Pizza* raw = line->movingPizza[0].get();
    Pizza* packed = line->movingPizza[1].get();
    packed->ChangePizzaState(PizzaState::Dough);
    packed->ApplyPizzaState(PizzaState::Packed);
    // Read after the state changes above, so that the points they gave do not count as points for
    // recycling.
    const int rawPoints = raw->AddPoint, packedPoints = packed->AddPoint;
    const std::size_t n = line->movingPizza.size();
    line->RemoveMovingPizza(raw);
    line->RemoveMovingPizza(packed);
    EXPECT_EQ(raw->AddPoint, rawPoints);
    EXPECT_EQ(packed->AddPoint, packedPoints + 1);
    EXPECT_EQ(packed->pizzaState, PizzaState::Raw);
    for (auto& f : packed->PizzaForms) EXPECT_FALSE(f->activeSelf());
    EXPECT_EQ(line->movingPizza.size(), n - 2);
    EXPECT_FALSE(line->isGameObjectInList(raw));
    // Not on the list any more: still stopped, hidden and put back.
    raw->gameObject().SetActive(true);
    raw->startMoving = true;
    raw->transform().setPosition({5, 5, -20});
    line->RemoveMovingPizza(raw);
    EXPECT_FALSE(raw->startMoving);
    EXPECT_FALSE(raw->gameObject().activeSelf());
    EXPECT_EQ(raw->transform().position(), line->startingPosition->transform().position());
    // The second removal of the same pizza must not take some other pizza off the list.
    EXPECT_EQ(line->movingPizza.size(), n - 2);
}

TEST_F(LineTest, APizzaOfAnotherLineIsNotInTheList) {
    load();
    gw.steps(10);
    ASSERT_FALSE(other->movingPizza.empty());
    EXPECT_FALSE(line->isGameObjectInList(other->movingPizza[0].get()));
    EXPECT_TRUE(other->isGameObjectInList(other->movingPizza[0].get()));
}

TEST_F(LineTest, TheHubHandsPizzasBackToTheirLine) {
    load(0.5f, 0.25f, 1.0f, 20.0f);
    gw.steps(200);
    EXPECT_GT(line->recycled(), 0);
    EXPECT_GT(other->recycled(), 0);
    // Released but not yet recycled ones are exactly those on the belt.
    EXPECT_EQ(line->released() - line->recycled(),
              static_cast<std::int64_t>(line->movingPizza.size()));
    // Pizzas travel towards negative z, so one the hub failed to hand back would sooner or later
    // show up beyond -26.
    for (auto& p : line->movingPizza) EXPECT_GT(p->transform().position().z, -26.0f);
}

TEST_F(LineTest, UpdateSpeedHidesTheButtonAtTheLimit) {
    load();
    gw.steps(1);
    auto& button = gw.object("Line1/Start");  // any object serves as the button here
    // One below the limit, so the next upgrade reaches 3 and hides the button. The same call sets
    // the manager's touch speed back from 2 to 1.
    line->pizzaControllingSlider = 2.0f;
    gw.component<CoinGenerationSpeed>("Managers").touchSpeed = 2.0f;
    line->UpdateSpeed(button);
    EXPECT_FLOAT_EQ(line->pizzaControllingSlider, 3.0f);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_FLOAT_EQ(gw.component<CoinGenerationSpeed>("Managers").touchSpeed, 1.0f);
    button.SetActive(true);
    line->UpdateSpeed(button);
    EXPECT_FLOAT_EQ(line->pizzaControllingSlider, 4.0f);
    EXPECT_TRUE(button.activeSelf());
}

}  // namespace

namespace {

class LinePoints : public LineTest {
  protected:
    void loadWith(const std::string& stored) {
        // Must precede load(): the line reads its stored points while it loads and starts.
        gw.prefs().SetString(SaveData::PizzaPointsKey(Assemblies::Assembly1), stored);
        load();
        gw.steps(1);
    }
    std::string stored() {
        // The fallback "none" keeps a missing key apart from a stored empty text.
        return gw.prefs().GetString(SaveData::PizzaPointsKey(Assemblies::Assembly1), "none");
    }
};

// The stored text runs 0,3,6 up to 297, so pizza i starts with 3 * i points. Pizza 7 then goes
// from 21 to 26, which is no multiple of 3 and so cannot come from another untouched entry.
TEST_F(LinePoints, WhatEachPizzaEarnedComesBackAtTheNextStart) {
    std::string text;
    for (int i = 0; i < PizzaAssemblyLine::kPoolSize; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(i * 3);
    }
    loadWith(text);
    for (int i = 0; i < PizzaAssemblyLine::kPoolSize; ++i) {
        EXPECT_EQ(line->pizzas.at(static_cast<std::size_t>(i))->AddPoint, i * 3) << i;
    }
    // Points earned in play reach the store within the store interval, and when the line goes.
    line->pizzas[7]->AddPoint += 5;
    gw.steps(PizzaAssemblyLine::kStoreSteps);
    // The commas on both sides keep 26 from matching inside a longer number.
    EXPECT_NE(stored().find(",26,"), std::string::npos) << stored();
    line->pizzas[8]->AddPoint = 1000;
    // Destroyed right after the change, with a single step to follow, so that the points have to
    // be stored by the line's removal and not by the interval.
    gw.world().Destroy(line->gameObject());
    gw.steps(1);
    EXPECT_NE(stored().find(",26,1000,"), std::string::npos) << stored();
}

struct StoredPoints {
    const char* stored;
    std::vector<int> first;  // the first pizzas' points after the start
};

class MendedPoints : public LinePoints, public ::testing::WithParamInterface<StoredPoints> {};

TEST_P(MendedPoints, AStoredTextThatDoesNotReadIsMendedNotObeyed) {
    loadWith(GetParam().stored);
    const std::vector<int>& first = GetParam().first;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(line->pizzas.at(i)->AddPoint, first[i]) << i;
    }
}

// An entry that is no number, or an empty one between commas, discards the whole text: "4,x,6"
// gives zeros throughout. A readable number out of range is clamped by itself, -3 to 0 and
// 999999999999 to the maximum, and its neighbours keep their values. Pizzas beyond the end of a
// short list start at 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, MendedPoints,
    ::testing::Values(StoredPoints{"4,5,6", {4, 5, 6, 0}}, StoredPoints{"4,x,6", {0, 0, 0, 0}},
                      StoredPoints{"-3,7", {0, 7, 0}},
                      StoredPoints{"999999999999,2", {SaveData::kMaxPizzaPoints, 2}},
                      StoredPoints{"", {0, 0}}, StoredPoints{"1,,2", {0, 0, 0}}));

}  // namespace
