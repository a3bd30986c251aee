/*
 * Checks how coroutines and delayed calls, both tied to an owning component, advance with the
 * frames of an eng::World. StartRoutine runs a routine up to its first co_await, and later frames
 * resume it when its wait is over. Small routines report progress through pointers to the test's
 * local variables, so a count shows exactly how often each was resumed. Other tests deactivate or
 * destroy the owner and expect routines to end, whereas a delayed call ends only with destruction.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Probe;

eng::Routine waitThenMark(eng::WaitAwaiter wait, bool* done) {
    co_await wait;
    *done = true;
}

// Never finishes by itself, so it ends only when its owner is deactivated or destroyed. It counts
// before waiting, which makes the count 1 as soon as it is started.
eng::Routine countEveryFrame(int* n) {
    for (;;) {
        ++*n;
        co_await eng::NextFrame();
    }
}

eng::Routine hideOwnObject(eng::GameObject* go, int* after) {
    co_await eng::NextFrame();
    go->SetActive(false);
    co_await eng::NextFrame();
    // Must not be reached: the routine's object was hidden before the second wait.
    ++*after;
}

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::journal().clear(); }
    eng::World world;
    // Members are initialised in the order of their declaration, so world has to stay above this
    // line.
    Probe& probe = world.CreateObject("Owner").AddComponent<Probe>();
};

struct WaitCase {
    const char* name;
    eng::WaitAwaiter wait;
    double timeScale;
    int resumeFrame;  // frames of 0.125 s until the routine goes on
};

class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesInTheFrameItsWaitEnds) {
    const WaitCase& c = GetParam();
    world.time().timeScale = c.timeScale;
    bool done = false;
    world.StartRoutine(probe, waitThenMark(c.wait, &done));
    int resumedAt = 0;
    // The limit of 40 frames ends the loop for a wait that never finishes; resumedAt then stays 0
    // and the comparison fails.
    for (int frame = 1; frame <= 40 && !done; ++frame) {
        world.Frame(0.125);
        if (done) resumedAt = frame;
    }
    EXPECT_EQ(resumedAt, c.resumeFrame);
    EXPECT_EQ(world.routines().running(), 0u);
}

// Frames of 0.125 s add up exactly in binary, so one second is reached in frame 8 without
// rounding. At half speed each frame counts 0.0625 s, which takes 16. Realtime waits ignore the
// time scale and end in frame 8 even when paused.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(WaitCase{"scaled", eng::WaitForSeconds(1.0), 1.0, 8},
                      WaitCase{"scaledHalfSpeed", eng::WaitForSeconds(1.0), 0.5, 16},
                      WaitCase{"realtimeHalfSpeed", eng::WaitForSecondsRealtime(1.0), 0.5, 8},
                      WaitCase{"realtimePaused", eng::WaitForSecondsRealtime(1.0), 0.0, 8},
                      WaitCase{"nextFrame", eng::NextFrame(), 1.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    int n = 0;
    world.StartRoutine(probe, countEveryFrame(&n));
    EXPECT_EQ(n, 1);
    for (int frame = 1; frame <= 3; ++frame) {
        world.Frame(0.05);
        EXPECT_EQ(n, 1 + frame);
    }
}

TEST_F(RoutineTest, NextFrameFromUpdateSkipsThisFramesRoutinePass) {
    int n = 0;
    world.Frame(0.05);
    probe.onUpdate = [&n, this](Probe& p) {
        world.StartRoutine(p, countEveryFrame(&n));
        // Without this, the next Update would start a second routine and n would grow faster.
        probe.onUpdate = nullptr;
    };
    world.Frame(0.05);
    // Routines are resumed after Update within a frame; going on in that same pass would make this
    // 2.
    EXPECT_EQ(n, 1);
    world.Frame(0.05);
    EXPECT_EQ(n, 2);
}

TEST_F(RoutineTest, DeactivationStopsForGood) {
    int n = 0;
    world.StartRoutine(probe, countEveryFrame(&n));
    world.Frame(0.05);
    ASSERT_EQ(n, 2);
    probe.gameObject().SetActive(false);
    world.Frame(0.05);
    probe.gameObject().SetActive(true);
    for (int i = 0; i < 3; ++i) world.Frame(0.05);
    // Counted once at the start and once in the first frame; activating the object again does not
    // revive the routine.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(RoutineTest, ParentDeactivationStopsChildRoutines) {
    eng::GameObject& parent = world.CreateObject("Parent");
    Probe& child = world.CreateObject("Child", &parent.transform()).AddComponent<Probe>();
    int n = 0;
    world.StartRoutine(child, countEveryFrame(&n));
    // No frame runs between hiding and showing, so the routine has to be stopped by SetActive
    // itself, not by a later check.
    parent.SetActive(false);
    parent.SetActive(true);
    for (int i = 0; i < 3; ++i) world.Frame(0.05);
    EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, RoutineMayDeactivateItsOwnObject) {
    int after = 0;
    world.StartRoutine(probe, hideOwnObject(&probe.gameObject(), &after));
    for (int i = 0; i < 4; ++i) world.Frame(0.05);
    EXPECT_FALSE(probe.gameObject().activeSelf());
    EXPECT_EQ(after, 0);
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerEndsRoutine) {
    int n = 0;
    world.StartRoutine(probe, countEveryFrame(&n));
    world.Destroy(probe.gameObject());
    for (int i = 0; i < 3; ++i) world.Frame(0.05);
    // The count is 1 from the start, and the destruction frame may still resume the routine once
    // before its end.
    EXPECT_LE(n, 2);
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelay) {
    int calls = 0;
    int* counter = &calls;
    world.invokes().Add(eng::Callback::make(&probe, [counter](Probe&) { ++*counter; }),
                        world.time().time + 0.5);
    // Three frames reach 0.375 s, short of the 0.5 s delay; the fourth reaches it exactly.
    for (int frame = 1; frame <= 3; ++frame) world.Frame(0.125);
    EXPECT_EQ(calls, 0);
    world.Frame(0.125);
    EXPECT_EQ(calls, 1);
    for (int frame = 0; frame < 8; ++frame) world.Frame(0.125);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, InvokeSurvivesDeactivationButNotDestruction) {
    int calls = 0;
    int* counter = &calls;
    Probe& other = world.CreateObject("Other").AddComponent<Probe>();
    auto bump = [counter](Probe&) { ++*counter; };
    world.invokes().Add(eng::Callback::make(&probe, bump), world.time().time + 0.25);
    world.invokes().Add(eng::Callback::make(&other, bump), world.time().time + 0.25);
    probe.gameObject().SetActive(false);
    world.Destroy(other.gameObject());
    for (int frame = 0; frame < 4; ++frame) world.Frame(0.125);
    // Both calls fall due in frame 2. The hidden owner's call still runs, the destroyed owner's is
    // dropped, and neither stays in the queue.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.invokes().size(), 0u);
}

}  // namespace
