/*
 * Checks the pop-up that shows earned money and travels between two points in a given time.
 * MoveTowardsPosition starts it, and notPlaying is the gate: while it is false, further calls are
 * dropped, not queued. The tests advance time with frames of 0.02 s.
 */
#include "game/economy/MoneyDisplay.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/Label.h"
#include "support/GameWorld.h"

namespace {

class MoneyDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gw.load(R"({"objects":[{"name":"Dough","components":[
            {"type":"MoneyDisplay","moneySprite":"Dough/Popup"}],
          "children":[{"name":"Popup","active":false,
            "components":[{"type":"Label","worldSpace":true}]}]}]})");
        gw.steps(1);
        display = &gw.component<MoneyDisplay>("Dough");
        popup = &gw.object("Dough/Popup");
    }
    // Half a second of travel is 25 frames.
    void show(float money) { display->MoveTowardsPosition(kFrom, kTo, money, 0.5f); }
    const std::string& text() { return popup->GetComponent<eng::Label>()->text; }

    static constexpr glm::vec3 kFrom{1.0f, 2.0f, 3.0f}, kTo{1.0f, 12.0f, 3.0f};
    testsupport::GameWorld gw;
    MoneyDisplay* display = nullptr;
    eng::GameObject* popup = nullptr;
};

TEST_F(MoneyDisplayTest, OnePopUpAtATimeTheNextAfterItEnded) {
    ASSERT_TRUE(display->notPlaying);
    show(7.5f);
    EXPECT_FALSE(display->notPlaying);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(text(), "$8");  // whole coins, as the balance shows them
    EXPECT_EQ(popup->transform().position(), kFrom);
    const glm::quat tilt = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(popup->transform().rotation(), tilt)), 1.0f, 1e-6f);

    gw.steps(10);  // 0.2 s in: dropped
    show(4.0f);
    EXPECT_EQ(text(), "$8");  // whole coins, as the balance shows them
    // The dropped call must not send the running pop-up back to its start either.
    EXPECT_GT(popup->transform().position().y, kFrom.y);

    gw.steps(20);  // 0.6 s: the first one has ended
    EXPECT_TRUE(display->notPlaying);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(popup->transform().position(), kTo);
    show(4.0f);
    EXPECT_EQ(text(), "$4");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->transform().position(), kFrom);
}

TEST_F(MoneyDisplayTest, AMissingPopUpFailsWithoutBlockingTheNext) {
    display->moneySprite = nullptr;
    EXPECT_THROW(show(4.0f), eng::MissingReferenceError);
    // The gate must still be open after the exception. If it had closed first, no later pop-up
    // would ever show.
    EXPECT_TRUE(display->notPlaying);
    display->moneySprite = popup;
    show(4.0f);
    EXPECT_EQ(text(), "$4");
}

}  // namespace
