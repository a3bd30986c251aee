/*
 * Loads JSON scenes into a world and checks both what gets built and what is refused. A bad scene
 * has to raise a SceneError that names the culprit, and must leave no objects behind. The good
 * scenes are mostly about references: fields hold paths that load turns into live references, and
 * a copy, made by copyOf in the file or by Instantiate at run time, must point at its own children
 * while references to the outside stay shared. Probe components record what they hold and when
 * they wake.
 */
#include "engine/core/SceneFile.h"

#include "engine/core/EngineComponents.h"
#include "engine/core/World.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::journal;
using testsupport::Probe;

class SceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::registerProbe();
        eng::RegisterEngineComponents();
        journal().clear();
    }
    void load(const char* text) { eng::LoadSceneJson(world, nlohmann::json::parse(text), "test"); }
    // The object must carry a Probe; a path that finds nothing throws with the path in its
    // message.
    Probe& probe(const std::string& path) {
        eng::GameObject* go = world.Find(path);
        if (!go) throw std::runtime_error("no object " + path);
        return *go->GetComponent<Probe>();
    }
    eng::World world;
};

struct BadScene {
    const char* name;
    const char* kidComponent;  // JSON of the one component on Root/Kid
    std::vector<std::string> mentions;
};

class SceneErrorTest : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrorTest, NamesWhereAndWhatAndBuildsNothing) {
    const BadScene& c = GetParam();
    // The component sits on a nested object, so the error has to give the full path Root/Kid and
    // not just the name.
    const std::string text = std::string(R"({ "objects": [ { "name": "Root", "children": [
        { "name": "Kid", "components": [ )") +
                             c.kidComponent + R"( ] } ] } ] })";
    try {
        load(text.c_str());
        ADD_FAILURE() << "no SceneError";
    } catch (const eng::SceneError& e) {
        const std::string what = e.what();
        for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
    // A frame gives any component left over from the failed load the chance to wake, and any
    // destroyed object the time to go, before the checks.
    world.Frame(0.05);
    EXPECT_EQ(world.Find("Root"), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(testsupport::calls("Awake").empty());
}

// The last two cases differ: Root/Nobody does not exist, while Root exists but has no Probe for
// peer to point at.
INSTANTIATE_TEST_SUITE_P(
    Problems, SceneErrorTest,
    ::testing::Values(
        BadScene{"unknownType", R"({ "type": "NoSuchThing" })", {"Root/Kid", "NoSuchThing"}},
        BadScene{
            "unknownField", R"({ "type": "Probe", "bogus": 1 })", {"Root/Kid", "Probe", "bogus"}},
        BadScene{
            "badType", R"({ "type": "Probe", "number": "many" })", {"Root/Kid", "Probe", "number"}},
        BadScene{"badVector",
                 R"({ "type": "BoxCollider", "size": [1, 2] })",
                 {"Root/Kid", "BoxCollider", "size"}},
        BadScene{"pathToNothing",
                 R"({ "type": "Probe", "target": "Root/Nobody" })",
                 {"Root/Kid", "Probe", "target", "Root/Nobody"}},
        BadScene{"pathWithoutComponent",
                 R"({ "type": "Probe", "peer": "Root" })",
                 {"Root/Kid", "Probe", "peer", "Root"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects are addressed by path, so two siblings called Twin would make Root/Twin ambiguous.
TEST_F(SceneFileTest, DuplicateSiblingNamesRejected) {
    try {
        load(R"({ "objects": [ { "name": "Root", "children": [
            { "name": "Twin" }, { "name": "Twin" } ] } ] })");
        ADD_FAILURE() << "no SceneError";
    } catch (const eng::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("Twin"), std::string::npos) << e.what();
    }
    world.Frame(0.05);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(SceneFileTest, SameNameUnderDifferentParentsIsFine) {
    load(R"({ "objects": [ { "name": "A", "children": [ { "name": "Belt" } ] },
                           { "name": "B", "children": [ { "name": "Belt" } ] } ] })");
    EXPECT_NE(world.Find("A/Belt"), world.Find("B/Belt"));
    // The line above would also pass if only A/Belt were found, so B/Belt is checked by itself.
    EXPECT_NE(world.Find("B/Belt"), nullptr);
}

// Line1 refers into its own tree (Belt, Belt's probe) and outside it (Outside).
constexpr const char* kLines = R"({ "objects": [
  { "name": "Outside", "components": [ { "type": "Probe" } ] },
  { "name": "Line1", "position": [1, 0, 0],
    "components": [ { "type": "Probe", "tag": "one", "target": "Line1/Belt",
                      "other": "Outside", "peer": "Line1/Belt" } ],
    "children": [ { "name": "Belt",
                    "components": [ { "type": "Probe", "tag": "belt", "target": "Line1",
                                      "peer": "Outside" },
                                    { "type": "BoxCollider", "size": [1, 1, 4] } ] },
                  { "name": "Lamp" } ] },
  { "name": "Line2", "copyOf": "Line1", "position": [5, 0, 0],
    "overrides": { "": { "Probe": { "tag": "two" } },
                   "Belt": { "BoxCollider": { "size": [2, 2, 2] } },
                   "Lamp": { "active": false } } }
] })";

TEST_F(SceneFileTest, CopyOfPointsInnerReferencesIntoTheCopy) {
    load(kLines);
    Probe& one = probe("Line1");
    Probe& two = probe("Line2");
    eng::GameObject* belt2 = world.Find("Line2/Belt");
    ASSERT_NE(belt2, nullptr);

    EXPECT_EQ(two.tag, "two");
    // Line1 names Line1/Belt in its fields, yet the copy must hold Line2/Belt. Outside is not part
    // of the copied tree and stays the same object for both.
    EXPECT_EQ(two.target.tryGet(), belt2);
    EXPECT_EQ(two.peer.tryGet(), belt2->GetComponent<Probe>());
    EXPECT_EQ(two.other.tryGet(), world.Find("Outside"));
    // The same holds upward: Belt's reference to its parent Line1 becomes Line2 in the copy.
    EXPECT_EQ(probe("Line2/Belt").target.tryGet(), world.Find("Line2"));
    EXPECT_EQ(probe("Line2/Belt").peer.tryGet(), &probe("Outside"));
    EXPECT_EQ(probe("Line2/Belt").tag, "belt");
    EXPECT_EQ(belt2->GetComponent<eng::Collider>()->size, glm::vec3(2, 2, 2));
    EXPECT_FALSE(world.Find("Line2/Lamp")->activeSelf());
    EXPECT_EQ(world.Find("Line2")->transform().position(), glm::vec3(5, 0, 0));

    // The original is untouched.
    EXPECT_EQ(one.tag, "one");
    EXPECT_EQ(one.target.tryGet(), world.Find("Line1/Belt"));
    EXPECT_EQ(one.peer.tryGet(), &probe("Line1/Belt"));
    // The overrides for Line2 must not write through to the source: its Belt keeps 1, 1, 4 and its
    // Lamp stays on.
    EXPECT_EQ(world.Find("Line1/Belt")->GetComponent<eng::Collider>()->size, glm::vec3(1, 1, 4));
    EXPECT_TRUE(world.Find("Line1/Lamp")->activeSelf());

    // Awake must run once, and only after the references are set, or target would still be empty
    // in it.
    EXPECT_EQ(two.awake, 1);
    EXPECT_TRUE(two.targetSeenInAwake);
}

TEST_F(SceneFileTest, InstantiatePointsOwnChildRefAtTheCopysChild) {
    load(R"({ "objects": [
      { "name": "Outside" },
      { "name": "Template", "active": false,
        "components": [ { "type": "Probe", "target": "Template/Part", "other": "Outside",
                          "peer": "Template/Part" } ],
        "children": [ { "name": "Part", "components": [ { "type": "Probe" } ] } ] } ] })");
    eng::GameObject& original = *world.Find("Template");
    eng::GameObject& copy = world.Instantiate(original);
    ASSERT_EQ(copy.transform().childCount(), 1);
    eng::GameObject& part = copy.transform().GetChild(0).gameObject();
    Probe& p = *copy.GetComponent<Probe>();

    EXPECT_NE(&copy, &original);
    // The copy takes over the template's inactive state, so its Awake is put off until SetActive
    // below.
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(p.target.tryGet(), &part);
    EXPECT_EQ(p.peer.tryGet(), part.GetComponent<Probe>());
    EXPECT_EQ(p.other.tryGet(), world.Find("Outside"));
    EXPECT_EQ(original.GetComponent<Probe>()->target.tryGet(), world.Find("Template/Part"));

    copy.SetActive(true);
    // No frame runs in between: SetActive wakes the copy at once. The template stays inactive and
    // must not wake.
    EXPECT_EQ(p.awake, 1);
    EXPECT_TRUE(p.targetSeenInAwake);
    EXPECT_EQ(original.GetComponent<Probe>()->awake, 0);
}

}  // namespace
