/*
 * Plays small JSON scenes through a World and checks how the Animator moves an object, changes
 * state and calls methods on its neighbour component. Most tests load the walker scene, set its
 * "move" parameter, step the world in frames and then read the state name, the x position or the
 * shared journal, where Relay's calls are recorded. Parameterised tests repeat this for several
 * speeds, time scales and frame lengths. The last group loads faulty controllers and checks that
 * the error names the field at fault.
 */
#include "engine/animation/Animator.h"

#include "engine/core/EngineComponents.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "support/Relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::journal;

// Idle until "move"; Off walks x from 0 to 100 in 2 s with events at 0, 1 and 2; Back turns
// round and walks home in 2 s; then Idle again.
constexpr const char* kWalker = R"({ "objects": [ { "name": "Boy", "components": [
  { "type": "Animator",
    "bools": [ { "name": "move" } ],
    "floats": [ { "name": "speedMultiplier", "value": 1 } ],
    "speedParameter": "speedMultiplier",
    "controller": { "entry": "Idle", "states": [
      { "name": "Idle", "length": 1, "loop": true,
        "position": [ { "time": 0, "value": [0, 0, 0] } ],
        "rotation": [ { "time": 0, "value": [0, 0, 0] } ],
        "transitions": [ { "to": "Off", "when": "move" } ] },
      { "name": "Off", "length": 2,
        "position": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [100, 0, 0] } ],
        "events": [ { "time": 0, "component": "Relay", "method": "Pong" },
                    { "time": 1, "component": "Relay", "method": "Ping" },
                    { "time": 2, "component": "Relay", "method": "Pong" } ],
        "transitions": [ { "to": "Back", "atEnd": true } ] },
      { "name": "Back", "length": 2,
        "position": [ { "time": 0, "value": [100, 0, 0] }, { "time": 2, "value": [0, 0, 0] } ],
        "rotation": [ { "time": 0, "value": [0, 180, 0] } ],
        "transitions": [ { "to": "Idle", "atEnd": true } ] } ] } },
  { "type": "Relay" } ] } ] })";

class AnimatorTest : public ::testing::Test {
  protected:
    // The component types must be registered before a scene that names them is loaded. The journal
    // outlives a single test, so it is emptied here; otherwise earlier calls would be counted too.
    void SetUp() override {
        eng::RegisterEngineComponents();
        testsupport::registerRelay();
        journal().clear();
    }
    void load(const std::string& text) {
        eng::LoadSceneJson(world, nlohmann::json::parse(text), "test");
    }
    // The object is looked up on every call and not checked for null, so load must have run first.
    eng::Animator& animator() { return *world.Find("Boy")->GetComponent<eng::Animator>(); }
    float x() { return world.Find("Boy")->transform().localPosition().x; }
    void run(double seconds, double frame = 0.02) {
        // Rounds to the nearest whole number of frames, because a quotient such as 0.98 / 0.02 may
        // come out just under 49 and lose a frame. Time that doesn't fill a frame can be dropped:
        // 3.4 s at 0.3 s gives 11 frames, or 3.3 s.
        const int frames = static_cast<int>(seconds / frame + 0.5);
        for (int i = 0; i < frames; ++i) world.Frame(frame);
    }
    eng::World world;
};

TEST_F(AnimatorTest, ParametersKeepTheirValues) {
    load(kWalker);
    eng::Animator& a = animator();
    EXPECT_FALSE(a.GetBool("move"));
    EXPECT_FLOAT_EQ(a.GetFloat("speedMultiplier"), 1.0f);
    a.SetBool("move", true);
    a.SetFloat("speedMultiplier", 2.0f);
    // "added" is not in the scene: setting a float creates it. Reading an unknown name gives false
    // or 0 and is no error.
    a.SetFloat("added", 0.5f);
    EXPECT_TRUE(a.GetBool("move"));
    EXPECT_FLOAT_EQ(a.GetFloat("speedMultiplier"), 2.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("added"), 0.5f);
    EXPECT_FALSE(a.GetBool("unknown"));
    EXPECT_FLOAT_EQ(a.GetFloat("unknown"), 0.0f);
}

TEST_F(AnimatorTest, ABoolStartsTheWalkAndTheClipsChainAtTheirEnds) {
    load(kWalker);
    run(3.0);
    EXPECT_EQ(animator().stateName(), "Idle");
    EXPECT_FLOAT_EQ(x(), 0.0f);

    animator().SetBool("move", true);
    // The frame that sees the bool already plays its 0.02 s in Off. Together with the next 0.98 s
    // that makes 1 s, half of the way to 100.
    run(0.02);
    EXPECT_EQ(animator().stateName(), "Off");
    run(0.98);
    EXPECT_NEAR(x(), 50.0f, 1e-3f);
    animator().SetBool("move", false);  // the clip plays to its end regardless
    run(1.0);
    // Two seconds is the seam between the clips. Off ends at 100 and Back begins there, so x holds
    // whichever side rounding falls on; the state name is not checked here.
    EXPECT_NEAR(x(), 100.0f, 1e-3f);
    run(1.0);
    EXPECT_EQ(animator().stateName(), "Back");
    EXPECT_NEAR(x(), 50.0f, 1e-3f);
    const glm::quat turned = world.Find("Boy")->transform().localRotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(turned, glm::quat(glm::radians(glm::vec3(0, 180, 0))))), 1.0f,
                1e-5f);
    run(1.02);  // a frame of slack for the sum of frame times
    EXPECT_EQ(animator().stateName(), "Idle");
    EXPECT_FLOAT_EQ(x(), 0.0f);
    // With "move" cleared the walker must stay in Idle; left true, it would set off again.
    run(2.0);
    EXPECT_EQ(animator().stateName(), "Idle");
}

// One playback case. The clip time played is speed times seconds: speed 2 for 1.5 s gives 3 s,
// which is all of Off and 1 s of Back, so x is 50.
struct Pace {
    float speed;
    double timeScale;
    double seconds;  // of game time after "move"
    float expectedX;
};

class AnimatorPaceTest : public AnimatorTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(AnimatorPaceTest, PlaybackFollowsTheSpeedParameterOnScaledTime) {
    const Pace& p = GetParam();
    load(kWalker);
    run(0.1);
    animator().SetFloat("speedMultiplier", p.speed);
    animator().SetBool("move", true);
    world.time().timeScale = p.timeScale;
    // Frames are given in real time, so the game time is divided by the scale: 0.5 s at scale 0.5
    // takes 1 s of frames, and x reaches 25.
    run(p.seconds / p.timeScale);
    EXPECT_NEAR(x(), p.expectedX, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorPaceTest,
                         ::testing::Values(Pace{1.0f, 1.0, 0.5, 25.0f}, Pace{2.0f, 1.0, 0.5, 50.0f},
                                           Pace{2.0f, 1.0, 1.5, 50.0f},  // on the way back
                                           Pace{1.0f, 0.5, 0.5, 25.0f},  // 1 s of real time
                                           Pace{0.0f, 1.0, 1.0, 0.0f}));

// Whatever the frame length, each event fires once, in the frame that reaches its time.
class AnimatorEventTest : public AnimatorTest, public ::testing::WithParamInterface<double> {};

TEST_P(AnimatorEventTest, EventsFireOnceAtTheirTime) {
    const double frame = GetParam();
    load(kWalker);
    animator().SetBool("move", true);
    std::vector<double> firedAt;  // end of the frame in which each call came
    double t = 0.0;
    while (t < 6.0) {
        world.Frame(frame);
        t += frame;
        // Cleared after every frame, so only the first one starts a walk. The walk is over after 4
        // s, and a bool still set would start a second one with more events within the 6 s.
        animator().SetBool("move", false);
        while (firedAt.size() < journal().size()) firedAt.push_back(t);
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"Boy.Pong", "Boy.Ping", "Boy.Pong"}));
    ASSERT_EQ(firedAt.size(), 3u);
    const double slack = 1e-4;
    EXPECT_NEAR(firedAt[0], frame, slack);  // entering the state
    // Here i is both the index and the event's time in seconds. A call may come up to one frame
    // late but not early: with 0.3 s frames, the event at 1 s comes in the frame ending at 1.2 s.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(firedAt[i], i - slack) << i;
        EXPECT_LT(firedAt[i], i + frame + slack) << i;
    }
    EXPECT_EQ(animator().stateName(), "Idle");
}

// A frame that ends a clip plays its leftover time in the next state.
TEST_F(AnimatorTest, LeftoverTimePlaysOnInTheNextState) {
    load(kWalker);
    animator().SetBool("move", true);
    for (int i = 0; i < 9; ++i) world.Frame(0.3);  // 2.7 s: 0.7 s into Back
    EXPECT_EQ(animator().stateName(), "Back");
    EXPECT_NEAR(animator().stateTime(), 0.7f, 1e-4f);
    // Back covers 50 units a second, so 0.7 s takes x from 100 to 65. If the 0.1 s left over when
    // Off ends at 2.1 s were lost, x would be 70.
    EXPECT_NEAR(x(), 65.0f, 1e-2f);
}

// Frames of 0.3 s step over the events at 1 and 2 s, while thirds of a second land on them but for
// rounding.
INSTANTIATE_TEST_SUITE_P(Frames, AnimatorEventTest, ::testing::Values(0.02, 0.3, 1.0 / 3.0));

TEST_F(AnimatorTest, OneLongStepPlaysEveryEventAndChainsStates) {
    load(kWalker);
    animator().SetBool("move", true);
    world.Frame(0.02);  // enters Off
    animator().SetBool("move", false);
    // Off has 1.98 s left and Back takes 2 s, so about 0.52 s remains for Idle. "move" has to be
    // cleared before this, or Idle would lead into Off again and fire more events.
    animator().Advance(4.5);  // through Off and Back into Idle
    EXPECT_EQ(journal(), (std::vector<std::string>{"Boy.Pong", "Boy.Ping", "Boy.Pong"}));
    EXPECT_EQ(animator().stateName(), "Idle");
}

// This controller names no entry and no speed parameter, and its only state must still play. The
// 11 frames cover 3.3 s, which takes in the events at 0.5, 1.5 and 2.5 s but not the one at 3.5 s.
TEST_F(AnimatorTest, ALoopingClipFiresItsEventsEachLoop) {
    load(R"({ "objects": [ { "name": "Boy", "components": [
      { "type": "Animator", "controller": { "states": [
        { "name": "Bob", "length": 1, "loop": true,
          "events": [ { "time": 0.5, "component": "Relay", "method": "Ping" } ] } ] } },
      { "type": "Relay" } ] } ] })");
    run(3.4, 0.3);
    EXPECT_EQ(journal().size(), 3u);
}

// One faulty controller. The name becomes part of the test's name, so it must be unique and hold
// only characters allowed there; every string in mentions must occur in the error message.
struct BadController {
    const char* name;
    const char* controller;
    std::vector<std::string> mentions;
};

class AnimatorLoadTest : public AnimatorTest,
                         public ::testing::WithParamInterface<BadController> {};

TEST_P(AnimatorLoadTest, BadControllerIsALoadErrorNamingTheField) {
    const BadController& c = GetParam();
    // The scene around the controller is valid and has a Relay for events to refer to, so the load
    // can fail only because of the controller.
    const std::string text =
        std::string(R"({ "objects": [ { "name": "Boy", "components": [ { "type": "Relay" },
        { "type": "Animator", "controller": )") +
        c.controller + "} ] } ] }";
    try {
        load(text);
        // Reached only if the load accepts the controller. An exception of another type is not
        // caught here and fails the test as well.
        ADD_FAILURE() << "no SceneError";
    } catch (const eng::SceneError& e) {
        const std::string what = e.what();
        for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
}

// Order faults are reported for the whole list, a repeated name at the second state that uses it,
// and an unknown method at the event itself. Relay answers to Ping and Pong, so "Ring" is the one
// that can't be found.
INSTANTIATE_TEST_SUITE_P(
    Problems, AnimatorLoadTest,
    ::testing::Values(
        BadController{"unknownTarget",
                      R"({ "states": [ { "name": "A", "transitions": [ { "to": "B" } ] } ] })",
                      {"controller.states[0].transitions[0].to", "'B'"}},
        BadController{"unknownEntry",
                      R"({ "entry": "B", "states": [ { "name": "A" } ] })",
                      {"controller.entry", "'B'"}},
        BadController{"twoStatesOneName",
                      R"({ "states": [ { "name": "A" }, { "name": "A" } ] })",
                      {"controller.states[1].name"}},
        BadController{"keysOutOfOrder",
                      R"({ "states": [ { "name": "A", "position": [
                         { "time": 1, "value": [0, 0, 0] }, { "time": 0, "value": [1, 0, 0] } ] } ] })",
                      {"controller.states[0].position"}},
        BadController{"eventsOutOfOrder",
                      R"({ "states": [ { "name": "A", "events": [
                         { "time": 1, "component": "Relay", "method": "Ping" },
                         { "time": 0, "component": "Relay", "method": "Pong" } ] } ] })",
                      {"controller.states[0].events"}},
        BadController{"eventMethodUnknown",
                      R"({ "states": [ { "name": "A", "events": [
                         { "time": 0, "component": "Relay", "method": "Ring" } ] } ] })",
                      {"controller.states[0].events[0].method", "Ring"}},
        BadController{"noStates", R"({ "states": [] })", {"controller.states"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
