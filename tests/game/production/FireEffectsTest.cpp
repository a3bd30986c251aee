// The oven's fire and light, and the two developer aids: the mesh vertex markers and the
// trigger timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Light.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/production/ChangeMesh.h"
#include "game/production/checkAndDisable.h"
#include "game/production/fire_wiggle.h"
#include "game/production/flickering.h"
#include "support/GameWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Collects the log lines of one level while it lives.
class LogLines {
  public:
    // The observer captures this, so the object must stay at its address while registered. The
    // line arrives as a string_view and is copied into a std::string, because the view need not
    // outlive the call.
    explicit LogLines(eng::LogLevel level) {
        id_ = eng::Log::addObserver([this, level](eng::LogLevel l, std::string_view line) {
            if (l == level) lines.emplace_back(line);
        });
    }
    // Without this removal, a line logged after the scope ends would call into a destroyed object.
    ~LogLines() { eng::Log::removeObserver(id_); }
    std::vector<std::string> lines;

  private:
    int id_ = 0;
};

// Runs two minutes of frames and measures the time from each flare to the first frame whose
// emission rate is below the start value. The jumps checked are factors of the start values: 30 to
// 33, 0.7 to 0.77 and 2.5 to 2.75 are times 1.1, while the speed goes from 9 to 6.3, times 0.7.
TEST(FireWiggleTest, CalmPhaseLastsThreeToFiveSecondsAfterEveryFlare) {
    testsupport::GameWorld game;
    game.load(R"({"objects":[{"name":"Fire","components":[
        {"type":"ParticleSystem","looping":true,"emissionRate":30,"startLifetime":0.7,
         "startSpeed":9,"startSize":2.5},
        {"type":"fire_wiggle"}]}]})");
    auto& fire = game.component<fire_wiggle>("Fire");
    auto& ps = game.component<eng::ParticleSystem>("Fire");
    // One frame must run first so that the component has started and taken its initial values from
    // the particle system.
    game.world().Frame(kFrame);
    EXPECT_EQ(fire.initial_emission_rate, 30.0f);
    EXPECT_EQ(fire.initial_lifetime, 0.7f);
    EXPECT_EQ(fire.initial_start_speed, 9.0f);
    EXPECT_EQ(fire.initial_size, 2.5f);

    std::vector<double> calm;
    double flaredAt = 0.0;  // the start counts as a flare
    bool calmNow = true;
    float lastT = fire.t;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        game.world().Frame(kFrame);
        const double now = game.world().time().time;
        // The test has no flare event to listen to; a fall in t from one frame to the next is the
        // sign of one.
        if (fire.t < lastT) {
            // Flared: everything jumps, then eases back to the start values.
            EXPECT_NEAR(ps.emissionRate, 33.0f, 1e-3f);
            EXPECT_NEAR(ps.startLifetime, 0.77f, 1e-4f);
            EXPECT_NEAR(ps.startSpeed, 6.3f, 1e-4f);
            EXPECT_NEAR(ps.startSize, 2.75f, 1e-4f);
            flaredAt = now;
            calmNow = true;
        } else if (calmNow && ps.emissionRate < fire.initial_emission_rate) {
            // Clearing calmNow gives one entry per flare, however long the rate stays below its
            // start value.
            calm.push_back(now - flaredAt);
            calmNow = false;
        }
        lastT = fire.t;
    }
    // Stops the test here on too few samples; with an empty vector the iterators below could not
    // be dereferenced.
    ASSERT_GE(calm.size(), 10u);
    const auto [shortest, longest] = std::minmax_element(calm.begin(), calm.end());
    // Both ends of a phase are seen at whole frames, hence the tolerance of a frame or two.
    EXPECT_GE(*shortest, 3.0 - kFrame);
    EXPECT_LE(*longest, 5.0 + 2 * kFrame);
}

// Each frame closes a thirtieth of the gap to the start value, so after n frames 30 * (29/30)^n of
// the gap is left. From 60, thirty frames lead to about 40.85 and sixty to about 33.92.
TEST(FireWiggleTest, EasingIsPerFrameNotPerSecond) {
    // The same second at two frame rates: more frames ease further.
    auto rateAfterFlare = [](double frameTime) {
        testsupport::GameWorld game;
        game.load(R"({"objects":[{"name":"Fire","components":[
            {"type":"ParticleSystem","looping":true,"emissionRate":30},
            {"type":"fire_wiggle"}]}]})");
        game.world().Frame(frameTime);
        auto& ps = game.component<eng::ParticleSystem>("Fire");
        // Set by hand instead of waiting for a flare. The frame above has already fixed 30 as the
        // value to ease back to.
        ps.emissionRate = 60.0f;
        // Rounded, not truncated: 1.0 / frameTime may land just under the whole number, and a lost
        // frame would change the expected power.
        const int frames = static_cast<int>(std::lround(1.0 / frameTime));
        for (int i = 0; i < frames; ++i) game.world().Frame(frameTime);
        return ps.emissionRate;
    };
    EXPECT_NEAR(rateAfterFlare(1.0 / 30), 30.0f + 30.0f * std::pow(29.0f / 30.0f, 30.0f), 0.01f);
    EXPECT_NEAR(rateAfterFlare(1.0 / 60), 30.0f + 30.0f * std::pow(29.0f / 30.0f, 60.0f), 0.01f);
}

// A fifth of 2 is 0.4, so the light may move between 1.6 and 2.4 over the 3600 frames. The
// component's own intensity has to stay at 2, as the centre of that range.
TEST(FlickeringTest, LightStaysWithinAFifthOfItsStartIntensity) {
    testsupport::GameWorld game;
    game.load(R"({"objects":[{"name":"Glow","components":[
        {"type":"Light","intensity":2},{"type":"flickering"}]}]})");
    auto& light = game.component<eng::Light>("Glow");
    float low = 2.0f, high = 2.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        game.world().Frame(kFrame);
        low = std::min(low, light.intensity);
        high = std::max(high, light.intensity);
    }
    EXPECT_EQ(game.component<flickering>("Glow").intensity, 2.0f);
    EXPECT_GE(low, 1.6f - 1e-4f);
    EXPECT_LE(high, 2.4f + 1e-4f);
    // A light stuck at 2 would pass the bounds above; these two lines require it to come near both
    // ends.
    EXPECT_LT(low, 1.7f);
    EXPECT_GT(high, 2.3f);
}

struct MeshCase {
    const char* name;
    const char* filter;
    // In the order the mesh lists them, since the test compares whole vectors and matches child i
    // with entry i.
    std::vector<glm::vec3> vertices;
};

class ChangeMeshTest : public ::testing::TestWithParam<MeshCase> {};

// The object is moved and scaled so that local and world positions differ: a vertex at x 0.5 lies
// at 5 + 10 * 0.5 = 10 in the world, yet the marker's local position must still be 0.5. One info
// line is expected per vertex, and three steps must not repeat the marking.
TEST_P(ChangeMeshTest, MarksEveryVertexWithAChild) {
    testsupport::GameWorld game;
    game.load(std::string(R"({"objects":[{"name":"Mesh","position":[5,0,0],"scale":[10,10,10],
        "components":[)") +
              GetParam().filter + R"(,{"type":"ChangeMesh"}]}]})");
    LogLines info(eng::LogLevel::Info);
    game.steps(3);  // once only, before the first frame
    auto& marks = game.component<ChangeMesh>("Mesh");
    const eng::Transform& t = game.object("Mesh").transform();
    const auto& expected = GetParam().vertices;
    EXPECT_EQ(marks.pos, expected);
    EXPECT_EQ(marks.mesh.vertices, expected);
    // Fatal on a mismatch, because the loop indexes expected by child number.
    ASSERT_EQ(t.childCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(info.lines.size(), expected.size());
    for (int i = 0; i < t.childCount(); ++i) {
        const eng::GameObject& marker = t.GetChild(i).gameObject();
        EXPECT_EQ(marker.transform().localPosition(), expected[static_cast<std::size_t>(i)]);
        const auto* collider = marker.GetComponent<eng::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FLOAT_EQ(collider->radius, 0.01f);
    }
}

// The box lists its corners with x changing slowest and z fastest. The second mesh repeats (0,0,0)
// and still expects three markers, so equal vertices are not merged.
INSTANTIATE_TEST_SUITE_P(
    Meshes, ChangeMeshTest,
    ::testing::Values(MeshCase{"box",
                               R"({"type":"MeshFilter","shape":"Box"})",
                               {{-0.5f, -0.5f, -0.5f},
                                {-0.5f, -0.5f, 0.5f},
                                {-0.5f, 0.5f, -0.5f},
                                {-0.5f, 0.5f, 0.5f},
                                {0.5f, -0.5f, -0.5f},
                                {0.5f, -0.5f, 0.5f},
                                {0.5f, 0.5f, -0.5f},
                                {0.5f, 0.5f, 0.5f}}},
                      MeshCase{"ownVertices",
                               R"({"type":"MeshFilter","vertices":[[0,0,0],[1,2,3],[0,0,0]]})",
                               {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The failed start is logged once although two steps run, so it is not tried again on the second
// step.
TEST(ChangeMeshErrorsTest, WithoutAMeshFilterTheStartFailsAndMarksNothing) {
    testsupport::GameWorld game;
    game.load(R"({"objects":[{"name":"Mesh","components":[{"type":"ChangeMesh"}]}]})");
    LogLines errors(eng::LogLevel::Error);
    game.steps(2);
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(game.object("Mesh").transform().childCount(), 0);
}

// A pizza riding along -z into a trigger at z = -20; a plain body sits in it from the start.
constexpr const char* kTriggerScene = R"({"objects":[
  {"name":"Timer","position":[0,0,-20],"components":[
    {"type":"BoxCollider","isTrigger":true,"size":[40,4,2]},{"type":"checkAndDisable"}]},
  {"name":"Pizza","components":[{"type":"Pizza","startMoving":true,"offset":0.5},
    {"type":"BoxCollider"},{"type":"Rigidbody"}]},
  {"name":"Crate","position":[10,0,-20],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}
]})";

// Five frames of 0.05 s last 0.25 s, but the timer must read 0.5, which tells counting frames from
// summing time.
TEST(CheckAndDisableTest, TimerGrowsEveryFrameAndIsLoggedWhenAPizzaEnters) {
    testsupport::GameWorld game;
    game.load(kTriggerScene);
    LogLines info(eng::LogLevel::Info);
    auto& timer = game.component<checkAndDisable>("Timer");
    // Frame time does not matter: a tenth per frame.
    for (int i = 0; i < 5; ++i) game.world().Frame(0.05);
    EXPECT_NEAR(timer.timer, 0.5f, 1e-5f);
    EXPECT_TRUE(info.lines.empty()) << "the crate is no pizza";

    float loggedAt = -1.0f;
    for (int i = 0; i < 60 && info.lines.empty(); ++i) {
        // Read ahead of the frame, as the logged value has to be compared with the timer before
        // that frame's own increase.
        const float before = timer.timer;
        game.world().Frame(0.02);
        if (!info.lines.empty()) loggedAt = before;
    }
    ASSERT_EQ(info.lines.size(), 1u);
    // Triggers come before Update: the value logged is the one of the frame before.
    EXPECT_NEAR(std::stof(info.lines[0]), loggedAt, 1e-4f);
    // At an offset of 0.5 per step the pizza goes another ten units, while the trigger is two
    // deep. Staying inside or moving on must add no second line.
    game.steps(20);
    EXPECT_EQ(info.lines.size(), 1u);
}

}  // namespace
