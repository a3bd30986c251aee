// The delivery menu as the game scene lays it out: the screen button opens and closes it, and
// each panel upgrades its own setting through its own hub entry point.
#include "game/delivery/MenuToggle.h"

#include "engine/ui/ScreenButtons.h"
#include "game/delivery/Delivered.h"
#include "game/delivery/UpgradeDelivery.h"
#include "game/input/CameraController.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Every test gets its own world with the whole game scene loaded, so a menu left open or a camera
// left stopped cannot reach the next test.
class DeliveryMenuTest : public ::testing::Test {
  protected:
    void SetUp() override { gw.load(testsupport::GameSceneText()); }
    testsupport::GameWorld gw;
};

TEST_F(DeliveryMenuTest, TheScreenButtonOpensAndClosesTheMenu) {
    gw.steps(1);
    eng::Button& open = gw.component<eng::Button>("UI/DeliveryMenuButton");
    EXPECT_FALSE(gw.object("UI/DeliveryMenu").activeInHierarchy());
    ASSERT_TRUE(open.Press());
    EXPECT_TRUE(gw.object("UI/DeliveryMenu").activeInHierarchy());
    gw.steps(1);
    // The price is read one frame after opening, not straight after the press.
    EXPECT_EQ(gw.component<eng::Label>("UI/DeliveryMenu/BoyStack/Buy/Price").text, "$50");
    ASSERT_TRUE(open.Press());
    EXPECT_FALSE(gw.object("UI/DeliveryMenu").activeInHierarchy());
}

// A release of the pointer at a screen share (origin bottom left), as the window gives it.
void releaseAt(testsupport::GameWorld& gw, glm::vec2 share) {
    // Press and release share one position, so this is a tap and not a drag. The share is scaled
    // to the pointer's screen units: 0.5 of the width is its middle. The flag is set after
    // beginFrame and stays up through both the button pass and the stepped frame, so button
    // handling and per-frame code see the same release.
    eng::Pointer& p = gw.world().pointer();
    p.beginFrame();
    p.position = p.pressPosition = share * p.screenSize;
    p.released = true;
    eng::PressScreenButtons(gw.world());
    gw.steps(1);
    p.beginFrame();
}

TEST_F(DeliveryMenuTest, TheCloseControlAndAPressOutsideCloseIt) {
    gw.steps(1);
    const eng::GameObject& menu = gw.object("UI/DeliveryMenu");
    const eng::Button& open = gw.component<eng::Button>("UI/DeliveryMenuButton");
    const eng::Button& close = gw.component<eng::Button>("UI/DeliveryMenu/Close");
    // Button bounds are shares of the screen like releaseAt's argument, so their midpoint can be
    // passed on unchanged. The close control's bounds are read while the menu is still closed.
    const glm::vec2 openAt = 0.5f * (open.screenMin + open.screenMax);
    const glm::vec2 closeAt = 0.5f * (close.screenMin + close.screenMax);
    struct Case {
        const char* what;
        glm::vec2 at;
        bool staysOpen;
    };
    // The last case guards against one release acting twice: if it closed the menu as an outside
    // press and then toggled it through the button, the menu would end up open.
    for (const Case c : {Case{"the close control", closeAt, false},
                         Case{"the menu's own area", {0.5f, 0.5f}, true},
                         Case{"above the menu, over the factory", {0.5f, 0.9f}, false},
                         Case{"beside the menu", {0.01f, 0.5f}, false},
                         Case{"the delivery button", openAt, false}}) {
        releaseAt(gw, openAt);
        ASSERT_TRUE(menu.activeSelf()) << c.what;
        releaseAt(gw, c.at);
        EXPECT_EQ(menu.activeSelf(), c.staysOpen) << c.what;
        // The next case opens the menu with the same toggle button, so a menu left open here would
        // be closed by it and fail the assertion.
        if (menu.activeSelf()) releaseAt(gw, closeAt);
    }
}

TEST_F(DeliveryMenuTest, TheCameraDoesNotSwipeWhileTheMenuIsOpen) {
    gw.steps(1);
    const CameraController& camera = gw.component<CameraController>("CameraRig");
    eng::Button& open = gw.component<eng::Button>("UI/DeliveryMenuButton");
    ASSERT_TRUE(open.Press());
    EXPECT_TRUE(camera.stopHorizontalMovement);
    ASSERT_TRUE(gw.component<eng::Button>("UI/DeliveryMenu/Close").Press());
    EXPECT_FALSE(camera.stopHorizontalMovement);
    // Closing by the toggle button must release the camera just as the close control does, so both
    // ways out are tried.
    ASSERT_TRUE(open.Press());
    ASSERT_TRUE(open.Press());
    EXPECT_FALSE(camera.stopHorizontalMovement);
}

// One row ties a panel's object name to its upgrade type and to the hub method its purchase must
// call.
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
    // Exactly one listener means one purchase raises one setting once. The assertion stops the
    // test here because the next lines index the first listener.
    ASSERT_EQ(panel.action.listeners.size(), 1u);
    EXPECT_EQ(panel.action.listeners[0].describe(), w.call);
    EXPECT_EQ(panel.action.listeners[0].target.tryGet(), &gw.component<Delivered>("Factory/Hub"));
}

// The names alone do not give the pairing: FurnelloStack raises the box stack, while
// FurnelloCapacity raises the box texture. The last argument names each test after its panel, so
// panel names must stay unique and free of spaces or punctuation.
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
