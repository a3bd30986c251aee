// The hub on a fixture line: stacking geometry, payments, refusals, deliveries, upgrades.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "fixtures/StationFixture.h"
#include "game/delivery/Delivered.h"
#include "game/delivery/DeliveryBoy.h"
#include "game/delivery/PizzaBoxTextureUpgrade.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyDisplay.h"
#include "game/economy/MoneyFormat.h"

namespace {

using fixtures::Lay;
using testsupport::GameWorld;
using S = PizzaState;

class Hub : public ::testing::Test {
  protected:
    void start(int load = 5, int layers = 0, int texture = 0) {
        if (layers > 0) w().prefs().SetInt("pizzaBoxesStack", layers);
        if (texture > 0) w().prefs().SetInt("pizzaBoxUpgradeTexture", texture);
        std::string scene = fixtures::StationScene("");
        // The fixture's load per trip at every level.
        const std::string from = R"("deliveryBoxesCountStackList":[5,5,5,5,5,5])";
        const std::string l = std::to_string(load);
        scene.replace(scene.find(from), from.size(),
                      R"("deliveryBoxesCountStackList":[)" + l + "," + l + "," + l + "," + l + "," +
                          l + "," + l + "]");
        w().load(scene);
        hub().isBoyAvailable = false;  // tests send the boy when they want
        w().steps(60);                 // past the hub's delayed read of its settings
        coins0 = CoinManager::instance->GetTotalCoins();
    }
    Delivered& hub() { return w().component<Delivered>("Hub"); }
    // A pizza of the line reaches the hub; it is recycled into the pool at once.
    void arrive(int points = 1, S state = S::Packed) {
        Pizza& p = Lay(w(), next_++ % 100, hub().transform().position().z, state);
        p.AddPoint = points;
        hub().AddPizza(p.gameObject());
    }
    void arriveAndLand(int n, int points = 1) {
        for (int i = 0; i < n; ++i) arrive(points);
        w().steps(40);  // the longest jump is 0.65 s
    }
    float earned() { return CoinManager::instance->GetTotalCoins() - coins0; }
    glm::vec3 boxAt(std::size_t i) {
        return hub().selectedPizzaBoxes.at(i)->transform().position();
    }
    void boyBack() {
        hub().delievryStarted = false;
        hub().isBoyAvailable = true;
    }

    GameWorld& w() { return *world_; }
    void fresh() {
        world_ = std::make_unique<GameWorld>();
        next_ = 0;
    }

    std::unique_ptr<GameWorld> world_ = std::make_unique<GameWorld>();
    float coins0 = 0.0f;
    int next_ = 0;
};

TEST_F(Hub, MakesItsPoolsOnceAndReadsItsFirstRunSettings) {
    start();
    EXPECT_EQ(hub().pizzaBoxes.size(), 400u);
    EXPECT_EQ(hub().DeliveryBoxes.size(), 400u);
    EXPECT_EQ(hub().Capacity(), 14);
    for (const auto& [key, value] : {std::pair{"deliveryBoxesCount", 0},
                                     {"pizzaBoxesStack", 1},
                                     {"pizzaBoySpeed", 1},
                                     {"pizzaBoxUpgradeTexture", 0}}) {
        EXPECT_EQ(w().prefs().GetInt(key), value) << key;
    }
}

TEST_F(Hub, StacksInRowsThenColumnsThenLayers) {
    struct Case {
        int lines, layers, boxes;
        int row, column, layer;  // of the last box
    };
    for (const Case c : {Case{1, 1, 1, 0, 0, 0}, Case{1, 1, 8, 0, 1, 0}, Case{1, 2, 15, 0, 0, 1},
                         Case{2, 1, 15, 0, 2, 0}, Case{2, 2, 29, 0, 0, 1}}) {
        fresh();
        start(50, c.layers);
        for (int l = 1; l < c.lines; ++l) hub().AddPizzaAssemblyLine();
        arriveAndLand(c.boxes);
        const glm::vec3 first = hub().SlotAt(0, 0, 0);
        const glm::vec3 last = boxAt(static_cast<std::size_t>(c.boxes - 1));
        EXPECT_NEAR(last.x, first.x - 9.0f * c.column, 1e-3f) << c.boxes;
        EXPECT_NEAR(last.y, first.y + 100.0f / 7.0f * c.layer, 1e-3f) << c.boxes;
        EXPECT_NEAR(last.z, first.z - 9.0f * c.row, 1e-3f) << c.boxes;
    }
}

TEST_F(Hub, PaysTheBoxPriceOnLandingAndAThirdAtHandOver) {
    start(1, 0, 2);
    arrive(3);  // a Round pizza with 3 points at texture level 2: 2 x 3 + 3 x 2
    EXPECT_FLOAT_EQ(earned(), 0.0f);
    w().steps(40);
    EXPECT_FLOAT_EQ(earned(), 12.0f);
    arriveAndLand(1, 3);
    boyBack();
    w().steps(1);
    EXPECT_FLOAT_EQ(earned(), 24.0f + 4.0f);
    EXPECT_EQ(hub().boxesLanded(), 2);
    EXPECT_EQ(hub().deliveries(), 1);
}

TEST_F(Hub, APartialLoadTakesTheBoxesPlacedLast) {
    start(5);
    arriveAndLand(6);
    const auto firstBox = hub().selectedPizzaBoxes.at(0);
    boyBack();
    w().steps(1);
    EXPECT_EQ(hub().pizzaCounter, 1);
    EXPECT_EQ(hub().selectedPizzaBoxes.at(0), firstBox);
    EXPECT_TRUE(hub().delievryStarted);
    w().steps(60);  // the handing-over second; the free slot has followed the count
    arriveAndLand(1);
    const glm::vec3 expected = hub().SlotAt(1, 0, 0);
    EXPECT_NEAR(glm::distance(boxAt(1), expected), 0.0f, 1e-3f);
}

TEST_F(Hub, AWholeLoadWaitsForAFullHubAndStartsAgainAtTheFirstSlot) {
    start(20);  // more than the 14 the hub holds
    arriveAndLand(13);
    boyBack();
    w().steps(1);
    EXPECT_FALSE(hub().delievryStarted);
    arriveAndLand(1);
    w().steps(1);
    EXPECT_TRUE(hub().delievryStarted);
    EXPECT_EQ(hub().pizzaCounter, 0);
    w().steps(60);  // the handing-over second
    arriveAndLand(1);
    EXPECT_NEAR(glm::distance(boxAt(0), hub().SlotAt(0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(Hub, RefusesDuringTheHandOverSecondAndWhenFull) {
    start(5);
    arriveAndLand(6);
    boyBack();
    w().steps(1);
    const float before = earned();
    arrive();  // within the handing-over second
    w().steps(40);
    EXPECT_EQ(hub().pizzaCounter, 1);
    EXPECT_FLOAT_EQ(earned(), before);
    w().steps(30);
    arriveAndLand(13);  // 14: full; the boy is away
    EXPECT_FALSE(w().object("Hub/Full").activeSelf());
    const float full = earned();
    arrive();
    w().steps(40);
    EXPECT_EQ(hub().pizzaCounter, 14);
    EXPECT_FLOAT_EQ(earned(), full);
    EXPECT_TRUE(w().object("Hub/Full").activeSelf());
    EXPECT_EQ(w().component<eng::Label>("Hub/S1/Label").text, "Boxes 14/14");
}

TEST_F(Hub, JumpsTakeTurnsAtFourLengthsCountingRefusedPizzas) {
    start(5);
    auto landingTime = [&] {
        const float before = earned();
        arrive();
        for (int f = 1; f < 100; ++f) {
            w().steps(1);
            if (earned() != before) return f * 0.02f;
        }
        return -1.0f;
    };
    // Frames are 0.02 s: a landing is seen within a frame of its time.
    EXPECT_NEAR(landingTime(), 0.55f, 0.021f);
    EXPECT_NEAR(landingTime(), 0.60f, 0.021f);
    hub().stopFurnello = true;  // refused, yet it takes its turn
    arrive();
    hub().stopFurnello = false;
    EXPECT_NEAR(landingTime(), 0.50f, 0.021f);
    EXPECT_NEAR(landingTime(), 0.55f, 0.021f);
}

// Boxes landing within a quarter second show one pop-up with their sum; a box landing later
// shows its own, beside the first still in flight. The coins paid are the same either way.
TEST_F(Hub, BoxesLandingTogetherShowOnePopUpWithTheirSum) {
    start(50);
    auto shown = [&] {
        std::vector<std::string> texts;
        for (const auto& box : hub().selectedPizzaBoxes) {
            const eng::GameObject& popup = *box->GetComponent<MoneyDisplay>()->moneySprite;
            if (popup.activeSelf()) texts.push_back(popup.GetComponent<eng::Label>()->text);
        }
        return texts;
    };
    // Jumps of 0.55, 0.6 and 0.65 s: all land within 0.1 s of the first.
    for (int i = 0; i < 3; ++i) arrive(2);
    w().steps(33);
    const float together = earned();
    ASSERT_GT(together, 0.0f);
    std::string sum;
    FormatMoney(together, MoneyVariant::Counter, sum);
    EXPECT_EQ(shown(), std::vector<std::string>{sum});

    w().steps(20);  // the pop-up has ended
    EXPECT_TRUE(shown().empty());
    arrive(2);  // jump 0.5 s
    w().steps(15);
    arrive(2);  // jump 0.55 s: lands 0.35 s after the other, whose pop-up flies till 0.5 s on
    w().steps(29);
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(Hub, ASecondLineSpreadsTheBoxesOverWiderLayers) {
    start(50, 2);
    arriveAndLand(20);
    hub().AddPizzaAssemblyLine();
    for (int i = 14; i < 20; ++i) {
        EXPECT_NEAR(glm::distance(boxAt(static_cast<std::size_t>(i)), hub().SlotAt(i - 14, 2, 0)),
                    0.0f, 1e-3f)
            << i;
    }
    arriveAndLand(1);
    EXPECT_NEAR(glm::distance(boxAt(20), hub().SlotAt(6, 2, 0)), 0.0f, 1e-3f);
}

TEST_F(Hub, UpgradesStopAtLevelFive) {
    start(5);
    for (int i = 0; i < 7; ++i) {
        hub().UpgradeDeliveryBoxesCount();
        hub().UpgradePizzaBoxesStack();
    }
    EXPECT_EQ(w().prefs().GetInt("deliveryBoxesCount"), 5);
    EXPECT_EQ(w().prefs().GetInt("pizzaBoxesStack"), 5);
    EXPECT_EQ(hub().Capacity(), 70);
}

TEST_F(Hub, ATextureUpgradeReachesThePoolsButNotTheStack) {
    start(50);
    arriveAndLand(2);
    hub().UpgradePizzaBoxUpgradeTexture();
    auto look = [](eng::GameObject& box) {
        return box.GetComponent<PizzaBoxTextureUpgrade>()->allmaterials.at(1)->texture;
    };
    EXPECT_EQ(look(*hub().selectedPizzaBoxes.at(0)), eng::TextureId::Box0);
    EXPECT_EQ(look(*hub().pizzaBoxes.at(0)), eng::TextureId::Box1);
    EXPECT_EQ(look(*hub().DeliveryBoxes.at(399)), eng::TextureId::Box1);
    auto& line = w().component<PizzaAssemblyLine>("Line1");
    EXPECT_EQ(look(line.pizzas.at(50)->GetPizzaBox()), eng::TextureId::Box1);
    arriveAndLand(1);
    EXPECT_EQ(look(*hub().selectedPizzaBoxes.at(2)), eng::TextureId::Box1);
}

}  // namespace

namespace {

TEST(HubBoySpeed, LevelsOneToFourWalkAtOneAndFiveAtTwo) {
    for (const auto& [level, multiplier] : {std::pair{0, 1.0f}, {1, 1.0f}, {4, 1.0f}, {5, 2.0f}}) {
        GameWorld g;
        if (level > 0) g.prefs().SetInt("pizzaBoySpeed", level);
        g.load(fixtures::StationScene(""));
        g.steps(60);
        auto& hub = g.component<Delivered>("Hub");
        EXPECT_FLOAT_EQ(hub.deliveryBoy->animator->GetFloat("speedMultiplier"), multiplier)
            << level;
        EXPECT_EQ(g.prefs().GetInt("pizzaBoySpeed"), level > 0 ? level : 1);
        EXPECT_EQ(hub.pizzaBoySpeed, level > 0 ? level / 5 : 1);
    }
}

}  // namespace
