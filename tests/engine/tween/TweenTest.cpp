/*
 * Steps a World in frames of 1/8 s and checks where tweens have put their targets, so eight frames
 * are one second and each frame count below is a time. Tests get tweens from the world's
 * TweenManager, chain delay, ease, loops and callbacks onto them, then call frames(). Completions
 * are counted through countInto(), and active() shows whether finished or killed tweens were given
 * back. The pool test ticks the manager directly instead of running whole frames.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/World.h"
#include "support/AllocationCounter.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include "support/LocalAxis.h"

#include <cmath>
#include <string>

namespace {

using eng::LoopType;
using testsupport::Probe;

// Frames of 1/8 s add up exactly, so "at the end" is not blurred by rounding.
constexpr double kFrame = 0.125;

class TweenTest : public ::testing::Test {
  protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // The callback keeps the pointer, so the counter must live for as long as frames are run.
    eng::Callback countInto(int* n) {
        return eng::Callback::make(&owner, [n](Probe&) { ++*n; });
    }
    // Members are initialised in this order, and it matters: the objects come from the world, and
    // Target needs Parent's transform.
    eng::World world;
    Probe& owner = world.CreateObject("Owner").AddComponent<Probe>();
    eng::GameObject& parent = world.CreateObject("Parent");
    eng::GameObject& target = world.CreateObject("Target", &parent.transform());
};

enum class Kind { Move, LocalMove, Scale };
// Both end values are checked for each kind, so a move must leave the scale alone and a scale must
// leave the position alone.
struct EndCase {
    const char* name;
    Kind kind;
    glm::vec3 to;
    // Local even for Kind::Move, whose goal is in world space: with the parent at x = 10, world
    // (12, 2, 3) is local (2, 2, 3).
    glm::vec3 endLocalPosition;
    glm::vec3 endScale;
};

class TweenEndTest : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEndTest, ReachesEndExactlyAfterDelayAndDuration) {
    const EndCase& c = GetParam();
    parent.transform().setLocalPosition({10, 0, 0});
    target.transform().setLocalPosition({1, 1, 1});
    const glm::vec3 startLocal = target.transform().localPosition();
    const glm::vec3 startScale = target.transform().localScale();
    eng::Tween t;
    switch (c.kind) {
        case Kind::Move:
            t = world.tweens().DOMove(target, c.to, 1.0f);
            break;
        case Kind::LocalMove:
            t = world.tweens().DOLocalMove(target, c.to, 1.0f);
            break;
        case Kind::Scale:
            t = world.tweens().DOScale(target, c.to, 1.0f);
            break;
    }
    int completed = 0;
    t.SetDelay(0.5f).OnComplete(countInto(&completed));

    frames(4);  // the delay
    EXPECT_EQ(target.transform().localPosition(), startLocal);
    EXPECT_EQ(target.transform().localScale(), startScale);
    // Eleven frames are 1.375 s, one frame short of the 0.5 s delay plus the 1 s duration.
    frames(7);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    frames(1);
    // Compared without tolerance: the last frame must land on the end value itself, not on a sum
    // of steps near it.
    EXPECT_EQ(target.transform().localPosition(), c.endLocalPosition);
    EXPECT_EQ(target.transform().localScale(), c.endScale);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // More frames after the end show that completion is reported once only.
    frames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.tweens().active(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenEndTest,
    ::testing::Values(EndCase{"move", Kind::Move, {12, 2, 3}, {2, 2, 3}, {1, 1, 1}},
                      EndCase{"localMove", Kind::LocalMove, {2, 2, 3}, {2, 2, 3}, {1, 1, 1}},
                      EndCase{"scale", Kind::Scale, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    world.tweens().DOMove(target, {1, 0, 0}, 1.0f);
    // Half the time gives 1 - (1 - 0.5)^2 = 0.75; a linear ease would give 0.5.
    frames(4);
    EXPECT_NEAR(target.transform().position().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, DelayStartsFromTheValueAtThatTime) {
    world.tweens().DOMove(target, {1, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(eng::Ease::Linear);
    frames(2);
    setLocalAxis(target.transform(), 0, -1);  // moved by game code during the delay
    // Two of these frames finish the delay and four play half the move. From -1 to 1 that is 0; a
    // start value taken when the tween was made would give 0.5 instead.
    frames(6);
    EXPECT_NEAR(target.transform().position().x, 0.0f, 1e-5f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float endX;
};
class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// A loop of 0.5 s is four frames. Yoyo ends its second loop back at 0, Restart ends at 1 again,
// and Incremental starts each loop where the last one ended, so three loops reach 3.
TEST_P(TweenLoopTest, EndsWhereTheLoopTypeSays) {
    const LoopCase& c = GetParam();
    int completed = 0;
    world.tweens()
        .DOMove(target, {1, 0, 0}, 0.5f)
        .SetLoops(c.loops, c.type)
        .OnComplete(countInto(&completed));
    // Stops one frame before the last loop ends, to show that OnComplete waits for all loops and
    // not just the first.
    frames(4 * c.loops - 1);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_NEAR(target.transform().position().x, c.endX, 1e-5f);
    EXPECT_EQ(completed, 1);
    frames(8);
    EXPECT_NEAR(target.transform().position().x, c.endX, 1e-5f);
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{"yoyo", LoopType::Yoyo, 2, 0.0f},
                                           LoopCase{"incremental", LoopType::Incremental, 3, 3.0f},
                                           LoopCase{"restart", LoopType::Restart, 2, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, YoyoIsBackHalfWayAtMidLoop) {
    world.tweens().DOMove(target, {1, 0, 0}, 0.5f).SetLoops(2, LoopType::Yoyo);
    frames(4);
    EXPECT_NEAR(target.transform().position().x, 1.0f, 1e-5f);
    // Halfway through the way back. Only the bounds are checked, which leaves open how the ease
    // runs in reverse.
    frames(2);
    EXPECT_GT(target.transform().position().x, 0.0f);
    EXPECT_LT(target.transform().position().x, 1.0f);
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIs) {
    int completed = 0;
    eng::Tween t = world.tweens().DOMove(target, {1, 0, 0}, 1.0f).OnComplete(countInto(&completed));
    frames(2);
    const float x = target.transform().position().x;
    t.Kill(false);
    frames(8);
    // Exact comparison works because nothing may write the position after the kill.
    EXPECT_EQ(target.transform().position().x, x);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(world.tweens().active(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToEnd) {
    int completed = 0;
    eng::Tween t = world.tweens().DOMove(target, {1, 2, 3}, 1.0f).OnComplete(countInto(&completed));
    frames(2);
    // The end value and the callback must both come within this call, as no frame runs before they
    // are checked.
    t.Kill(true);
    EXPECT_EQ(target.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(completed, 1);
    frames(8);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.tweens().active(), 0u);
}

// A tween made where another one just ended (its OnComplete, or right after a Kill) takes the
// freed slot; it must still play once per frame, not once for each time the slot was listed.
TEST_F(TweenTest, ATweenInAFreedSlotPlaysAtItsOwnPace) {
    auto& tweens = world.tweens();
    eng::Tween first = tweens.DOMove(target, {1, 0, 0}, 0.25f);
    // The callback receives the owner and reaches the world through it, so the lambda needs no
    // captures.
    first.OnComplete(eng::Callback::make(&owner, [](Probe& p) {
        p.world()
            .tweens()
            .DOMove(*p.world().Find("Parent/Target"), {1, 8, 0}, 1.0f)
            .SetEase(eng::Ease::Linear);
    }));
    frames(2);  // the move ends; its follower starts from (1, 0, 0)
    // Four of eight frames bring y to 4. Being played twice a frame would bring it to 8, and a
    // step already in the frame that created it would bring it to 5.
    frames(4);
    EXPECT_NEAR(target.transform().position().y, 4.0f, 1e-4f);

    eng::GameObject& other = world.CreateObject("Other");
    tweens.DOMove(other, {0, 8, 0}, 1.0f).SetEase(eng::Ease::Linear);
    frames(1);
    // Frees the slot between frames, the other way a new tween can come to reuse one.
    tweens.KillAllOf(other.handle());
    // The killed tween had already moved y to 1, so the start is put back to 0 for the count
    // below.
    other.transform().setLocalPosition({0, 0, 0});
    tweens.DOMove(other, {0, 8, 0}, 1.0f).SetEase(eng::Ease::Linear);
    frames(4);
    EXPECT_NEAR(other.transform().position().y, 4.0f, 1e-4f);
}

TEST_F(TweenTest, SequenceJoinRunsAlongsideAppendRunsAfter) {
    auto& tw = world.tweens();
    int completed = 0;
    eng::Tween seq = tw.Sequence();
    // The move and the scale share the first half second; the parent's move follows in the second.
    seq.Append(tw.DOMove(target, {1, 0, 0}, 0.5f))
        .Join(tw.DOScale(target, {2, 2, 2}, 0.5f))
        .Append(tw.DOLocalMove(parent, {0, 4, 0}, 0.5f))
        .OnComplete(countInto(&completed));

    frames(2);
    EXPECT_GT(target.transform().localPosition().x, 0.0f);
    EXPECT_GT(target.transform().localScale().x, 1.0f);
    // Still exactly 0, since the last step must not touch the parent before its turn.
    EXPECT_EQ(parent.transform().localPosition().y, 0.0f);
    frames(2);
    EXPECT_NEAR(target.transform().localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(target.transform().localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(parent.transform().localPosition().y, 0.0f, 1e-5f);
    frames(2);
    EXPECT_GT(parent.transform().localPosition().y, 0.0f);
    EXPECT_EQ(completed, 0);
    frames(2);
    EXPECT_NEAR(parent.transform().localPosition().y, 4.0f, 1e-5f);
    EXPECT_EQ(completed, 1);
    frames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(seq.IsActive());
    // The steps have to be released along with the sequence, or they would still count as active.
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    int completed = 0;
    world.tweens().DOMove(target, {1, 0, 0}, 1.0f).OnComplete(countInto(&completed));
    world.tweens()
        .DOScale(target, {2, 2, 2}, 1.0f)
        .SetDelay(0.5f)
        .OnComplete(countInto(&completed));
    // At 0.25 s the move is playing while the scale still waits in its delay, so both states meet
    // the destroyed target.
    frames(2);
    world.Destroy(target);
    // Runs to 1.75 s in all, past the 1.5 s at which the later tween would have completed.
    frames(12);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.tweens().active(), 0u);
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
    const glm::vec3 up(0, 1, 0);
    const glm::quat to = glm::angleAxis(glm::radians(350.0f), up);  // 10 degrees the other way
    world.tweens().DORotateQuaternion(target, to, 1.0f).SetEase(eng::Ease::Linear);
    for (int i = 1; i <= 8; ++i) {
        frames(1);
        const glm::quat q = target.transform().rotation();
        const float fromStart = glm::degrees(glm::angle(q));
        // The angle read from a quaternion can come out as 350 degrees for a turn of 10, so the
        // smaller of the two ways round is taken.
        const float angle = std::min(fromStart, 360.0f - fromStart);
        EXPECT_LE(angle, 10.0f + 1e-3f) << "frame " << i;
        EXPECT_NEAR(angle, 10.0f * i / 8, 0.05f) << "frame " << i;
    }
    // q and -q are the same rotation, so the sign of the dot product does not matter.
    EXPECT_NEAR(std::abs(glm::dot(target.transform().rotation(), to)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, PoolIsReusedOnceTweensFinish) {
    std::size_t peak = 0, after = 0;
    // Each pass makes a move, a sequence and the scale inside it, 20 times over: 60 active tweens.
    // Three ticks are 0.375 s, enough to finish them all.
    auto batch = [&] {
        for (int i = 0; i < 20; ++i) {
            world.tweens().DOMove(target, {float(i), 0, 0}, 0.25f);
            eng::Tween seq = world.tweens().Sequence();
            seq.Append(world.tweens().DOScale(target, {2, 2, 2}, 0.25f));
        }
        peak = world.tweens().active();
        // Ticked directly: the rest of the frame is not what is measured here.
        for (int i = 0; i < 3; ++i) world.tweens().Tick(world, kFrame, kFrame);
        after = world.tweens().active();
    };
    // The first batch lets the pool grow; the second, run under the counter, must manage with what
    // is already there.
    batch();
    EXPECT_EQ(peak, 60u);
    EXPECT_EQ(after, 0u);
    testsupport::AllocationCounter::start();
    batch();
    // Counting stops before the checks, so that allocations by the test framework are not
    // included.
    const auto allocations = testsupport::AllocationCounter::stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(peak, 60u);
    EXPECT_EQ(after, 0u);
}

}  // namespace

namespace {

TEST_F(TweenTest, AnEndlessIncrementalSpinKeepsItsWayAndStaysFinite) {
    const glm::quat half = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 180.0f)));
    world.tweens()
        .DOLocalRotateQuaternion(target, half, 0.25f)
        .SetLoops(-1, LoopType::Incremental)
        .SetEase(eng::Ease::Linear);
    // Every 1/8 s is a quarter turn about z, always the same way, for hours of play. (Half a
    // turn has no shorter way round, so which way is the start's choice.)
    const glm::vec3 x{1, 0, 0};
    frames(1);
    // A quarter turn takes the x axis to y = 1 or y = -1, and that sign is the direction the rest
    // of the spin must keep.
    const float way = (target.transform().localRotation() * x).y;
    ASSERT_NEAR(std::abs(way), 1.0f, 1e-3f);
    for (int quarter = 2; quarter <= 200000; ++quarter) {
        frames(1);
        // 49999 leaves 3 when divided by 4, so the four checks fall on quarters 3, 2, 1 and 0 and
        // see each position once. 200,000 frames are nearly seven hours.
        if (quarter % 49999 != 0) continue;
        const glm::vec3 now = target.transform().localRotation() * x;
        // Rounding in repeated quaternion products can change their length until the values
        // overflow or vanish, which a check after a few turns would not show.
        ASSERT_TRUE(std::isfinite(now.x) && std::isfinite(now.y)) << quarter;
        // The remainder keeps the expected angle below 360 degrees, so it carries no rounding from
        // a huge angle.
        const glm::vec3 expected =
            glm::angleAxis(glm::radians(90.0f * float(quarter % 4)), glm::vec3(0, 0, way)) * x;
        EXPECT_NEAR(now.x, expected.x, 1e-2f) << quarter;
        EXPECT_NEAR(now.y, expected.y, 1e-2f) << quarter;
    }
}

}  // namespace
