// The delivery menu as the game scene lays it out: the screen button opens and closes it, and
// each panel upgrades its own setting through its own hub entry point.
#include "game/delivery/MenuToggle.h"

#include "game/delivery/Delivered.h"
#include "game/delivery/UpgradeDelivery.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string GameScene() {
    std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DeliveryMenuTest : public ::testing::Test {
  protected:
    void SetUp() override { gw.load(GameScene()); }
    testsupport::GameWorld gw;
};

TEST_F(DeliveryMenuTest, TheScreenButtonOpensAndClosesTheMenu) {
    gw.steps(1);
    eng::Button& open = gw.component<eng::Button>("UI/DeliveryMenuButton");
    EXPECT_FALSE(gw.object("UI/DeliveryMenu").activeInHierarchy());
    ASSERT_TRUE(open.Press());
    EXPECT_TRUE(gw.object("UI/DeliveryMenu").activeInHierarchy());
    gw.steps(1);
    EXPECT_EQ(gw.component<eng::Label>("UI/DeliveryMenu/BoyStack/Buy/Price").text, "$120");
    ASSERT_TRUE(open.Press());
    EXPECT_FALSE(gw.object("UI/DeliveryMenu").activeInHierarchy());
}

struct Wiring {
    const char* panel;
    UpgradeDeliveryType type;
    const char* call;
};

class DeliveryMenuWiringTest : public DeliveryMenuTest,
                               public ::testing::WithParamInterface<Wiring> {};

TEST_P(DeliveryMenuWiringTest, EachPanelCallsItsHubEntryPoint) {
    const Wiring& w = GetParam();
    const std::string path = std::string("UI/DeliveryMenu/") + w.panel;
    const UpgradeDelivery& panel = gw.component<UpgradeDelivery>(path);
    EXPECT_EQ(panel.type, w.type);
    EXPECT_EQ(panel.prices.size(), 6u);
    EXPECT_TRUE(std::is_sorted(panel.prices.begin(), panel.prices.end()));
    EXPECT_EQ(panel.buyButton.tryGet(), &gw.component<eng::Button>(path + "/Buy"));
    ASSERT_EQ(panel.action.listeners.size(), 1u);
    EXPECT_EQ(panel.action.listeners[0].describe(), w.call);
    EXPECT_EQ(panel.action.listeners[0].target.tryGet(), &gw.component<Delivered>("Factory/Hub"));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, DeliveryMenuWiringTest,
    ::testing::Values(Wiring{"BoySpeed", UpgradeDeliveryType::DeliveryBoySpeed,
                             "Delivered.UpgradePizzaBoySpeed"},
                      Wiring{"BoyStack", UpgradeDeliveryType::DeliveryBoyStack,
                             "Delivered.UpgradeDeliveryBoxesCount"},
                      Wiring{"FurnelloStack", UpgradeDeliveryType::FurnelloStack,
                             "Delivered.UpgradePizzaBoxesStack"},
                      Wiring{"FurnelloCapacity", UpgradeDeliveryType::furnelloCapacity,
                             "Delivered.UpgradePizzaBoxUpgradeTexture"}),
    [](const auto& info) { return std::string(info.param.panel); });

}  // namespace
