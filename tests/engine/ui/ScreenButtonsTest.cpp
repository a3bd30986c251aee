// A pointer release presses the screen button under it, the topmost where buttons overlap.
#include "engine/ui/ScreenButtons.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenHit.h"
#include "support/Probe.h"

namespace {

struct Clicks : eng::Component {
    int n = 0;
    void Count() { ++n; }
};

class ScreenButtonsTest : public ::testing::Test {
  protected:
    eng::Button& button(const char* name, glm::vec2 min, glm::vec2 max, Clicks& to) {
        eng::Button& b = world.CreateObject(name).AddComponent<eng::Button>();
        b.screenMin = min;
        b.screenMax = max;
        b.AddListener(eng::Callback::member<&Clicks::Count>(&to));
        return b;
    }
    // A release at px of a press made at `from` (a tap when left out).
    void release(glm::vec2 px, std::optional<glm::vec2> from = std::nullopt) {
        eng::Pointer& p = world.pointer();
        p.beginFrame();
        p.screenSize = {100, 200};
        p.position = px;
        p.pressPosition = from.value_or(px);
        p.released = true;
    }
    eng::World world;
    Clicks& under = world.CreateObject("A").AddComponent<Clicks>();
    Clicks& over = world.CreateObject("B").AddComponent<Clicks>();
};

TEST_F(ScreenButtonsTest, TheButtonDrawnLastTakesTheRelease) {
    button("Under", {0, 0}, {1, 1}, under);
    eng::Button& top = button("Over", {0.4f, 0.4f}, {0.6f, 0.6f}, over);
    release({50, 100});
    EXPECT_EQ(eng::PressScreenButtons(world), &top);
    EXPECT_EQ(over.n, 1);
    EXPECT_EQ(under.n, 0);
    release({10, 10});  // outside the top one
    eng::PressScreenButtons(world);
    EXPECT_EQ(under.n, 1);
}

TEST_F(ScreenButtonsTest, HiddenButtonsAndMereHoldsPressNothing) {
    eng::Button& b = button("Only", {0, 0}, {1, 1}, under);
    b.gameObject().SetActive(false);
    release({50, 100});
    EXPECT_EQ(eng::PressScreenButtons(world), nullptr);
    b.gameObject().SetActive(true);
    world.pointer().released = false;
    world.pointer().held = true;
    EXPECT_EQ(eng::PressScreenButtons(world), nullptr);
    EXPECT_EQ(under.n, 0);
}

TEST_F(ScreenButtonsTest, OnlyAPressThatBeganOnTheButtonClicksIt) {
    button("Booster", {0.4f, 0.4f}, {0.6f, 0.6f}, over);
    release({50, 100}, glm::vec2{10, 10});  // it flew in under a held pointer
    EXPECT_EQ(eng::PressScreenButtons(world), nullptr);
    release({50, 100}, glm::vec2{52, 98});  // a small slip inside it still counts
    EXPECT_NE(eng::PressScreenButtons(world), nullptr);
    EXPECT_EQ(over.n, 1);
}

TEST_F(ScreenButtonsTest, AShownPanelAloneTakesPresses) {
    eng::GameObject& menu = world.CreateObject("Menu");
    menu.transform().setLocalPosition({270.0f, 480.0f, 0.0f});
    auto& panel = menu.AddComponent<eng::Image>();
    panel.size = {300.0f, 300.0f};
    panel.panel = true;
    eng::Button& inside = button("Inside", {0.45f, 0.45f}, {0.55f, 0.55f}, under);
    inside.transform().SetParent(&menu.transform());
    // A HUD button drawn after the panel, over the same spot.
    button("Hud", {0.4f, 0.4f}, {0.6f, 0.6f}, over);
    release({50, 100});
    EXPECT_EQ(eng::PressScreenButtons(world), &inside);
    EXPECT_EQ(over.n, 0);
    release({42, 82});  // on the HUD button only
    EXPECT_EQ(eng::PressScreenButtons(world), nullptr);
    menu.SetActive(false);
    release({50, 100});
    eng::PressScreenButtons(world);
    EXPECT_EQ(over.n, 1);
}

}  // namespace

namespace {

// Presses over screen UI belong to the screen; while a panel is shown, all of them do.
TEST(ScreenHit, APanelTakesEveryPressWhileShown) {
    eng::World world;
    eng::GameObject& button = world.CreateObject("Button");
    auto& b = button.AddComponent<eng::Button>();
    b.screenMin = {0.0f, 0.0f};
    b.screenMax = {0.2f, 0.1f};
    eng::GameObject& menu = world.CreateObject("Menu");
    menu.transform().setLocalPosition({270.0f, 480.0f, 0.0f});
    auto& panel = menu.AddComponent<eng::Image>();
    panel.size = {100.0f, 100.0f};
    panel.panel = true;
    menu.SetActive(false);
    eng::Pointer& p = world.pointer();
    struct Case {
        glm::vec2 at;  // share of the screen
        bool menuShown;
        bool screen;
    };
    for (const Case c : {Case{{0.1f, 0.05f}, false, true}, Case{{0.5f, 0.9f}, false, false},
                         Case{{0.5f, 0.5f}, true, true}, Case{{0.5f, 0.9f}, true, true}}) {
        menu.SetActive(c.menuShown);
        p.position = c.at * p.screenSize;
        EXPECT_EQ(eng::PointerOverScreenUi(world), c.screen) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
