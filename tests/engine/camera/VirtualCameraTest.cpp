// Dolly tracks walked by distance, virtual cameras riding them, and the brain that gives the
// scene camera the live one's pose.
#include "engine/camera/CameraBrain.h"
#include "engine/camera/SmoothPath.h"
#include "engine/camera/VirtualCamera.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

// The track is 40 long and lifted to y 10 by its object. Near rides its middle, so it sits at x
// 20. Near and Far share priority 5, which leaves their order in this list to settle the tie.
constexpr const char* kRig = R"({"objects":[
  {"name":"Track","position":[0,10,0],"components":[{"type":"SmoothPath",
    "waypoints":[[0,0,0],[10,0,0],[40,0,0]]}]},
  {"name":"Near","rotation":[-30,0,0],"components":[
    {"type":"VirtualCamera","priority":5,"track":"Track","pathPosition":0.5}]},
  {"name":"Far","position":[0,50,50],"rotation":[-60,0,0],"components":[
    {"type":"VirtualCamera","priority":5}]},
  {"name":"Main Camera","components":[{"type":"Camera"},{"type":"CameraBrain"}]}
]})";

class VirtualCameraTest : public ::testing::Test {
  protected:
    void SetUp() override { gw.load(kRig); }
    glm::vec3 cameraAt() { return gw.object("Main Camera").transform().position(); }
    testsupport::GameWorld gw;
};

// The second waypoint is 10 along a track of 40, so it lies at 0.25. Counting by waypoints would
// put it at 0.5, where distance gives x 20. Units below 0 or above 1 stay at the ends.
TEST_F(VirtualCameraTest, TrackPositionsGoEvenlyByDistanceAndClamp) {
    const auto& track = gw.component<eng::SmoothPath>("Track");
    EXPECT_NEAR(track.length(), 40.0f, 0.01f);
    struct Case {
        float units;
        float x;
    };
    // The waypoints are unevenly spaced; position units still follow the distance.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 10.0f}, Case{0.5f, 20.0f}, Case{1.0f, 40.0f},
                         Case{-1.0f, 0.0f}, Case{3.0f, 40.0f}}) {
        const glm::vec3 p = track.EvaluatePosition(c.units);
        EXPECT_NEAR(p.x, c.x, 0.05f) << c.units;
        EXPECT_NEAR(p.y, 10.0f, 1e-4f) << "the track's object carries it";
    }
}

TEST_F(VirtualCameraTest, ACameraOnATrackSitsAtItsPathPosition) {
    auto& near = gw.component<eng::VirtualCamera>("Near");
    EXPECT_NEAR(gw.object("Near").transform().position().x, 20.0f, 0.05f);
    // 0.75 of 40 is 30. The object's position is read with no step in between, so the setter
    // itself must move it.
    near.setPathPosition(0.75f);
    EXPECT_NEAR(gw.object("Near").transform().position().x, 30.0f, 0.05f);
    EXPECT_FLOAT_EQ(near.pathPosition, 0.75f);
}

// Each change is followed by a step before the brain is asked again. Far wins once its priority is
// 10, and loses to Near when its object is inactive, whatever its priority.
TEST_F(VirtualCameraTest, TheSceneCameraTakesTheHighestPriorityActiveCamera) {
    auto& near = gw.component<eng::VirtualCamera>("Near");
    auto& far = gw.component<eng::VirtualCamera>("Far");
    auto& brain = gw.component<eng::CameraBrain>("Main Camera");
    gw.steps(1);
    EXPECT_EQ(brain.live(), &near) << "on a tie the first listed";
    far.priority = 10;
    gw.steps(1);
    EXPECT_EQ(brain.live(), &far);
    EXPECT_NEAR(cameraAt().z, 50.0f, 1e-4f);
    gw.object("Far").SetActive(false);
    gw.steps(1);
    EXPECT_EQ(brain.live(), &near);
    near.setPathPosition(1.0f);
    gw.steps(1);
    EXPECT_NEAR(cameraAt().x, 40.0f, 0.05f);
    const glm::quat turned = gw.object("Main Camera").transform().rotation();
    const glm::quat want = gw.object("Near").transform().rotation();
    // The dot product of two unit quaternions is 1 when they are equal, so this one number
    // compares the whole rotation.
    EXPECT_NEAR(glm::dot(turned, want), 1.0f, 1e-5f);
}

TEST_F(VirtualCameraTest, WithoutALiveCameraTheViewStays) {
    // This first step gives the scene camera a live camera's pose, so the later comparison is
    // against a view the brain has set.
    gw.steps(1);
    const glm::vec3 before = cameraAt();
    gw.object("Near").SetActive(false);
    gw.object("Far").SetActive(false);
    gw.steps(2);
    EXPECT_EQ(gw.component<eng::CameraBrain>("Main Camera").live(), nullptr);
    // Compared exactly, with no tolerance: the pose must be left alone, not worked out again.
    EXPECT_EQ(cameraAt(), before);
}

}  // namespace
