#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace {

struct Marker {
    virtual ~Marker() = default;
    virtual int mark() const = 0;
};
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
    const int expected[] = {0, 2, 1, 3};
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Marker* m = objects[i]->GetComponent<Marker>();
            const Marker* cast = nullptr;
            for (const auto& c : objects[i]->components()) {
                if ((cast = dynamic_cast<const Marker*>(c.get()))) break;
            }
            EXPECT_EQ(m, cast) << i;
            EXPECT_EQ(m ? m->mark() : 0, expected[i]) << i;
        }
        EXPECT_EQ(objects[3]->GetComponent<MarkedAgain>()->mark(), 3);
        EXPECT_EQ(objects[2]->GetComponent<MarkedAgain>(), nullptr);
        EXPECT_NE(objects[3]->GetComponent<MarkedFirst>(), nullptr);
    }
}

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

// World values from one walk up the parents agree with the matrices, turned and scaled.
TEST(GameObjectTest, WorldPoseAndSetPositionAgreeWithTheMatrices) {
    eng::World world;
    eng::GameObject& root = world.CreateObject("Root");
    root.transform().localPosition = {1, 2, 3};
    root.transform().localRotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0, 1, 0.2f)));
    root.transform().localScale = glm::vec3(2.0f);
    eng::GameObject& mid = world.CreateObject("Mid", &root.transform());
    mid.transform().localPosition = {0, 0, -4};
    eng::GameObject& leaf = world.CreateObject("Leaf", &mid.transform());
    leaf.transform().localPosition = {3, -1, 2};
    leaf.transform().localRotation = glm::angleAxis(-0.3f, glm::vec3(1, 0, 0));

    const eng::Transform& t = leaf.transform();
    const glm::vec3 fromMatrix = glm::vec3(t.localToWorldMatrix() * glm::vec4(0, 0, 0, 1));
    const eng::Transform::WorldPose pose = t.worldPose();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pose.position[i], fromMatrix[i], 1e-4f);
        EXPECT_NEAR(t.position()[i], fromMatrix[i], 1e-4f);
        EXPECT_FLOAT_EQ(pose.scale[i], 2.0f);
    }
    const glm::quat r = t.rotation();
    EXPECT_NEAR(std::abs(glm::dot(pose.rotation, r)), 1.0f, 1e-5f);

    leaf.transform().setPosition({-7, 5, 11});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leaf.transform().position()[i], glm::vec3(-7, 5, 11)[i], 1e-4f);
    leaf.transform().TranslateWorld({0, 0, -2.5f});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leaf.transform().position()[i], glm::vec3(-7, 5, 8.5f)[i], 1e-4f);
}

}  // namespace
