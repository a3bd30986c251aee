// The swipe camera on a small rig: threshold, clamps, the hint and its stored key, the glide
// back and the block.
#include "game/input/CameraController.h"

#include "engine/camera/CameraBrain.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

// The track runs 100 units along x, so a path position of 0.8 puts the camera at x = 80. The
// second camera starts with the higher priority, 7 against 5, so the first goes live only if the
// controller raises it.
constexpr const char* kRig = R"({"objects":[
  {"name":"Rig","components":[{"type":"CameraController",
    "virtualCameras":[{"virtualCamera":"Rig/Cam","smoothPath":"Rig/Track","limit":0.8},
                      {"virtualCamera":"Rig/Other","smoothPath":"Rig/Track","limit":1}],
    "SwipeToPlay":"Hint"}],
   "children":[
    {"name":"Track","components":[{"type":"SmoothPath","waypoints":[[0,100,50],[100,100,50]]}]},
    {"name":"Cam","components":[{"type":"VirtualCamera","priority":5,"track":"Rig/Track"}]},
    {"name":"Other","components":[{"type":"VirtualCamera","priority":7,"track":"Rig/Track"}]}]},
  {"name":"Main Camera","components":[{"type":"Camera"},{"type":"CameraBrain"}]},
  {"name":"Hint"}
]})";

// A world with the rig and a finger to drive it.
struct Rig {
    // The key has to be stored before the load to be there when the controller starts. With 0 no
    // key is written at all.
    void start(int swipeKey = 0) {
        if (swipeKey) gw.prefs().SetInt("Swipe", swipeKey);
        gw.load(kRig);
        gw.steps(1);
    }
    CameraController& controller() { return gw.component<CameraController>("Rig"); }
    float pathPosition() { return gw.component<eng::VirtualCamera>("Rig/Cam").pathPosition; }
    // One frame with the finger held and moved by `axis` on "Mouse X".
    void drag(float axis, int frames = 1) {
        // The pointer is filled in after beginFrame and before the step, so the controller sees
        // these values in that frame.
        for (int i = 0; i < frames; ++i) {
            eng::Pointer& p = gw.world().pointer();
            p.beginFrame();
            p.held = true;
            p.axisMouseX = axis;
            gw.steps(1);
        }
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            eng::Pointer& p = gw.world().pointer();
            p.beginFrame();
            p.held = false;
            gw.steps(1);
        }
    }
    bool hintShown() { return gw.object("Hint").activeSelf(); }
    testsupport::GameWorld gw;
};

// Inheriting the rig lets tests call its helpers directly, while a table test can still make a
// separate rig for each case.
class CameraControllerTest : public ::testing::Test, protected Rig {};

// The live camera gets priority 10. On a change the old one returns to its own 5, not to a shared
// value, and the brain picks up the new one in the next frame.
TEST_F(CameraControllerTest, TheFirstCameraGoesLiveOverTheOthers) {
    start();
    EXPECT_EQ(gw.component<eng::VirtualCamera>("Rig/Cam").priority, 10);
    EXPECT_EQ(gw.component<eng::VirtualCamera>("Rig/Other").priority, 7);
    controller().changeCamera(1);
    EXPECT_EQ(gw.component<eng::VirtualCamera>("Rig/Cam").priority, 5);
    EXPECT_EQ(gw.component<eng::VirtualCamera>("Rig/Other").priority, 10);
    gw.steps(1);
    EXPECT_EQ(gw.component<eng::CameraBrain>("Main Camera").live(),
              &gw.component<eng::VirtualCamera>("Rig/Other"));
}

// A swipe moves the position by -axis / 100: -0.25 gives 0.5 + 0.0025 = 0.5025. The threshold of
// 0.25 itself counts as a swipe, while 0.249 does not.
TEST_F(CameraControllerTest, OnlyMovesOfAQuarterOrMoreSwipe) {
    struct Case {
        float axis;
        float from;
        float to;
    };
    // Left (negative) goes along the track, right comes back.
    for (const Case c :
         {Case{-0.2f, 0.5f, 0.5f}, Case{0.2f, 0.5f, 0.5f}, Case{-0.249f, 0.5f, 0.5f},
          Case{-0.25f, 0.5f, 0.5025f}, Case{0.25f, 0.5f, 0.4975f}, Case{-3.0f, 0.5f, 0.53f}}) {
        Rig r;
        r.start();
        r.controller().position = c.from;
        r.drag(c.axis);
        EXPECT_NEAR(r.controller().position, c.to, 1e-6f) << c.axis;
        // The position was set directly on the controller, so the camera's path stays at 0 until a
        // swipe passes it on.
        EXPECT_NEAR(r.pathPosition(), c.from == c.to ? 0.0f : c.to, 1e-6f) << c.axis;
    }
}

// Each frame asks for a move of 0.5, so three frames back would reach -1.5 and three forward 1.5.
// They stop at 0 and at this camera's limit of 0.8.
TEST_F(CameraControllerTest, SwipesStopAtTheTrackStartAndTheCameraLimit) {
    start();
    drag(50.0f, 3);
    EXPECT_EQ(controller().position, 0.0f);
    EXPECT_EQ(pathPosition(), 0.0f);
    drag(-50.0f, 3);
    EXPECT_FLOAT_EQ(controller().position, 0.8f);
    EXPECT_FLOAT_EQ(pathPosition(), 0.8f);
    EXPECT_NEAR(gw.object("Main Camera").transform().position().x, 80.0f, 0.05f);
}

// Frames last 0.02 s. 50 idle frames, one drag and 48 more make 99 frames, or 1.98 s, after the
// first swipe, so the hint still shows; two more pass the 2 s. Had the second swipe restarted the
// count, the hint would still be there at the end.
TEST_F(CameraControllerTest, TheFirstSwipeHidesTheHintTwoSecondsLater) {
    start();
    idle(10);
    EXPECT_TRUE(hintShown()) << "a held finger that does not move is no swipe";
    drag(-1.0f);
    EXPECT_TRUE(controller().disableSwipe);
    idle(50);     // 1.0 s
    drag(-1.0f);  // a later swipe does not restart the count
    idle(48);
    EXPECT_TRUE(hintShown());
    idle(2);
    EXPECT_FALSE(hintShown());
}

TEST_F(CameraControllerTest, AStoredSwipeKeyHidesTheHintAtOnce) {
    start(1);
    EXPECT_FALSE(hintShown());
}

// setReset zeroes the controller's position at once, while the camera glides there over the next
// frames. At 0.02 per frame, 29 frames take 0.6 down to 0.02.
TEST_F(CameraControllerTest, GlidesBackAUnitASecondUntilATouch) {
    start();
    gw.component<eng::VirtualCamera>("Rig/Cam").setPathPosition(0.6f);
    controller().setReset();
    EXPECT_EQ(controller().position, 0.0f);
    idle(29);
    EXPECT_TRUE(controller().isReset);
    EXPECT_NEAR(pathPosition(), 0.02f, 1e-4f);
    idle(2);  // 0.6 s, and a frame for float rounding
    EXPECT_EQ(pathPosition(), 0.0f);
    EXPECT_FALSE(controller().isReset);

    // A touch stops it where it is; the next swipe counts from 0, not from there.
    gw.component<eng::VirtualCamera>("Rig/Cam").setPathPosition(0.6f);
    controller().setReset();
    idle(15);
    eng::Pointer& p = gw.world().pointer();
    p.beginFrame();
    p.pressed = p.held = true;
    // The glide still moves in the frame of the touch: 16 steps of 0.02 take 0.6 to 0.28, not to
    // 0.30.
    gw.steps(1);
    EXPECT_FALSE(controller().isReset);
    EXPECT_NEAR(pathPosition(), 0.28f, 1e-4f);
    idle(5);
    EXPECT_NEAR(pathPosition(), 0.28f, 1e-4f);
    // The position is 0 since the reset, so this swipe sets the camera to 0.01 and it jumps there
    // from 0.28.
    drag(-1.0f);
    EXPECT_NEAR(pathPosition(), 0.01f, 1e-5f);
}

TEST_F(CameraControllerTest, ABlockedSwipeDoesNothingButTheGlideGoesOn) {
    start();
    controller().StopHorizontalMovementTrue();
    drag(-5.0f, 3);
    EXPECT_EQ(pathPosition(), 0.0f);
    EXPECT_FALSE(controller().disableSwipe);
    gw.component<eng::VirtualCamera>("Rig/Cam").setPathPosition(0.5f);
    controller().setReset();
    // The finger is held but not newly pressed, so the glide goes on: ten frames take 0.5 to 0.3.
    drag(-5.0f, 10);
    EXPECT_NEAR(pathPosition(), 0.3f, 1e-4f);
    controller().StopHorizontalMovementfalse();
    drag(-5.0f);
    // One swipe from 0 gives 0.05. Had the blocked drags been added up, the position would be far
    // higher.
    EXPECT_NEAR(controller().position, 0.05f, 1e-6f);
}

}  // namespace
