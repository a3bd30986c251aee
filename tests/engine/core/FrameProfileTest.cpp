/*
 * Checks the timings and counts that World.Frame writes into a FrameProfile while one is set. The
 * fixture's probe sleeps in its Update, which gives one phase a known least cost; the tests run a
 * few frames and compare the profile with that cost and with the probe's own counters.
 */
#include "engine/core/World.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using testsupport::Probe;

// A probe whose Update takes a known least time, so that time shows up in the right phase.
struct ProfileTest : ::testing::Test {
    ProfileTest() {
        // The probe type is registered before the first one is added.
        testsupport::registerProbe();
        probe = &world.CreateObject("P").AddComponent<Probe>();
        probe->onUpdate = [](Probe&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    }
    eng::World world;
    Probe* probe = nullptr;
};

TEST_F(ProfileTest, CountsFramesAndFixedStepsAndPutsTimeInItsPhase) {
    eng::FrameProfile profile;
    world.setProfile(&profile);
    for (int i = 0; i < 3; ++i) world.Frame(0.05);  // 2 or 3 fixed steps a frame: 7 in all
    EXPECT_EQ(profile.frames, 3);
    EXPECT_EQ(profile.fixedSteps, world.time().fixedStepCount);
    EXPECT_EQ(profile.fixedSteps, 7);
    EXPECT_EQ(probe->fixed, 7);
    // Three sleeps of at least 2 ms make 6,000,000 ns. The sleep must not be booked under fixed
    // update or physics, which the next check compares with it.
    EXPECT_GE(profile.updateNs, 3 * 2'000'000);
    EXPECT_LT(profile.fixedUpdateNs + profile.physicsNs, profile.updateNs);
    for (std::int64_t ns :
         {profile.startNs, profile.fixedUpdateNs, profile.physicsNs, profile.routinesNs,
          profile.invokesNs, profile.tweensNs, profile.endFrameNs})
        EXPECT_GE(ns, 0);
    EXPECT_GE(profile.totalNs(), profile.updateNs);
}

TEST_F(ProfileTest, NothingIsMeasuredWhileUnset) {
    eng::FrameProfile profile;
    world.setProfile(&profile);
    world.Frame(0.02);
    world.setProfile(nullptr);
    const eng::FrameProfile before = profile;
    world.Frame(0.02);
    EXPECT_EQ(profile.frames, before.frames);
    EXPECT_EQ(profile.fixedSteps, before.fixedSteps);
    EXPECT_EQ(profile.totalNs(), before.totalNs());
    // The second frame still updates the probe; only the measuring stops.
    EXPECT_EQ(probe->updated, 2);
}

}  // namespace
