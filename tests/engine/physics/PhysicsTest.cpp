#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "support/AllocationCounter.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include "support/LocalAxis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using testsupport::Probe;

// Plain pointers to an object and two of its components. The world of the test keeps the objects,
// so a Box must not be used after that world is gone.
struct Box {
    eng::GameObject* object;
    eng::Collider* collider;
    Probe* probe;
};

class PhysicsTest : public ::testing::Test {
  protected:
    // Fields are set while the object is hidden so the collider registers as configured.
    Box box(const std::string& name, glm::vec3 at, bool trigger, bool body, bool enabled = true,
            eng::Transform* parent = nullptr) {
        eng::GameObject& go = world.CreateObject(name, parent);
        go.SetActive(false);
        // Relative to the parent when one is given: a part at 0 under a cart at z 0.5 stands at z
        // 0.5 in the world.
        go.transform().setLocalPosition(at);
        auto& c = go.AddComponent<eng::Collider>();
        c.isTrigger = trigger;
        // The body is in place before the object is shown, so the collider never registers without
        // it. The opposite order has its own test, BodyAddedAfterItsColliderCounts.
        if (body) go.AddComponent<eng::Rigidbody>();
        auto& p = go.AddComponent<Probe>();
        // c is used here after two more components may have been added, and its address is handed
        // out below, so adding components must not move the ones already there.
        c.setEnabled(enabled);
        go.SetActive(true);
        return {&go, &c, &p};
    }
    // The tests look at counts after all n frames, so an entry may fall in any one of them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.05);
    }
    eng::World world;
};

// The boxes are one unit wide: the trigger covers z -0.5 to 0.5 and the body 0 to 1. They overlap
// through all ten frames, yet each side must be told once, not once per step.
TEST_F(PhysicsTest, TriggerOverBodyEntersOnceWhileOverlapping) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    Box body = box("Body", {0, 0, 0.5f}, false, true);
    frames(10);
    EXPECT_EQ(trigger.probe->triggers, 1);
    EXPECT_EQ(body.probe->triggers, 1);
}

TEST_F(PhysicsTest, BodyMovingThroughEntersEachTimeItComesBack) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    Box body = box("Body", {0, 0, -5}, false, true);
    struct Move {
        float z;
        int enters;
    };
    // The counts are running totals. At -3 the body covers -3.5 to -2.5 and misses the trigger; at
    // -0.5 it has entered; 0 and 0.5 are moves inside the same overlap and add nothing. At 3 it
    // has left, so 0.2 is a second entry and 0.1 belongs to it.
    const Move path[] = {{-3, 0}, {-0.5f, 1}, {0, 1}, {0.5f, 1}, {3, 1}, {0.2f, 2}, {0.1f, 2}};
    for (const Move& m : path) {
        setLocalAxis(body.object->transform(), 2, m.z);
        frames(2);
        EXPECT_EQ(trigger.probe->triggers, m.enters) << "z " << m.z;
    }
}

TEST_F(PhysicsTest, EnablingColliderOverBodyEnters) {
    // The last argument switches the collider off before the object is first shown, so it overlaps
    // the body from the start without taking part.
    Box trigger = box("Trigger", {0, 0, 0}, true, false, false);
    Box body = box("Body", {0, 0, 0}, false, true);
    frames(3);
    EXPECT_EQ(trigger.probe->triggers, 0);
    // Nothing moves here: switching the collider on has to count as an entry by itself, and for
    // the body's side too.
    trigger.collider->setEnabled(true);
    frames(3);
    EXPECT_EQ(trigger.probe->triggers, 1);
    EXPECT_EQ(body.probe->triggers, 1);
}

TEST_F(PhysicsTest, DisablingAndReenablingEntersAgain) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    box("Body", {0, 0, 0}, false, true);
    frames(2);
    // The frames between off and on let the physics run with the collider off, which ends the
    // first overlap. The total of 2 is the entry at the start plus the one after switching on
    // again.
    trigger.collider->setEnabled(false);
    frames(2);
    trigger.collider->setEnabled(true);
    frames(2);
    EXPECT_EQ(trigger.probe->triggers, 2);
}

// A station switches its trigger off and on as pizzas pass: in steady play that allocates nothing,
// the first time included. (No probes: their journal allocates.)
TEST_F(PhysicsTest, SwitchingAColliderOffAndOnAllocatesNothing) {
    auto& trigger = world.CreateObject("Trigger").AddComponent<eng::Collider>();
    trigger.isTrigger = true;
    eng::GameObject& body = world.CreateObject("Body");
    body.AddComponent<eng::Collider>();
    body.AddComponent<eng::Rigidbody>();
    frames(4);
    testsupport::AllocationCounter::start();
    for (int i = 0; i < 5; ++i) {
        trigger.setEnabled(false);
        frames(2);
        trigger.setEnabled(true);
        frames(2);
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

TEST_F(PhysicsTest, HiddenBodyMovedAwayAndBackEntersAgain) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    Box body = box("Body", {0, 0, 0}, false, true);
    frames(2);
    // Checked with ASSERT because the later totals build on this first entry.
    ASSERT_EQ(trigger.probe->triggers, 1);
    body.object->SetActive(false);
    // The hidden body is taken to z 10 and back to 0 with frames run at both places. Neither move
    // may be reported while it is hidden.
    setLocalAxis(body.object->transform(), 2, 10);
    frames(2);
    setLocalAxis(body.object->transform(), 2, 0);
    frames(2);
    EXPECT_EQ(trigger.probe->triggers, 1);
    // The body stands where it first entered, so showing it must count as a new entry although no
    // position differs from before.
    body.object->SetActive(true);
    frames(2);
    EXPECT_EQ(trigger.probe->triggers, 2);
    EXPECT_EQ(body.probe->triggers, 2);
}

TEST_F(PhysicsTest, BodyOnParentCounts) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    eng::GameObject& cart = world.CreateObject("Cart");
    // The cart has a body but no collider, and the part below has a collider but no body. The part
    // must count as moving because of its parent; at world z 0.5 it overlaps the trigger.
    cart.AddComponent<eng::Rigidbody>();
    setLocalAxis(cart.transform(), 2, 0.5f);
    box("Part", {0, 0, 0}, false, false, true, &cart.transform());
    frames(2);
    EXPECT_EQ(trigger.probe->triggers, 1);
}

// On an active object the collider registers before the body exists; the body must still
// count, for a collider on the object itself and for one on a child.
TEST_F(PhysicsTest, BodyAddedAfterItsColliderCounts) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    eng::GameObject& late = world.CreateObject("Late");
    auto& lateProbe = late.AddComponent<Probe>();
    late.AddComponent<eng::Collider>();
    eng::GameObject& cart = world.CreateObject("Cart");
    // The second scene stands 10 units along x from the first, so each trigger has a single
    // candidate: the late object at 0 and the cart's part at 10.
    setLocalAxis(cart.transform(), 0, 10.0f);
    eng::GameObject& part = world.CreateObject("Part", &cart.transform());
    auto& partProbe = part.AddComponent<Probe>();
    part.AddComponent<eng::Collider>();
    Box far = box("FarTrigger", {10, 0, 0}, true, false);
    frames(2);
    // Both overlaps already exist here but have no body on either side, so they must stay silent
    // until one is added.
    ASSERT_EQ(trigger.probe->triggers, 0);
    ASSERT_EQ(far.probe->triggers, 0);

    // Neither object moves when it gets its body. The physics has to notice that an overlap it
    // already had now qualifies, through the object itself and through a parent.
    late.AddComponent<eng::Rigidbody>();
    cart.AddComponent<eng::Rigidbody>();
    frames(2);
    EXPECT_EQ(trigger.probe->triggers, 1);
    EXPECT_EQ(lateProbe.triggers, 1);
    EXPECT_EQ(far.probe->triggers, 1);
    EXPECT_EQ(partProbe.triggers, 1);
}

// Boxes are kept between steps: every change that moves or resizes one must still be seen,
// made on the collider's object, on a parent, or on the collider itself, after steps in which
// nothing changed.
TEST_F(PhysicsTest, KeptBoxesFollowEveryChangeThatMovesThem) {
    // A change gets the parent, the object and its collider and uses what it needs. Each one must
    // bring the part's box from x 9.5 to 10.5 onto the trigger at x -0.5 to 0.5.
    struct Case {
        const char* name;
        void (*change)(eng::Transform& cart, eng::Transform& part, eng::Collider& c);
    };
    const Case cases[] = {
        {"parent moved", [](eng::Transform& cart, eng::Transform&,
                            eng::Collider&) { setLocalAxis(cart, 0, 0.0f); }},
        {"parent moved twice between steps",
         [](eng::Transform& cart, eng::Transform&, eng::Collider&) {
             // At x 5 the part covers 4.5 to 5.5 and still misses. Only the second move reaches
             // the trigger, so a change that follows another before the next step must not be
             // lost.
             setLocalAxis(cart, 0, 5.0f);
             setLocalAxis(cart, 0, 0.0f);
         }},
        {"object moved", [](eng::Transform&, eng::Transform& part,
                            eng::Collider&) { setLocalAxis(part, 0, -10.0f); }},
        {"parent scaled", [](eng::Transform& cart, eng::Transform&,
                             eng::Collider&) { cart.setLocalScale(glm::vec3(25.0f, 1.0f, 1.0f)); }},
        {"collider grown", [](eng::Transform&, eng::Transform&,
                              eng::Collider& c) { c.size = glm::vec3(25.0f, 1.0f, 1.0f); }},
        {"collider shifted", [](eng::Transform&, eng::Transform&,
                                eng::Collider& c) { c.center = glm::vec3(-10.0f, 0.0f, 0.0f); }},
    };
    // Each case gets its own row 10 units further along -z, since the triggers and carts of
    // earlier cases remain in the world.
    float z = 0.0f;
    for (const Case& c : cases) {
        z -= 10.0f;
        Box trigger = box(std::string("Trigger ") + c.name, {0, 0, z}, true, false);
        eng::GameObject& cart = world.CreateObject(std::string("Cart ") + c.name);
        cart.AddComponent<eng::Rigidbody>();
        cart.transform().setLocalPosition({10.0f, 0.0f, z});
        Box part =
            box(std::string("Part ") + c.name, {0, 0, 0}, false, false, true, &cart.transform());
        // Steps without any change come first, so that a kept box is in use when the change
        // arrives.
        frames(3);
        ASSERT_EQ(trigger.probe->triggers, 0) << c.name;
        // Moving the cart to 0 or the part to local -10 puts the part at world x 0. A scale or
        // size of 25 gives a half width of 12.5, so the box reaches from -2.5 to 22.5. A centre of
        // -10 shifts the box to 0 while the object stays at 10.
        c.change(cart.transform(), part.object->transform(), *part.collider);
        frames(2);
        EXPECT_EQ(trigger.probe->triggers, 1) << c.name;
    }
}

TEST_F(PhysicsTest, NoBodyNoEvents) {
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    Box plain = box("Plain", {0, 0, 0}, false, false);
    // Covers z -0.2 to 0.8 and so overlaps both other boxes. The scene has trigger on trigger and
    // trigger on plain collider, but no body.
    Box trigger2 = box("Trigger2", {0, 0, 0.3f}, true, false);
    frames(5);
    EXPECT_EQ(trigger.probe->triggers, 0);
    EXPECT_EQ(plain.probe->triggers, 0);
    EXPECT_EQ(trigger2.probe->triggers, 0);
    EXPECT_EQ(world.physics().enterEvents(), 0);
}

// NaN compares false with everything, which can upset a sort or a sweep that relies on order. One
// broken trigger and one broken body must leave the sound pair's entry intact.
TEST_F(PhysicsTest, ABrokenTransformSpoilsNoOtherPair) {
    Box broken = box("Broken", {0, 0, -10}, true, false);
    Box brokenBody = box("BrokenBody", {0, 0, -10}, false, true);
    Box trigger = box("Trigger", {0, 0, 0}, true, false);
    Box body = box("Body", {0, 0, 5}, false, true);
    // No frame has run yet, so the pair at z -10, which overlaps as created, has had no step in
    // which to enter.
    setLocalAxis(broken.object->transform(), 2, std::numeric_limits<float>::quiet_NaN());
    setLocalAxis(brokenBody.object->transform(), 0, std::numeric_limits<float>::quiet_NaN());
    frames(1);
    // The sound body moves into the trigger only after a step has already met the NaN boxes: from
    // z 5 to 0.2.
    setLocalAxis(body.object->transform(), 2, 0.2f);
    frames(1);
    EXPECT_EQ(trigger.probe->triggers, 1);
    EXPECT_EQ(broken.probe->triggers, 0);
    EXPECT_EQ(brokenBody.probe->triggers, 0);
}

TEST_F(PhysicsTest, RaycastFindsNearestIncludingTriggers) {
    Box far = box("Far", {0, 0, 15}, false, false);
    Box mid = box("Mid", {0, 0, 10}, false, true);
    Box near = box("Near", {0, 0, 5}, true, false);
    // Nearer along z than the others but covering x 3.5 to 4.5, so a ray along x 0 must pass it.
    box("Aside", {4, 0, 2}, false, false);
    frames(1);

    auto hit = world.physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near.collider);
    // The box centred at z 5 begins at 4.5. The distance is to its face, not to its centre.
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
    EXPECT_FLOAT_EQ(hit->point.z, 4.5f);

    // No frame runs between hiding the box and asking again, so the ray must pass it at once. The
    // next box along the ray is then the one at 10.
    near.object->SetActive(false);
    hit = world.physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mid.collider);

    // From the other end the box at 15 comes first, so the answer depends on the ray and not on
    // the order in which boxes were made.
    hit = world.physics().Raycast({0, 0, 20}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far.collider);

    EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, -1}));
    // With the near box hidden, the first face on this ray is at 9.5, beyond the limit of 3.
    EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 3.0f));
}

// Which kinds pair: a trigger with anything when one side moves; never two plain colliders.
// Each pair stands among unpaired boxes in a row along z (on another belt at x = 5 and behind
// each other), so the sweep meets open boxes that end, begin and overlap in every order.
TEST_F(PhysicsTest, SweepPairsEveryKindThatCanPairAndNoOther) {
    struct Case {
        const char* name;
        bool aTrigger, aBody, bTrigger, bBody;
        int enters;
    };
    const Case cases[] = {
        {"trigger, body", true, false, false, true, 1},
        {"body trigger, static collider", true, true, false, false, 1},
        {"trigger, body trigger", true, false, true, true, 1},
        {"two static triggers", true, false, true, false, 0},
        {"two bodies", false, true, false, true, 0},
        {"static collider, body", false, false, false, true, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        // Rows lie 10 units apart (0, -10, -20 and so on), so boxes of one case cannot touch those
        // of another.
        const float z = -10.0f * static_cast<float>(k++);
        Box a = box(std::string("A ") + c.name, {0, 0, z}, c.aTrigger, c.aBody);
        // a covers z - 0.5 to z + 0.5 and b z + 0.1 to z + 1.1, an overlap of 0.4.
        Box b = box(std::string("B ") + c.name, {0, 0, z + 0.6f}, c.bTrigger, c.bBody);
        // Neighbours that overlap one of the pair in z only, or in all but x.
        box("Beside", {5, 0, z}, true, true);
        // Covers z - 2 to z - 1, which leaves a gap of 0.5 before a. This box and the one beside
        // both carry bodies, so a sweep that skipped an axis would give extra entries.
        box("Behind", {0, 0, z - 1.5f}, false, true);
        frames(2);
        EXPECT_EQ(a.probe->triggers, c.enters) << c.name;
        EXPECT_EQ(b.probe->triggers, c.enters) << c.name;
    }
}

// A long trigger stays open while many short bodies begin and end along it.
TEST_F(PhysicsTest, LongTriggerMeetsEveryBodyAlongIt) {
    Box lane = box("Lane", {0, 0, -10}, true, false);
    // A scale of 20 around z -10 makes the lane cover -20 to 0. The eight bodies sit from -19 to
    // -1.5 with gaps of 1.5 between them, all inside.
    lane.object->transform().setLocalScale({1, 1, 20});
    std::vector<Box> bodies;
    for (int i = 0; i < 8; ++i)
        bodies.push_back(box("Body", {0, 0, -19.0f + 2.5f * i}, false, true));
    // Covers z 1.5 to 2.5, past the lane's end at 0, so it must not be counted.
    Box past = box("Past", {0, 0, 2}, false, true);
    frames(2);
    EXPECT_EQ(lane.probe->triggers, 8);
    for (const Box& b : bodies) EXPECT_EQ(b.probe->triggers, 1);
    EXPECT_EQ(past.probe->triggers, 0);
}

// A sphere pairs by its round shape, not its bounding box: a body at the box's corner misses it.
TEST_F(PhysicsTest, SpheresTouchByDistance) {
    struct Case {
        const char* name;
        bool bodyIsSphere;
        glm::vec3 bodyAt;
        bool enters;
    };
    // The trigger: a sphere of radius 1 at the origin; the body a unit box or a sphere of 0.5.
    const Case cases[] = {
        {"boxBesideTheCentre", false, {1.4f, 0, 0}, true},
        {"boxOffTheBoundsCorner", false, {1.3f, 1.3f, 0}, false},
        {"boxCornerInside", false, {1.1f, 1.1f, 0}, true},
        {"sphereJustTouching", true, {1.49f, 0, 0}, true},
        {"sphereInTheBoundsCorner", true, {1.2f, 1.2f, 0}, false},
    };
    // The nearest point of the body decides. The box at 1.4 begins at 0.9, inside radius 1. The
    // one at (1.3, 1.3) has its corner at (0.8, 0.8), squared distance 1.28, and misses though the
    // bounds overlap; at (1.1, 1.1) the corner gives 0.72 and enters. Two spheres meet within 1.5:
    // 1.49 does, while (1.2, 1.2) has a squared distance of 2.88 against 2.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, because the triggers all stand at the origin and would meet
        // each other's bodies.
        eng::World w;
        eng::GameObject& t = w.CreateObject("Trigger");
        t.SetActive(false);
        auto& sphere = t.AddComponent<eng::SphereCollider>();
        sphere.radius = 1.0f;
        sphere.isTrigger = true;
        auto& tp = t.AddComponent<Probe>();
        t.SetActive(true);
        eng::GameObject& b = w.CreateObject("Body");
        b.SetActive(false);
        b.transform().setPosition(c.bodyAt);
        if (c.bodyIsSphere) {
            b.AddComponent<eng::SphereCollider>();  // radius 0.5
        } else {
            b.AddComponent<eng::BoxCollider>();
        }
        b.AddComponent<eng::Rigidbody>();
        b.SetActive(true);
        w.Frame(0.05);
        EXPECT_EQ(tp.triggers, c.enters ? 1 : 0);
    }
}

TEST_F(PhysicsTest, RaycastMeetsASphereOnItsSurfaceAndMissesItsBoundsCorner) {
    eng::GameObject& go = world.CreateObject("Ball");
    go.transform().setPosition({0, 0, 10});
    go.transform().setLocalScale(glm::vec3(2.0f));
    auto& ball = go.AddComponent<eng::SphereCollider>();  // radius 0.5, scaled to 1
    frames(1);
    auto hit = world.physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ball);
    // The ball's centre is at z 10 and its scaled radius 1, so the ray meets the surface at 9.
    EXPECT_FLOAT_EQ(hit->distance, 9.0f);
    // The point (0.9, 0.9) lies within the ball's bounds, which reach 1 on both axes, but its
    // squared distance from the axis is 1.62, more than the radius squared.
    EXPECT_FALSE(world.physics().Raycast({0.9f, 0.9f, 0}, {0, 0, 1}));
    EXPECT_FALSE(world.physics().Raycast({0, 0, 0}, {0, 0, 1}, 8.5f));
}

}  // namespace

namespace {

// Writes each entry it receives, as the pair of colliders (lower address first).
class PairLog : public eng::Component {
  public:
    // Both pointers must be set before the first entry arrives, as the handler uses them
    // unchecked. The test sets them while the object is still hidden.
    std::vector<std::pair<const eng::Collider*, const eng::Collider*>>* log = nullptr;
    const eng::Collider* self = nullptr;
    void OnTriggerEnter(eng::Collider& other) override {
        const eng::Collider* a = self;
        const eng::Collider* b = &other;
        // Both sides of a pair report the entry, so in this order they write two equal records for
        // one overlap.
        if (b < a) std::swap(a, b);
        log->emplace_back(a, b);
    }
};

// The reference the physics is compared with, written without any sweep or grid. Bounds are tested
// first; for two boxes that is the whole answer, and a sphere needs the distance test as well.
bool boundsTouch(const eng::Collider& a, const eng::Collider& b) {
    const eng::Bounds x = a.worldBounds(), y = b.worldBounds();
    if (!x.overlaps(y)) return false;
    if (!a.isSphere() && !b.isSphere()) return true;
    auto centre = [](const eng::Bounds& o) { return 0.5f * (o.min + o.max); };
    // Reads the radius from the x extent alone. That suits this test, which leaves the scale of
    // its things as created.
    auto radius = [](const eng::Bounds& o) { return 0.5f * (o.max.x - o.min.x); };
    auto toBox = [](const glm::vec3& p, const eng::Bounds& o) {
        // The clamp gives the box's point nearest to p, or p itself when it lies inside, which
        // makes the distance 0. Distances stay squared and are compared with a squared radius.
        const glm::vec3 d = p - glm::clamp(p, o.min, o.max);
        return glm::dot(d, d);
    };
    if (a.isSphere() && b.isSphere()) {
        const glm::vec3 d = centre(x) - centre(y);
        const float r = radius(x) + radius(y);
        return glm::dot(d, d) <= r * r;
    }
    return a.isSphere() ? toBox(centre(x), y) <= radius(x) * radius(x)
                        : toBox(centre(y), x) <= radius(y) * radius(y);
}

// Colliders of a random layout, and the check of each step's entries against an all-pairs
// test: exactly the new overlaps, each pair once, on both sides.
class AllPairs {
  public:
    struct Thing {
        eng::GameObject* object;
        eng::Collider* collider;
        float speed;
    };
    explicit AllPairs(eng::World& world) : world_(world) {}
    float random(float lo, float hi) {
        seed_ = seed_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / 16777216.0f;
    }
    void add(bool trigger, bool body, bool sphere, glm::vec3 at, glm::vec3 size, float speed) {
        eng::GameObject& go = world_.CreateObject("Thing");
        go.SetActive(false);
        go.transform().setLocalPosition(at);
        eng::Collider& c = sphere
                               ? static_cast<eng::Collider&>(go.AddComponent<eng::SphereCollider>())
                               : go.AddComponent<eng::BoxCollider>();
        c.size = size;
        c.radius = 0.5f * size.x;
        c.isTrigger = trigger;
        if (body) go.AddComponent<eng::Rigidbody>();
        auto& p = go.AddComponent<PairLog>();
        p.log = &log_;
        p.self = &c;
        go.SetActive(true);
        things.push_back({&go, &c, speed});
    }
    // Moves the bodies with a speed along -z, back to 0 past -100.
    void move() {
        for (Thing& t : things) {
            if (t.speed == 0.0f) continue;
            glm::vec3 p = t.object->transform().localPosition();
            p.z = p.z < -100.0f ? 0.0f : p.z - t.speed;
            t.object->transform().setLocalPosition(p);
        }
    }
    // One fixed step, checked; returns false (and fails) on a mismatch.
    bool step(int number) {
        log_.clear();
        world_.Frame(eng::Time::kFixedDeltaTime);
        std::vector<std::pair<const eng::Collider*, const eng::Collider*>> now;
        std::vector<bool> body(things.size());
        for (std::size_t i = 0; i < things.size(); ++i)
            body[i] = things[i].collider->attachedToBody();
        for (std::size_t i = 0; i < things.size(); ++i) {
            const eng::Collider& a = *things[i].collider;
            if (!a.gameObject().activeInHierarchy()) continue;
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const eng::Collider& b = *things[j].collider;
                if (!b.gameObject().activeInHierarchy()) continue;
                if (!(a.isTrigger || b.isTrigger) || !(body[i] || body[j])) continue;
                if (boundsTouch(a, b)) now.emplace_back(std::min(&a, &b), std::max(&a, &b));
            }
        }
        std::sort(now.begin(), now.end());
        std::vector<std::pair<const eng::Collider*, const eng::Collider*>> expected;
        std::set_difference(now.begin(), now.end(), before_.begin(), before_.end(),
                            std::back_inserter(expected));
        const std::size_t pairs = expected.size();
        for (std::size_t k = 0; k < pairs; ++k) expected.push_back(expected[k]);  // both sides
        std::sort(expected.begin(), expected.end());
        std::sort(log_.begin(), log_.end());
        EXPECT_EQ(log_, expected) << "step " << number;
        entries += static_cast<int>(log_.size());
        before_ = std::move(now);
        return log_ == expected;
    }
    std::vector<Thing> things;
    int entries = 0;

  private:
    eng::World& world_;
    std::uint32_t seed_ = 12345;
    std::vector<std::pair<const eng::Collider*, const eng::Collider*>> log_, before_;
};

}  // namespace

// Settled boxes of no body wait in grids while the rest are swept: over a crowded random
// layout (wide, small, round, moving now and then, disabled, given a body, broken) each step's
// entries are exactly the new overlaps an all-pairs test finds, each pair once.
TEST_F(PhysicsTest, EntriesMatchEveryPairTestedAgainstEveryOther) {
    AllPairs all(world);
    auto& things = all.things;
    for (int i = 0; i < 120; ++i) {  // still boxes: triggers and solids, some round, a few wide
        const bool wide = i % 29 == 0;
        const glm::vec3 size =
            wide ? glm::vec3(all.random(1, 4), 3.0f, 150.0f)
                 : glm::vec3(all.random(0.5f, 8), all.random(1, 4), all.random(0.5f, 8));
        all.add(i % 3 != 0, false, i % 7 == 0,
                {all.random(0, 100), all.random(-1, 1), all.random(-100, 0)}, size, 0.0f);
    }
    for (int i = 0; i < 80; ++i) {  // bodies moving along -z, some of them triggers
        all.add(i % 5 == 0, true, i % 11 == 0,
                {all.random(0, 100), all.random(-1, 1), all.random(-100, 0)},
                glm::vec3(all.random(0.5f, 5), all.random(1, 3), all.random(0.5f, 5)),
                all.random(0.1f, 2.0f));
    }
    // Long enough for the physics to try sweeping the settled boxes too, and to choose.
    for (int step = 0; step < 1100; ++step) {
        all.move();
        if (step % 90 == 80) {  // settled boxes moved, resized, hidden, shown again
            for (int k = 1; k < 120; k += 13)
                setLocalAxis(things[k].object->transform(), 0, all.random(0, 100));
            things[5].collider->size.z += 3.0f;
        }
        if (step == 150) things[10].object->SetActive(false);
        if (step == 170) things[10].object->SetActive(true);
        if (step == 200) things[2].object->AddComponent<eng::Rigidbody>();
        if (step == 250)
            setLocalAxis(things[4].object->transform(), 2, std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(all.step(step));
    }
    EXPECT_GT(all.entries, 500);  // the layout is crowded enough to test something
}

// Bodies that stand still are left out of the grids' queries while nothing changes: triggers
// that settle over them, are moved onto them, become triggers or grow still meet them; and
// many bodies jumping back to the start at once keep the sweep's order.
TEST_F(PhysicsTest, StillBodiesAndFarJumpsMeetEveryPair) {
    AllPairs all(world);
    auto& things = all.things;
    for (int i = 0; i < 60; ++i) {  // settled boxes, a third of them solids
        all.add(i % 3 != 0, false, i % 9 == 0, {all.random(0, 60), 0.0f, all.random(-100, 0)},
                glm::vec3(all.random(1, 6), 2.0f, all.random(1, 6)), 0.0f);
    }
    for (int i = 0; i < 120; ++i) {  // bodies, half of them parked, a few triggers
        all.add(i % 10 == 0, true, i % 13 == 0, {all.random(0, 60), 0.0f, all.random(-100, 0)},
                glm::vec3(all.random(0.5f, 4), 1.0f, all.random(0.5f, 4)),
                i % 2 == 0 ? 0.0f : all.random(0.5f, 3.0f));
    }
    for (int step = 0; step < 700; ++step) {
        all.move();
        if (step % 70 == 69) {  // a settled box moved, one grown, one made a trigger or not
            setLocalAxis(things[static_cast<std::size_t>(step % 60)].object->transform(), 0,
                         all.random(0, 60));
            things[static_cast<std::size_t>((step + 7) % 60)].collider->size.x += 2.0f;
            eng::Collider& flip = *things[static_cast<std::size_t>((step + 11) % 60)].collider;
            flip.isTrigger = !flip.isTrigger;
        }
        if (step % 100 == 50) {  // a third of the bodies put back at the start at once
            for (std::size_t k = 60; k < things.size(); k += 3)
                setLocalAxis(things[k].object->transform(), 2, 0.0f);
        }
        if (step == 300) {  // parked bodies moved onto settled triggers, then parked again
            for (std::size_t k = 60; k < things.size(); k += 4)
                if (things[k].speed == 0.0f)
                    things[k].object->transform().setLocalPosition(
                        things[(k - 60) % 60].object->transform().localPosition());
        }
        ASSERT_TRUE(all.step(step));
    }
    EXPECT_GT(all.entries, 300);
}

// A body moving where its last answer from the grids holds is not asked again: bodies creeping
// along z over settled triggers (across the cells' edges, their ends passing the triggers'),
// some turned and scaled, now and then stepped aside, grown along z or across, and triggers
// moved under them, still meet exactly the pairs an all-pairs test finds.
TEST_F(PhysicsTest, BodiesKeepingTheirAnswerMeetEveryPair) {
    AllPairs all(world);
    auto& things = all.things;
    for (int lane = 0; lane < 6; ++lane) {  // settled triggers in lanes, a few solids
        for (int k = 0; k < 12; ++k) {
            all.add(k % 5 != 4, false, false,
                    {20.0f * static_cast<float>(lane) + all.random(-2, 2), 0.0f,
                     -8.0f * static_cast<float>(k) + all.random(-3, 3)},
                    glm::vec3(all.random(2, 8), 2.0f, all.random(0.5f, 6)), 0.0f);
        }
    }
    const std::size_t firstBody = things.size();
    for (int i = 0; i < 90; ++i) {  // slow bodies, so that most steps keep their answer
        all.add(false, true, false,
                {20.0f * static_cast<float>(i % 6) + all.random(-3, 3), 0.0f, all.random(-100, 0)},
                glm::vec3(all.random(0.5f, 4), 1.0f, all.random(0.5f, 4)), all.random(0.05f, 0.7f));
        if (i % 4 == 0) {  // turned and scaled, its box off its centre
            eng::Transform& t = things.back().object->transform();
            t.setLocalRotation(glm::angleAxis(all.random(0, 3), glm::vec3(0, 1, 0)));
            t.setLocalScale({all.random(0.5f, 2), 1.0f, all.random(0.5f, 2)});
            things.back().collider->center = {all.random(-1, 1), 0.0f, all.random(-1, 1)};
        }
    }
    for (int step = 0; step < 900; ++step) {
        all.move();
        if (step % 37 == 20) {
            for (std::size_t k = firstBody + static_cast<std::size_t>(step % 7); k < things.size();
                 k += 7) {
                eng::Transform& t = things[k].object->transform();
                switch ((k + static_cast<std::size_t>(step)) % 3) {
                    case 0:  // stepped aside
                        setLocalAxis(t, 0, t.localPosition().x + all.random(-1.5f, 1.5f));
                        break;
                    case 1:  // longer or shorter along z
                        things[k].collider->size.z = all.random(0.5f, 5);
                        break;
                    default:  // wider
                        things[k].collider->size.x = all.random(0.5f, 5);
                        break;
                }
            }
        }
        if (step == 400 || step == 650)  // a settled trigger moved under the bodies
            setLocalAxis(things[static_cast<std::size_t>(step % 72)].object->transform(), 2,
                         all.random(-100, 0));
        ASSERT_TRUE(all.step(step));
    }
    EXPECT_GT(all.entries, 300);
}
