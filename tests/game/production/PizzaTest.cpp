/*
 * Checks the stages, points, value and movement of a single pizza built from the shared template.
 * ChangePizzaState is the guarded way in: it may refuse a stage, and it counts points.
 * ApplyPizzaState sets a stage directly and stores it before it touches the forms, so a failure
 * there leaves the new state behind. Several tests write the public fields themselves to begin in
 * the middle of a pizza's life.
 */
#include "game/production/Pizza.h"

#include <gtest/gtest.h>

#include "fixtures/PizzaFixture.h"
#include "support/GameWorld.h"

namespace {

class PizzaOnScene : public ::testing::Test {
  protected:
    void SetUp() override {
        gw.load(R"({"objects":[{"name":"Scene","children":[)" + fixtures::PizzaTemplate("Scene") +
                "]}]}");
        pizza = &gw.component<Pizza>("Scene/Pizza");
    }
    // One flag per entry of PizzaForms, in list order, so that a whole set of visible forms can be
    // compared at once.
    std::vector<bool> shown() const {
        std::vector<bool> v;
        for (auto& f : pizza->PizzaForms) v.push_back(f->activeSelf());
        return v;
    }
    testsupport::GameWorld gw;
    Pizza* pizza = nullptr;
};

struct StageCase {
    PizzaState from;
    PizzaState to;
    PizzaState expected;
    // Points after the one change, counted from zero.
    int points;
};

class GuardedChange : public PizzaOnScene, public ::testing::WithParamInterface<StageCase> {};

TEST_P(GuardedChange, FollowsTheRawAndPackedRules) {
    const StageCase c = GetParam();
    // Written straight to the field, so that reaching the starting stage earns no points.
    pizza->pizzaState = c.from;
    pizza->ChangePizzaState(c.to);
    EXPECT_EQ(pizza->pizzaState, c.expected);
    EXPECT_EQ(pizza->AddPoint, c.points);
}

// From Raw, Rolled is refused, while Dough and Packed are accepted. An accepted change earns a
// point, even a step back such as Topping to Sauced; repeating a stage or going to Packed earns
// none.
INSTANTIATE_TEST_SUITE_P(
    Stages, GuardedChange,
    ::testing::Values(StageCase{PizzaState::Raw, PizzaState::Rolled, PizzaState::Raw, 0},
                      StageCase{PizzaState::Raw, PizzaState::Packed, PizzaState::Packed, 0},
                      StageCase{PizzaState::Raw, PizzaState::Dough, PizzaState::Dough, 1},
                      StageCase{PizzaState::Dough, PizzaState::Dough, PizzaState::Dough, 0},
                      StageCase{PizzaState::Topping, PizzaState::Sauced, PizzaState::Sauced, 1},
                      StageCase{PizzaState::Baked, PizzaState::Packed, PizzaState::Packed, 0}));

TEST_F(PizzaOnScene, PackedFromRawShowsTheBoxAndClosesItsLid) {
    pizza->ChangePizzaState(PizzaState::Packed);
    EXPECT_TRUE(shown()[7]);
    // The lid closes over several steps, not at once.
    gw.steps(10);
    const glm::quat lid = pizza->GetPizzaBox().transform().GetChild(1).localRotation();
    // The w of a unit quaternion is the cosine of half the angle, so 1 means no rotation. The
    // absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(lid.w), 1.0f, 1e-4f);
}

TEST_F(PizzaOnScene, ToppingOnSauceKeepsEarlierFormsAndBakedShowsAlone) {
    for (PizzaState s : {PizzaState::Dough, PizzaState::Rolled, PizzaState::Pressed,
                         PizzaState::Sauced, PizzaState::Topping}) {
        pizza->ChangePizzaState(s);
    }
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true, false, false, false}));
    pizza->ChangePizzaState(PizzaState::Sauced);  // a step back is accepted
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true, false, false, false}));
    pizza->ChangePizzaState(PizzaState::Baked);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, false, true, false, false}));
    // Five stages, the step back to Sauced and then Baked make seven points.
    EXPECT_EQ(pizza->AddPoint, 7);
}

// Eight stages give seven points, as Packed earns none. The eighth point of the name comes from
// recycling, which the assembly line's tests check.
TEST_F(PizzaOnScene, AWholeTripEarnsSevenPointsThenRecyclingMakesEight) {
    for (PizzaState s :
         {PizzaState::Dough, PizzaState::Rolled, PizzaState::Pressed, PizzaState::Sauced,
          PizzaState::Topping, PizzaState::Baked, PizzaState::PizzaTable, PizzaState::Packed}) {
        pizza->ChangePizzaState(s);
    }
    EXPECT_EQ(pizza->AddPoint, 7);
    EXPECT_EQ(pizza->getStateNumber(), 14);  // Round: x2
}

// The points are multiplied by a factor for the kind: 7 for Heart, 2 for Round, 5 for Square and 9
// for Star. An unknown kind counts its points once, so 5 stays 5.
TEST_F(PizzaOnScene, ValueByKind) {
    struct {
        PizzaType type;
        int points, value;
    } cases[] = {{PizzaType::Heart, 6, 42},
                 {PizzaType::Round, 0, 0},
                 {PizzaType::Square, 3, 15},
                 {PizzaType::Star, 2, 18},
                 {static_cast<PizzaType>(7), 5, 5}};
    for (auto c : cases) {
        pizza->pizzaType = c.type;
        pizza->AddPoint = c.points;
        EXPECT_EQ(pizza->getStateNumber(), c.value) << int(c.type);
    }
}

TEST_F(PizzaOnScene, DeliveredOnlyStoresTheValue) {
    pizza->ChangePizzaState(PizzaState::Dough);
    const auto before = shown();
    pizza->ApplyPizzaState(PizzaState::Delivered);
    EXPECT_EQ(pizza->pizzaState, PizzaState::Delivered);
    EXPECT_EQ(shown(), before);
}

TEST_F(PizzaOnScene, StateOutOfRangeIsStoredThenRefused) {
    EXPECT_THROW(pizza->ApplyPizzaState(static_cast<PizzaState>(12)), std::out_of_range);
    // The state is stored before the throw, so a caller that catches the exception still finds 12
    // in the pizza.
    EXPECT_EQ(static_cast<int>(pizza->pizzaState), 12);
}

TEST_F(PizzaOnScene, ShortFormsListFailsAfterStoring) {
    // Leaves the indexes 0 to 2, too few for the sauced stage.
    pizza->PizzaForms.resize(3);
    EXPECT_THROW(pizza->ApplyPizzaState(PizzaState::Sauced), std::out_of_range);
    EXPECT_EQ(pizza->pizzaState, PizzaState::Sauced);
}

TEST_F(PizzaOnScene, MovesOnlyWhenStarted) {
    // The template's object is active here, so its fixed steps run.
    const float z0 = pizza->transform().position().z;
    // An offset alone must not move the pizza. Once started, it goes 3 units per fixed step, so
    // five steps take 15 off z, with no scaling by the step's duration.
    pizza->offset = 3.0f;
    gw.steps(5);
    EXPECT_FLOAT_EQ(pizza->transform().position().z, z0);
    pizza->isStartMoving(true);
    gw.steps(5);
    EXPECT_FLOAT_EQ(pizza->transform().position().z, z0 - 15.0f);
}

}  // namespace
