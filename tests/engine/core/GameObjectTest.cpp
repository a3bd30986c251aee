#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace {

// Not a Component itself, so finding one through it takes a cast across from the component to its
// other base.
struct Marker {
    virtual ~Marker() = default;
    virtual int mark() const = 0;
};
// Has data and virtual functions of its own, so it takes up room between the component base and
// Marker in the type below.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
struct Plain : eng::Component {};
struct MarkedFirst : eng::Component, Marker {
    int mark() const override { return 1; }
};
// The interface sits behind other bases, so its address differs from the component's.
struct MarkedLate : eng::Component, Padding, Marker {
    int mark() const override { return 2; }
};
struct MarkedAgain final : MarkedFirst {
    int mark() const override { return 3; }
};

// Looked up by interface again and again, on types in any order: the remembered layout must
// give the same answer as a fresh cast each time.
TEST(GameObjectTest, GetComponentByInterfaceAgreesWithACastEveryTime) {
    eng::World world;
    std::vector<eng::GameObject*> objects;
    // The argument serves only to name the type. A Plain goes on first, so a lookup has to pass
    // over a component that does not match.
    auto make = [&](auto tag) {
        eng::GameObject& go = world.CreateObject("O");
        go.AddComponent<Plain>();
        go.AddComponent<decltype(tag)>();
        objects.push_back(&go);
    };
    make(Plain{});
    make(MarkedLate{});
    make(MarkedFirst{});
    make(MarkedAgain{});
    // In the order of the make calls above; 0 stands for no Marker found.
    const int expected[] = {0, 2, 1, 3};
    // Three rounds over four types: the first lookup of each type is followed by repeats, with
    // other types looked up in between.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Marker* m = objects[i]->GetComponent<Marker>();
            const Marker* cast = nullptr;
            for (const auto& c : objects[i]->components()) {
                if ((cast = dynamic_cast<const Marker*>(c.get()))) break;
            }
            // Compares addresses as well as marks. A wrong offset into MarkedLate would give a
            // different pointer, even if the call through it happened to work.
            EXPECT_EQ(m, cast) << i;
            EXPECT_EQ(m ? m->mark() : 0, expected[i]) << i;
        }
        EXPECT_EQ(objects[3]->GetComponent<MarkedAgain>()->mark(), 3);
        // Lookup by class goes one way: MarkedAgain is also found as its base MarkedFirst, but a
        // plain MarkedFirst is not found as MarkedAgain.
        EXPECT_EQ(objects[2]->GetComponent<MarkedAgain>(), nullptr);
        EXPECT_NE(objects[3]->GetComponent<MarkedFirst>(), nullptr);
    }
}

// Names in the order the world lists its objects, which makes the order itself comparable.
std::vector<std::string> names(const eng::World& world) {
    std::vector<std::string> out;
    for (const auto& o : world.objects()) out.push_back(o->name());
    return out;
}

// Objects that go leave the others in order, however many frames and places they go from.
TEST(GameObjectTest, DestroyingKeepsTheOrderOfTheRest) {
    eng::World world;
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) world.CreateObject(n);
    world.Destroy(*world.Find("e"));
    world.Frame(0.02);
    EXPECT_EQ(names(world), (std::vector<std::string>{"a", "b", "c", "d", "f"}));
    // The second removal takes one object from the middle and the newest from the end in the same
    // frame; the third takes both ends.
    world.CreateObject("g");
    world.Destroy(*world.Find("b"));
    world.Destroy(*world.Find("g"));
    world.Frame(0.02);
    EXPECT_EQ(names(world), (std::vector<std::string>{"a", "c", "d", "f"}));
    world.Destroy(*world.Find("a"));
    world.Destroy(*world.Find("f"));
    world.Frame(0.02);
    EXPECT_EQ(names(world), (std::vector<std::string>{"c", "d"}));
    EXPECT_NE(world.Find("d"), nullptr);
}

// Cached world values agree with the product of the local matrices, turned and scaled.
TEST(GameObjectTest, WorldPoseAndSetPositionAgreeWithTheMatrices) {
    eng::World world;
    eng::GameObject& root = world.CreateObject("Root");
    root.transform().setLocalPosition({1, 2, 3});
    root.transform().setLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0, 1, 0.2f))));
    // The same scale on all axes keeps the chain free of skew, so the leaf has a true world scale
    // of 2 on each axis.
    root.transform().setLocalScale(glm::vec3(2.0f));
    eng::GameObject& mid = world.CreateObject("Mid", &root.transform());
    mid.transform().setLocalPosition({0, 0, -4});
    eng::GameObject& leaf = world.CreateObject("Leaf", &mid.transform());
    leaf.transform().setLocalPosition({3, -1, 2});
    leaf.transform().setLocalRotation(glm::angleAxis(-0.3f, glm::vec3(1, 0, 0)));

    const eng::Transform& t = leaf.transform();
    // Parents stand on the left, so a point goes through the leaf's matrix first and the root's
    // last. The fourth component of 1 lets the translations act on it.
    const glm::mat4 chain = root.transform().localMatrix() * mid.transform().localMatrix() *
                            leaf.transform().localMatrix();
    const glm::vec3 fromMatrix = glm::vec3(chain * glm::vec4(0, 0, 0, 1));
    const glm::vec3 point = glm::vec3(chain * glm::vec4(1, 2, 3, 1));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.TransformPoint({1, 2, 3})[i], point[i], 1e-4f);
    const eng::Transform::WorldPose pose = t.worldPose();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pose.position[i], fromMatrix[i], 1e-4f);
        EXPECT_NEAR(t.position()[i], fromMatrix[i], 1e-4f);
        EXPECT_FLOAT_EQ(pose.scale[i], 2.0f);
    }
    const glm::quat r = t.rotation();
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(pose.rotation, r)), 1.0f, 1e-5f);

    leaf.transform().setPosition({-7, 5, 11});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leaf.transform().position()[i], glm::vec3(-7, 5, 11)[i], 1e-4f);
    // Moves along world axes and in world units: z goes from 11 to 8.5, neither turned nor doubled
    // by the root.
    leaf.transform().TranslateWorld({0, 0, -2.5f});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leaf.transform().position()[i], glm::vec3(-7, 5, 8.5f)[i], 1e-4f);
}

// A move of an object whose pose was just read keeps that pose up to date at once: it must give
// the very values a read after a plain change of the local position gives, and its parent's later
// changes and its children must still follow.
TEST(GameObjectTest, AMoveAfterAReadGivesWhatAReadAfterTheChangeGives) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        float turn;  // degrees about y
    };
    const Case cases[] = {{"plain", glm::vec3(1.0f), 0.0f},
                          {"scaled", glm::vec3(2.0f, 0.5f, 3.0f), 0.0f},
                          {"turned", glm::vec3(1.0f), 30.0f},
                          {"turned and scaled", glm::vec3(1.5f), -45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World world;
        eng::GameObject* pizzas[2];
        eng::GameObject* boxes[2];
        eng::GameObject* belts[2];
        for (int i = 0; i < 2; ++i) {
            belts[i] = &world.CreateObject("Belt");
            belts[i]->transform().setLocalPosition({3.25f, 0.5f, -7.0f});
            belts[i]->transform().setLocalScale(c.scale);
            belts[i]->transform().setLocalRotation(
                glm::angleAxis(glm::radians(c.turn), glm::vec3(0, 1, 0)));
            pizzas[i] = &world.CreateObject("Pizza", &belts[i]->transform());
            pizzas[i]->transform().setLocalPosition({0.1f, 0.2f, 0.3f});
            boxes[i] = &world.CreateObject("Box", &pizzas[i]->transform());
            boxes[i]->transform().setLocalPosition({0, 1, 0});
        }
        eng::Transform& moved = pizzas[0]->transform();
        eng::Transform& set = pizzas[1]->transform();
        const auto same = [](const glm::vec3& a, const glm::vec3& b) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
        };
        for (int step = 0; step < 5; ++step) {
            (void)moved.position();  // read, as the physics does every step
            (void)boxes[0]->transform().position();
            moved.TranslateWorld({0.0f, 0.0f, -0.37f});
            set.setLocalPosition(moved.localPosition());
            same(moved.position(), set.position());
            same(moved.TransformPoint({1, 2, 3}), set.TransformPoint({1, 2, 3}));
            same(boxes[0]->transform().position(), boxes[1]->transform().position());
        }
        const std::uint32_t before = boxes[0]->transform().moves();
        moved.TranslateWorld({0.0f, 0.0f, -0.37f});
        EXPECT_NE(boxes[0]->transform().moves(), before);
        set.setLocalPosition(moved.localPosition());
        for (eng::GameObject* belt : belts) belt->transform().setLocalPosition({-1, 2, 5});
        same(moved.position(), set.position());
        same(boxes[0]->transform().position(), boxes[1]->transform().position());
    }
}

// A world value read once must follow every later change above it: a parent's move, turn or
// scale, a new parent, and a copy placed elsewhere.
TEST(GameObjectTest, WorldValuesFollowChangesAboveThem) {
    eng::World world;
    eng::GameObject& belt = world.CreateObject("Belt");
    eng::GameObject& pizza = world.CreateObject("Pizza", &belt.transform());
    eng::GameObject& box = world.CreateObject("Box", &pizza.transform());
    box.transform().setLocalPosition({0, 1, 0});
    // Each call also reads the box's world position, so the next change meets a value that has
    // already been worked out.
    const auto at = [&](const glm::vec3& expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(box.transform().position()[i], expected[i], 1e-5f);
    };
    at({0, 1, 0});

    belt.transform().setLocalPosition({10, 0, 0});
    at({10, 1, 0});
    // Moved twice with the box unread in between, then once more after a read.
    pizza.transform().TranslateWorld({0, 0, -2});
    // The two moves add up to -5. Were the second lost because the box had not been read since the
    // first, z would be -2.
    pizza.transform().TranslateWorld({0, 0, -3});
    at({10, 1, -5});
    // The box is (0, 1, -5) from the belt; doubled, that is (0, 2, -10), added to the belt's x of
    // 10.
    belt.transform().setLocalScale(glm::vec3(2.0f));
    at({10, 2, -10});
    EXPECT_FLOAT_EQ(box.transform().lossyScale().x, 2.0f);
    // A quarter turn about z takes the offset (0, 2, -10) to (-2, 0, -10), so x is 10 - 2 = 8.
    belt.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    at({8, 0, -10});

    eng::GameObject& hub = world.CreateObject("Hub");
    hub.transform().setLocalPosition({0, 0, -300});
    // With false the pizza keeps its local values, not its place in the world: -300 - 5 gives z
    // -305, and the belt's scale and turn no longer apply.
    pizza.transform().SetParent(&hub.transform(), false);
    at({0, 1, -305});
    EXPECT_FLOAT_EQ(box.transform().lossyScale().x, 1.0f);

    // The copy keeps the pizza's local offset but hangs under the belt, so its box must be placed
    // by the belt and not by the hub, where the original was last read.
    eng::GameObject& copy = world.Instantiate(pizza, &belt.transform());
    const eng::Transform& copiedBox = copy.transform().GetChild(0);
    const glm::vec3 expected = belt.transform().TransformPoint({0, 1, -5});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(copiedBox.position()[i], expected[i], 1e-5f);
}

// A non-uniform scale above a turned object skews it: points still follow every parent.
TEST(GameObjectTest, SkewedChainsTakePointsThroughEveryParent) {
    eng::World world;
    eng::GameObject& root = world.CreateObject("Root");
    root.transform().setLocalScale({1, 3, 1});
    eng::GameObject& leaf = world.CreateObject("Leaf", &root.transform());
    leaf.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // By hand: the leaf turns (1, 0, 0) into (0, 1, 0), then the root stretches y by 3, giving (0,
    // 3, 0). Scaling before turning would leave it at (0, 1, 0).
    const glm::mat4 chain = root.transform().localMatrix() * leaf.transform().localMatrix();
    const glm::vec3 expected = glm::vec3(chain * glm::vec4(1, 0, 0, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leaf.transform().TransformPoint({1, 0, 0})[i], expected[i], 1e-5f);
}

// Colliders take their point and scale in one read: exactly the values of the two reads, for a
// root, a turned and scaled chain and a skewed one, each read first just after a change above.
TEST(GameObjectTest, PointAndScaleAreExactlyTransformPointAndLossyScale) {
    eng::World world;
    eng::GameObject& root = world.CreateObject("Root");
    eng::GameObject& mid = world.CreateObject("Mid", &root.transform());
    eng::GameObject& leaf = world.CreateObject("Leaf", &mid.transform());
    leaf.transform().setLocalPosition({3, -1, 2});
    leaf.transform().setLocalScale({1.5f, 1, 0.5f});
    struct Case {
        const char* name;
        void (*change)(eng::Transform& root, eng::Transform& mid);
    };
    const Case cases[] = {
        {"plain", [](eng::Transform&, eng::Transform&) {}},
        {"root moved and scaled",
         [](eng::Transform& r, eng::Transform&) {
             r.setLocalPosition({1.1f, 2.3f, -7.7f});
             r.setLocalScale(glm::vec3(2.5f));
         }},
        {"middle turned",
         [](eng::Transform&, eng::Transform& m) {
             m.setLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0, 1, 0.2f))));
         }},
        {"skewed",
         [](eng::Transform& r, eng::Transform&) {
             r.setLocalScale({1, 3, 1});
         }},
    };
    const glm::vec3 local{0.25f, -0.5f, 1.75f};
    for (const Case& c : cases) {
        c.change(root.transform(), mid.transform());
        for (const eng::Transform* t : {&root.transform(), &leaf.transform()}) {
            glm::vec3 point, scale;
            t->pointAndScale(local, point, scale);
            EXPECT_EQ(point, t->TransformPoint(local)) << c.name;
            EXPECT_EQ(scale, t->lossyScale()) << c.name;
        }
    }
}

}  // namespace
