// The remover on a hand-laid belt: following raw pizzas, the hole, and taking them off.
#include <gtest/gtest.h>

#include "fixtures/StationFixture.h"
#include "game/production/PizzaRemover.h"

namespace {

using fixtures::Lay;
using testsupport::GameWorld;
using S = PizzaState;

// Rest lies away from the arm's own place, so that a return to it can be seen. The hole starts
// inactive, and the paths rely on the scene putting Station under Line1.
const std::string kRemover = R"({"name":"Station","components":[{"type":"PizzaRemover",
    "machine":"Line1/Station/Arm","startingPosition":"Line1/Station/Rest",
    "endingPosition":"Line1/Station/End","_pizzaAssemblyLine":"Line1",
    "Hole":"Line1/Station/Hole"}],
  "children":[{"name":"Rest","position":[10,0,20]},{"name":"End"},{"name":"Arm"},
              {"name":"Hole","active":false}]})";

class Remover : public ::testing::Test {
  protected:
    void SetUp() override { g.load(fixtures::StationScene(kRemover)); }
    PizzaRemover& remover() { return g.component<PizzaRemover>("Line1/Station"); }
    PizzaAssemblyLine& line() { return g.component<PizzaAssemblyLine>("Line1"); }
    bool holeShown() { return g.object("Line1/Station/Hole").activeSelf(); }
    float holeScale() { return g.object("Line1/Station/Hole").transform().localScale().x; }
    GameWorld g;
};

// Follows one moving pizza through the whole cycle: picked on the first step, hole opened as it
// comes near, then recycled with the hole closed and the arm back at rest.
TEST_F(Remover, TakesARawPizzaOffOnceItPassesTheRemovalPoint) {
    Pizza& p = Lay(g, 0, 20.0f, S::Raw, true);
    g.steps(1);
    EXPECT_EQ(remover().pizzaTarget.tryGet(), &p);
    g.steps(30);  // 0.6 s: started, the pizza at 5 units
    // The hole changes size while it is still hidden; size and visibility are checked separately
    // for that reason.
    EXPECT_NEAR(holeScale(), 0.75f, 0.05f);
    EXPECT_FALSE(holeShown());
    g.steps(4);  // within 5 units of the point
    EXPECT_TRUE(holeShown());
    g.steps(10);
    EXPECT_FALSE(holeShown());
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_TRUE(line().movingPizza.empty());
    EXPECT_EQ(line().recycled(), 1);
    EXPECT_EQ(remover().worked(), 1);
    const glm::vec3 arm = g.object("Line1/Station/Arm").transform().position();
    EXPECT_EQ(arm, g.object("Line1/Station/Rest").transform().position());
}

// The search goes forward from the current target. It passes over the rolled pizza and takes the
// raw one behind it, and it does not turn back to the first pizza, though that one is still raw.
TEST_F(Remover, LetsAServedPizzaGoAndFollowsTheNextRawOne) {
    Pizza& a = Lay(g, 0, 50.0f);
    Pizza& served = Lay(g, 1, 100.0f);
    g.steps(30);
    EXPECT_EQ(remover().pizzaTarget.tryGet(), &served);  // the later of two in the window
    served.pizzaState = S::Dough;
    g.steps(1);
    // Nothing raw after it yet: it stays the target and is asked about every step.
    EXPECT_EQ(remover().pizzaTarget.tryGet(), &served);
    Lay(g, 2, 120.0f, S::Rolled);
    Pizza& next = Lay(g, 3, 130.0f);
    g.steps(1);
    EXPECT_EQ(remover().pizzaTarget.tryGet(), &next);
    EXPECT_NE(remover().pizzaTarget.tryGet(), &a);
}

// The pizza is picked at a distance of 10 and then put 15 beyond the point. Since 15 is more than
// 10, it must not count as passing: the pizza stays on the line and the arm stays at rest.
TEST_F(Remover, LeavesATargetFurtherPastThanItWasBefore) {
    Pizza& p = Lay(g, 0, 10.0f);
    g.steps(30);
    ASSERT_EQ(remover().pizzaTarget.tryGet(), &p);
    p.transform().setPosition({0, 0, -15.0f});  // 15 past, picked 10 before
    g.steps(5);
    EXPECT_EQ(remover().pizzaTarget.tryGet(), &p);
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_EQ(line().movingPizza.size(), 1u);
    EXPECT_EQ(g.object("Line1/Station/Arm").transform().position(),
              g.object("Line1/Station/Rest").transform().position());
}

// The first test's pizza goes from 20 to 5 in thirty steps. At that pace a hundred steps bring
// this one to about z -30, well past the station, without its becoming a target.
TEST_F(Remover, PizzasThatAreNotRawPassUntouched) {
    Pizza& p = Lay(g, 0, 20.0f, S::Dough, true);
    g.steps(100);
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_EQ(remover().pizzaTarget.tryGet(), nullptr);
    EXPECT_EQ(line().recycled(), 0);
}

}  // namespace
