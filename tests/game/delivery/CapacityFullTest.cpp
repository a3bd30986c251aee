/*
 * Checks the timed show of the storage-full notice: activating the object starts it, and it ends
 * by hiding itself. The fixture loads a one-notice scene, and until() steps the world to given
 * times on a clock that elapsed_ carries from call to call. Tests therefore name times since
 * activation in rising order and read position, alpha and active state between them.
 */
#include "game/delivery/CapacityFull.h"

#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kNotice = R"({"objects":[{"name":"UI","children":[
  {"name":"CapacityFull","active":false,"position":[100, 40, -300],
   "components":[{"type":"CapacityFull","text":"UI/CapacityFull"},
                 {"type":"Label","text":"Storage full!","worldSpace":true,
                  "color":[1, 0.3, 0.2, 0]}]}]}]})";

class CapacityFullTest : public ::testing::Test {
  protected:
    void SetUp() override { gw.load(kNotice); }
    eng::GameObject& notice() { return gw.object("UI/CapacityFull"); }
    float y() { return notice().transform().position().y; }
    float alpha() { return gw.component<eng::Label>("UI/CapacityFull").color.a; }
    // Frames of 0.02 s up to `t` seconds after the show began.
    void until(double t) {
        // The small margin absorbs rounding in the repeated 0.02 sums, so until(0.26) runs 13
        // frames and not a 14th.
        while (elapsed_ + 1e-9 < t) {
            gw.steps(1);
            elapsed_ += 0.02;
        }
    }
    testsupport::GameWorld gw;
    double elapsed_ = 0.0;
};

// Rises 50 while fading in (0.5 s), stays fully visible (0.5 s), fades out (0.5 s), then goes
// back and hides.
TEST_F(CapacityFullTest, RisesStaysFadesThenHidesAtItsStart) {
    notice().SetActive(true);
    until(0.26);
    // At 0.26 s the rise has covered 0.26 / 0.5 of its 50 units, which is 26.
    EXPECT_NEAR(y(), 40.0f + 26.0f, 1e-3f);  // linear
    EXPECT_GT(alpha(), 0.2f);
    EXPECT_LT(alpha(), 1.0f);
    until(0.5);
    EXPECT_NEAR(y(), 90.0f, 1e-3f);
    EXPECT_NEAR(alpha(), 1.0f, 1e-4f);
    until(0.98);
    EXPECT_NEAR(alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(y(), 90.0f, 1e-3f);
    until(1.26);
    EXPECT_GT(alpha(), 0.0f);
    EXPECT_LT(alpha(), 0.8f);
    EXPECT_TRUE(notice().activeSelf());
    until(1.54);
    EXPECT_FALSE(notice().activeSelf());
    EXPECT_EQ(notice().transform().position(), glm::vec3(100, 40, -300));
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(gw.component<CapacityFull>("UI/CapacityFull").startPos, glm::vec3(100, 40, -300));
}

TEST_F(CapacityFullTest, ActivatingItWhileItShowsDoesNotRestart) {
    notice().SetActive(true);
    until(0.3);
    // A restart here would leave only 0.2 s of rise by 0.5 s, so y would be near 60 instead of 90.
    notice().SetActive(true);
    until(0.5);
    EXPECT_NEAR(y(), 90.0f, 1e-3f);
    until(1.54);
    EXPECT_FALSE(notice().activeSelf());
    EXPECT_EQ(notice().transform().position(), glm::vec3(100, 40, -300));
}

TEST_F(CapacityFullTest, EveryLaterActivationPlaysTheWholeShowAgain) {
    for (int show = 0; show < 2; ++show) {
        // Without this reset the second round would start near 1.54, and until() would return
        // without running a frame.
        elapsed_ = 0.0;
        notice().SetActive(true);
        until(0.5);
        EXPECT_NEAR(y(), 90.0f, 1e-3f) << show;
        until(1.54);
        EXPECT_FALSE(notice().activeSelf()) << show;
        EXPECT_EQ(notice().transform().position(), glm::vec3(100, 40, -300)) << show;
    }
}

}  // namespace
