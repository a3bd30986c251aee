/*
 * Sends a single FPSLabel hand-made mouse events and button states and checks what they do to its
 * text, colour, size and visibility. The fixture loads a world holding just the label and gives
 * its window a known size, so the hit tests have fixed edges. Each test starts from a newly built
 * label, since its state carries over from one event to the next within a test.
 */
#include "game/presentation/FPSLabel.h"

#include <gtest/gtest.h>

#include "support/GameWorld.h"

namespace {

using Event = FPSLabel::GuiEvent;

class FPSLabelTest : public ::testing::Test {
  protected:
    FPSLabelTest() {
        gw.load(R"({"objects":[{"name":"FPS Label","components":[{"type":"FPSLabel"}]}]})");
        label = &gw.component<FPSLabel>("FPS Label");
        label->SetWindowSize(100, 20);  // 105 x 45 at (20, 20)
    }
    static Event click(int button, glm::vec2 at, int count = 2) {
        Event e;
        e.type = Event::Type::MouseDown;
        e.button = button;
        e.clickCount = count;
        e.mousePosition = at;
        // Left and right clicks are sent as already used and must still act. The middle-click test
        // clears this flag first.
        e.used = true;
        return e;
    }
    static Event scroll(float dy, glm::vec2 at = {30, 30}) {
        Event e;
        e.type = Event::Type::ScrollWheel;
        e.delta = {0, dy};
        e.mousePosition = at;
        return e;
    }
    testsupport::GameWorld gw;
    FPSLabel* label = nullptr;
};

TEST_F(FPSLabelTest, SmoothedTextInBothFormats) {
    // Five seconds of even frames let the smoothed time settle: 1000 / 60 is 16.67 ms, shown as
    // 16.7.
    for (int i = 0; i < 300; ++i) gw.world().Frame(1.0 / 60.0);
    EXPECT_EQ(label->FormatText(), "16.7 ms (60 fps)");
    label->HandleGuiEvent(click(0, {30, 30}));
    EXPECT_EQ(label->FormatText(), "60 fps");
    label->HandleGuiEvent(click(0, {30, 30}));
    EXPECT_EQ(label->FormatText(), "16.7 ms (60 fps)");
}

TEST_F(FPSLabelTest, SecondaryDoubleClicksCycleTheFiveColours) {
    EXPECT_EQ(label->m_LabelStyle.color, glm::vec4(1, 1, 1, 1));
    const glm::vec4 expected[] = {
        {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    for (const glm::vec4& c : expected) {
        label->HandleGuiEvent(click(1, {30, 30}));
        EXPECT_EQ(label->m_LabelStyle.color, c);
    }
    // The fifth click wraps the index back to the white it began with.
    EXPECT_EQ(label->m_ColorIndex, 0);
    // Outside the window, or a single click, changes nothing.
    label->HandleGuiEvent(click(1, {200, 30}));
    label->HandleGuiEvent(click(1, {30, 30}, 1));
    EXPECT_EQ(label->m_ColorIndex, 0);
}

TEST_F(FPSLabelTest, ScrollSizesWithinTheClampsAndAMiddleDoubleClickResets) {
    for (int i = 0; i < 10; ++i) label->HandleGuiEvent(scroll(-1));
    EXPECT_NEAR(label->m_HeightPercentage, 0.15f, 1e-5f);
    // Fifteen more steps of 0.01 would reach 0.30, so the upper clamp has to stop it at 0.25.
    for (int i = 0; i < 15; ++i) label->HandleGuiEvent(scroll(-1));
    EXPECT_FLOAT_EQ(label->m_HeightPercentage, 0.25f);
    label->HandleGuiEvent(scroll(-1));
    EXPECT_FLOAT_EQ(label->m_HeightPercentage, 0.25f);
    for (int i = 0; i < 40; ++i) label->HandleGuiEvent(scroll(1));
    EXPECT_FLOAT_EQ(label->m_HeightPercentage, 0.02f);
    label->HandleGuiEvent(scroll(-1, {500, 500}));  // outside: no change
    EXPECT_FLOAT_EQ(label->m_HeightPercentage, 0.02f);
    // The font follows the height given: 2% of 1000 is 20.
    EXPECT_EQ(label->FontSize(1000), 20);

    label->SetWindowRect({300, 400, 105, 45});
    // This point lies outside the window just moved to (300, 400), so the reset does not depend on
    // a hit. It restores both the size and the position.
    Event middle = click(2, {5, 900});
    middle.used = false;
    label->HandleGuiEvent(middle);
    EXPECT_FLOAT_EQ(label->m_HeightPercentage, 0.05f);
    EXPECT_EQ(label->m_WindowRect.x, 20.0f);
    EXPECT_EQ(label->m_WindowRect.y, 20.0f);
}

TEST_F(FPSLabelTest, WindowEdgesAndTheTwoButtonToggle) {
    const FPSLabel::Rect r = label->m_WindowRect;
    EXPECT_TRUE(r.Contains({20, 20}));
    // The right and bottom edges are exclusive: 20 + 105 = 125 and 20 + 45 = 65 are already
    // outside.
    EXPECT_FALSE(r.Contains({125, 30}));
    EXPECT_FALSE(r.Contains({30, 65}));
    label->PointerButtons(true, true, false, true);
    EXPECT_FALSE(label->m_ShowLabel);
    // Differs from the call before only in the last argument. Had it toggled again, the label
    // would be back on.
    label->PointerButtons(true, true, false, false);
    EXPECT_FALSE(label->m_ShowLabel);
    label->PointerButtons(false, true, true, true);
    EXPECT_TRUE(label->m_ShowLabel);
}

}  // namespace
