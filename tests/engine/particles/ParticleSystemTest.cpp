/*
 * Builds one object with a particle system from JSON fields, advances the world in fixed frames
 * and compares the live particles with what rate, burst, lifetime and gravity predict. Tests also
 * follow the system's end, by running out, by Stop or by hiding its object, and the stop action
 * that comes after it. The last ones check that a world's seed decides the particles and that
 * playing and drawing allocate nothing once warmed up.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/EngineComponents.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/graphics/SceneView.h"
#include "support/AllocationCounter.h"

namespace {

using eng::ParticleSystem;

constexpr double kFrame = 0.02;

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::RegisterEngineComponents(); }
    // One object "Fx" with a particle system of these fields (JSON members, no braces).
    ParticleSystem& load(const std::string& fields, const std::string& object = "") {
        // The object text goes in ahead of the components key, so it must end with a comma, as in
        // "active":false, while fields must not.
        const std::string scene = R"({"objects":[{"name":"Fx",)" + object +
                                  R"("components":[{"type":"ParticleSystem",)" + fields + "}]}]}";
        eng::LoadSceneJson(world, nlohmann::json::parse(scene), "test");
        return *world.Find("Fx")->GetComponent<ParticleSystem>();
    }
    void run(double seconds) {
        // Rounded, since a quotient just under a whole number would lose a frame if it were cut
        // off.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    eng::World world;
};

struct EmissionCase {
    const char* name;
    const char* fields;
    double seconds;
    int expected;
};

class ParticleEmissionTest : public ParticleSystemTest,
                             public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmissionTest, EmitsTheBurstThenTheRateOverTime) {
    ParticleSystem& ps = load(GetParam().fields);
    run(GetParam().seconds);
    // The rate adds up in floats: one particle either way is rounding.
    EXPECT_NEAR(ps.particleCount(), GetParam().expected, 1);
}

// Where the system plays, particles live 9 seconds, longer than any run, so none die and the count
// is what was emitted. burstAndRate gives 6 + 10 * 0.5 = 11; burstEveryCycle starts cycles at 0,
// 0.5 and 1.0 within its 1.2 seconds, which makes 3 * 3 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(
        EmissionCase{"rateHalfway", R"("emissionRate":10,"duration":1,"startLifetime":9)", 0.5, 5},
        EmissionCase{"rateWholeCycle", R"("emissionRate":10,"duration":1,"startLifetime":9)", 1.0,
                     10},
        EmissionCase{"noMoreAfterTheCycle", R"("emissionRate":10,"duration":1,"startLifetime":9)",
                     2.0, 10},
        EmissionCase{"burstAndRate",
                     R"("burst":6,"emissionRate":10,"duration":1,"startLifetime":9)", 0.5, 11},
        EmissionCase{"cappedByMaxParticles",
                     R"("burst":6,"emissionRate":50,"maxParticles":8,"startLifetime":9)", 1.0, 8},
        EmissionCase{"loopingGoesOn",
                     R"("looping":true,"emissionRate":10,"duration":1,"startLifetime":9)", 2.5, 25},
        EmissionCase{"burstEveryCycle",
                     R"("looping":true,"burst":3,"emissionRate":0,"duration":0.5,)"
                     R"("startLifetime":9)",
                     1.2, 9},
        EmissionCase{"notPlayedOnAwake", R"("playOnAwake":false,"burst":5,"emissionRate":10)", 1.0,
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& ps = load(R"("burst":10,"emissionRate":0,"duration":0.1,"startLifetime":0.5)");
    run(0.4);
    // Emission ended at 0.1 seconds, but the system counts as playing while particles live. They
    // go at 0.5, between this check and the next at 0.6.
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_TRUE(ps.isPlaying());
    run(0.2);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, FinishedSystemWithDestroyGoesAtTheEndOfThatFrame) {
    ParticleSystem& ps =
        load(R"("emissionRate":20,"duration":0.2,"startLifetime":0.3,"stopAction":"Destroy")");
    // The reference goes empty once the object is gone, so it can still be asked when ps is no
    // longer valid.
    const eng::Ref<eng::GameObject> fx(ps.gameObject());
    int frames = 0;
    while (ps.isPlaying() && frames < 100) {
        // Step and EndFrame are called apart to look at the object in between. When playing stops,
        // the loop is left before EndFrame; the limit of 100 frames ends the test if it does not.
        world.Step(kFrame);
        ++frames;
        if (ps.isPlaying()) {
            EXPECT_FALSE(fx->destroyed()) << "frame " << frames;
            world.EndFrame();
        }
    }
    // Finished in this frame: still there until the frame ends.
    ASSERT_LT(frames, 100);
    // 0.2 seconds of emission plus 0.3 for the last particle to die; three frames of slack are
    // 0.06 seconds.
    EXPECT_NEAR(frames * kFrame, 0.5, 3 * kFrame);
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->destroyed());
    world.EndFrame();
    EXPECT_FALSE(fx);
}

TEST_F(ParticleSystemTest, FinishedSystemWithDisableHidesItsObject) {
    ParticleSystem& ps = load(R"("burst":3,"duration":0.1,"startLifetime":0.2,)"
                              R"("stopAction":"Disable")");
    run(0.5);
    // The system was done after 0.1 + 0.2 seconds. Its object is only hidden, so ps stays valid
    // and can be shown again.
    EXPECT_FALSE(ps.gameObject().activeSelf());
    EXPECT_FALSE(ps.gameObject().destroyed());
    // Shown again, it plays again.
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesFinish) {
    ParticleSystem& ps =
        load(R"("looping":true,"emissionRate":50,"startLifetime":0.4,"stopAction":"Destroy")");
    run(0.5);
    ps.Stop();
    // Stop clears isPlaying at once, unlike a cycle that runs out, though about 50 * 0.4 = 20
    // particles are still flying.
    EXPECT_FALSE(ps.isPlaying());
    const int left = ps.particleCount();
    ASSERT_GT(left, 0);
    world.Frame(kFrame);
    EXPECT_LE(ps.particleCount(), left);
    const eng::Ref<eng::GameObject> fx(ps.gameObject());
    run(0.5);
    // The stop action waits for the last particle.
    EXPECT_FALSE(fx);
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysWhenTheObjectIsShown) {
    ParticleSystem& ps = load(R"("burst":4)", R"("active":false,)");
    run(0.1);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);
    // SetActive starts the system by itself, but the burst only appears with the next frame.
    EXPECT_TRUE(ps.isPlaying());
    world.Frame(kFrame);
    EXPECT_EQ(ps.particleCount(), 4);
    // Hidden, it loses its particles.
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

// The rotation is JSON in degrees, and axis is where it turns the object's up: -90 about z takes
// (0, 1, 0) to (1, 0, 0). The axis must have length 1, as the dot product with it is used as a
// cosine.
struct ConeCase {
    const char* name;
    const char* rotation;
    glm::vec3 axis;
};

class ParticleConeTest : public ParticleSystemTest,
                         public ::testing::WithParamInterface<ConeCase> {};

TEST_P(ParticleConeTest, ParticlesLeaveWithinTheConeAroundTheObjectsUp) {
    ParticleSystem& ps =
        load(R"("burst":40,"maxParticles":40,"spreadAngle":20,"startSpeed":5)",
             std::string(R"("position":[3,4,5],"rotation":)") + GetParam().rotation + ",");
    world.Frame(kFrame);
    ASSERT_EQ(ps.particleCount(), 40);
    for (const eng::Particle& p : ps.liveParticles()) {
        EXPECT_NEAR(glm::length(p.startVelocity), 5.0f, 1e-3f);
        const float angle =
            glm::degrees(std::acos(glm::dot(glm::normalize(p.startVelocity), GetParam().axis)));
        // The spread is measured from the axis, so the whole cone is 40 degrees wide; the 0.01 is
        // for rounding.
        EXPECT_LE(angle, 20.01f);
        EXPECT_NEAR(glm::length(p.origin - glm::vec3(3, 4, 5)), 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rotations, ParticleConeTest,
                         ::testing::Values(ConeCase{"up", "[0,0,0]", {0, 1, 0}},
                                           ConeCase{"down", "[180,0,0]", {0, -1, 0}},
                                           ConeCase{"sideways", "[0,0,-90]", {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, GravityBendsTheFlightAndColourFades) {
    ParticleSystem& ps =
        load(R"("burst":1,"emissionRate":0,"startSpeed":0,"gravity":10,"startLifetime":1,)"
             R"("startColor":[1,0,0,1],"endColor":[0,0,1,0],"endSize":3)");
    // This frame emits the particle with age 0; the next 25 bring it to 0.5, half its life.
    world.Frame(kFrame);
    run(0.5);
    ASSERT_EQ(ps.particleCount(), 1);
    const eng::Particle& p = ps.liveParticles()[0];
    EXPECT_NEAR(ps.velocityOf(p).y, -5.0f, 0.01f);
    // -10 * 0.5 * 0.5 / 2 = -1.25. Adding up 25 steps, velocity first, would give -1.3 and miss
    // the tolerance.
    EXPECT_NEAR(ps.positionOf(p).y, -1.25f, 0.01f);
    EXPECT_NEAR(ps.colorOf(p).a, 0.5f, 0.01f);
    EXPECT_NEAR(ps.colorOf(p).r, 0.5f, 0.01f);
    EXPECT_NEAR(ps.sizeOf(p), 2.0f, 0.01f);
}

// Shortening the lifetime while playing: the young die before the old, and each still lives
// exactly its own lifetime, in the count and in what is drawn.
TEST_F(ParticleSystemTest, ParticlesLiveTheirOwnLifetimeWhenItChangesInFlight) {
    ParticleSystem& ps = load(R"("burst":0,"emissionRate":50,"startLifetime":1,"looping":true,)"
                              R"("duration":10,"maxParticles":200)");
    run(0.2);  // ten particles of one second
    ASSERT_EQ(ps.particleCount(), 10);
    ps.startLifetime = 0.1f;
    run(0.2);  // ten more of a tenth: about five of them still alive
    // The ten old ones plus 50 * 0.1 = 5 young ones make 15, give or take one.
    EXPECT_GE(ps.particleCount(), 14);
    EXPECT_LE(ps.particleCount(), 16);
    for (const eng::Particle& p : ps.liveParticles()) EXPECT_LT(ps.ageOf(p), p.lifetime);
    ps.Stop();
    // The last of the first ten left at about 0.2 and dies by about 1.2; this run ends at 1.3.
    run(0.9);  // the first ten die one second after they left
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    // Returns the fifth particle's velocity, which needs the burst of 5. The wide spread lets the
    // seed show in the direction.
    auto first = [](eng::World& w) {
        eng::LoadSceneJson(w, nlohmann::json::parse(R"({"objects":[{"name":"Fx","components":[
            {"type":"ParticleSystem","burst":5,"spreadAngle":60}]}]})"),
                           "test");
        w.Frame(kFrame);
        return w.Find("Fx")->GetComponent<ParticleSystem>()->liveParticles()[4].startVelocity;
    };
    eng::World a, b, c;
    a.seed(7);
    b.seed(7);
    c.seed(8);
    const glm::vec3 va = first(a);
    EXPECT_EQ(va, first(b));
    EXPECT_NE(va, first(c));
}

TEST_F(ParticleSystemTest, PlayingAndDrawingAllocateNothing) {
    ParticleSystem& ps =
        load(R"("looping":true,"emissionRate":60,"startLifetime":0.5,"maxParticles":64)");
    eng::RenderList list;
    run(1.0);
    eng::FillRenderList(world, list, {800, 600});  // the list grows once
    ASSERT_EQ(list.items.size(), static_cast<std::size_t>(ps.particleCount()));
    EXPECT_EQ(list.items[0].shape, eng::Shape::Sphere);

    // Only frames, a restart and drawing happen between start and stop, since a test macro in
    // there could allocate and be counted.
    testsupport::AllocationCounter::start();
    for (int i = 0; i < 120; ++i) {
        world.Frame(kFrame);
        if (i == 60) {
            ps.Stop();
            ps.Play();
        }
        eng::FillRenderList(world, list, {800, 600});
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
    // More than a second after the restart about 60 * 0.5 = 30 should be alive, which shows that
    // the zero above was not reached by an idle system.
    EXPECT_GT(ps.particleCount(), 20);
}

}  // namespace
