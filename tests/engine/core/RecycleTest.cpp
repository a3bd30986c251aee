// Instantiate reusing the storage of destroyed copies: a refilled copy must be
// indistinguishable from a fresh one.
#include "engine/core/EngineComponents.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Ref;
using testsupport::Probe;

// The template's root points at its own child and at an object outside the tree.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Outside" },
    { "name": "Templates", "active": false, "children": [
      { "name": "Effect", "position": [1, 2, 3], "scale": [2, 2, 2],
        "components": [
          { "type": "Probe", "tag": "root", "number": 7, "target": "Templates/Effect/Spark",
            "other": "Outside", "peer": "Templates/Effect/Spark" },
          { "type": "BoxCollider", "size": [1, 1, 1] } ],
        "children": [
          { "name": "Spark", "position": [0, 1, 0],
            "components": [ { "type": "Probe", "tag": "spark" } ] },
          { "name": "Hidden", "active": false } ] } ] }
  ]
})";

// Loads the template afresh for each test and offers the two moves that the tests repeat: take a
// copy, and destroy one so that its storage can be kept.
class RecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::registerProbe();
        eng::RegisterEngineComponents();
        testsupport::journal().clear();
        eng::LoadSceneJson(world, nlohmann::json::parse(kScene), "test");
        // The template sits under an inactive parent, so it never wakes itself; its copies are
        // made as roots and are active at once.
        original = world.Find("Templates/Effect");
        ASSERT_NE(original, nullptr);
    }
    GameObject& copy() { return world.Instantiate(*original); }
    // Runs a whole frame because destruction is carried out at its end; everything else in the
    // world advances by that frame too.
    void destroy(GameObject& go) {
        world.Destroy(go);
        world.Frame(1.0 / 60);
    }
    eng::World world;
    GameObject* original = nullptr;
};

}  // namespace

namespace {

Probe& probe(GameObject& go) {
    return *go.GetComponent<Probe>();
}

TEST_F(RecycleTest, RefilledCopyMatchesAFreshOne) {
    GameObject& first = copy();
    // Kept to recognise the same memory when a later copy is placed in it.
    GameObject* storage = &first;
    world.Frame(1.0 / 60);
    // Everything a copy's life may change, undone by the refill.
    probe(first).number = 99;
    probe(first).tag = "changed";
    first.transform().setLocalPosition(glm::vec3(50.0f));
    first.transform().GetChild(1).gameObject().SetActive(true);
    first.setName("Renamed");
    // These handles belong to the first life. They must stay dead even when a live object occupies
    // the same address again.
    const Ref<GameObject> oldObject(first);
    const Ref<Probe> oldRoot(probe(first));
    const Ref<Probe> oldSpark(probe(first.transform().GetChild(0).gameObject()));
    destroy(first);
    EXPECT_EQ(world.recycledCount(), 1u);

    GameObject& again = copy();
    EXPECT_EQ(&again, storage) << "the destroyed copy's storage was not reused";
    EXPECT_EQ(world.recycledCount(), 0u);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldSpark);
    // The store is empty by now, so this copy has to be built from new storage and serves as the
    // yardstick.
    GameObject& fresh = copy();
    ASSERT_NE(&fresh, storage);

    for (GameObject* go : {&again, &fresh}) {
        SCOPED_TRACE(go == &again ? "refilled" : "fresh");
        EXPECT_EQ(go->path(), "Effect");
        EXPECT_EQ(go->transform().localPosition(), glm::vec3(1, 2, 3));
        EXPECT_EQ(go->transform().localScale(), glm::vec3(2));
        ASSERT_EQ(go->transform().childCount(), 2);
        GameObject& spark = go->transform().GetChild(0).gameObject();
        GameObject& hidden = go->transform().GetChild(1).gameObject();
        EXPECT_EQ(spark.path(), "Effect/Spark");
        // The root's scale applies to the child's offset: (1, 2, 3) + 2 * (0, 1, 0) = (1, 4, 3).
        EXPECT_EQ(spark.transform().position(), glm::vec3(1, 4, 3));
        // The first copy had switched this child on, so the refill has to restore the inactive
        // flag as well.
        EXPECT_FALSE(hidden.activeSelf());
        Probe& root = probe(*go);
        EXPECT_EQ(root.tag, "root");
        EXPECT_EQ(root.number, 7.0f);
        // References into the template's tree must lead to the copy's own child, while the one to
        // Outside stays as it was.
        EXPECT_EQ(root.target.tryGet(), &spark);
        EXPECT_EQ(root.peer.tryGet(), &probe(spark));
        EXPECT_EQ(root.other.tryGet(), world.Find("Outside"));
        // The counters begin again: a refill that kept the old component state would show 2 here.
        EXPECT_EQ(root.awake, 1);
        EXPECT_EQ(root.enabled, 1);
        EXPECT_EQ(root.started, 0);
        EXPECT_EQ(probe(spark).awake, 1);
    }
    world.Frame(1.0 / 60);
    EXPECT_EQ(probe(again).started, 1);
    EXPECT_EQ(probe(again).updated, 1);
    EXPECT_EQ(probe(again.transform().GetChild(0).gameObject()).started, 1);
    // Both copies are roots named "Effect"; the lookup gives the refilled one, which was
    // instantiated first.
    EXPECT_EQ(world.Find("Effect"), &again);
}

TEST_F(RecycleTest, CopiesOfARegisteredColliderRegisterOnTheirOwn) {
    GameObject& solid = world.CreateObject("Solid");
    solid.AddComponent<eng::Collider>();
    // Already includes the collider of the original.
    const std::size_t base = world.physics().colliderCount();
    GameObject& a = world.Instantiate(solid);
    EXPECT_EQ(world.physics().colliderCount(), base + 1);
    destroy(a);
    EXPECT_EQ(world.physics().colliderCount(), base);
    ASSERT_EQ(world.recycledCount(), 1u);
    world.Instantiate(solid);
    EXPECT_EQ(world.physics().colliderCount(), base + 1);
    // The original's own registration was never touched by its copies.
    solid.SetActive(false);
    // One copy is still registered, so base + 1 drops to base when the original alone leaves.
    EXPECT_EQ(world.physics().colliderCount(), base);
}

TEST_F(RecycleTest, WorkLeftOnTheDestroyedCopyDoesNotReachTheRefill) {
    GameObject& first = copy();
    world.tweens().DOMove(first, glm::vec3(100.0f), 1.0f);
    world.Frame(1.0 / 60);
    destroy(first);
    GameObject& again = copy();
    // Thirty frames are half a second, within the one-second tween, so a tween still tied to this
    // storage would be moving the new copy now.
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(again.transform().localPosition(), glm::vec3(1, 2, 3));
}

struct ShapeCase {
    const char* name;
    // Receives the live copy and its original, and may itself destroy the copy.
    std::function<void(eng::World&, GameObject& copy, GameObject& original)> change;
    std::size_t kept;   // trees kept once the copy is gone
    int childrenAfter;  // of the next copy
};

class RecycleShapeTest : public RecycleTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RecycleShapeTest, TreeThatNoLongerFitsTheOriginalIsNotReused) {
    GameObject& first = copy();
    GetParam().change(world, first, *original);
    // The last case has already destroyed its copy, and destroying it again would add nothing to
    // the check.
    if (!first.destroyed()) destroy(first);
    EXPECT_EQ(world.recycledCount(), GetParam().kept);
    GameObject& next = copy();
    EXPECT_EQ(next.transform().childCount(), GetParam().childrenAfter);
    // Catches the added Rigidbody coming back through reused storage.
    EXPECT_EQ(next.GetComponent<eng::Rigidbody>(), nullptr);
    // Holds in the last case too, where one kept tree was waiting: a tree that no longer fits must
    // not stay in the store.
    EXPECT_EQ(world.recycledCount(), 0u);
}

// The template has two children, so the first four cases expect two again and keep nothing, since
// the copy had changed shape before it went. In the last case the copy still fits when it is
// destroyed and is kept, but the original then gains a child, so the next copy must have three.
INSTANTIATE_TEST_SUITE_P(
    Changes, RecycleShapeTest,
    ::testing::Values(ShapeCase{"childAdded",
                                [](eng::World& w, GameObject& c, GameObject&) {
                                    w.CreateObject("Extra", &c.transform());
                                },
                                0, 2},
                      ShapeCase{"componentAdded",
                                [](eng::World&, GameObject& c, GameObject&) {
                                    c.AddComponent<eng::Rigidbody>();
                                },
                                0, 2},
                      ShapeCase{"childDestroyedFirst",
                                [](eng::World& w, GameObject& c, GameObject&) {
                                    w.Destroy(c.transform().GetChild(1).gameObject());
                                    // Completes the child's removal first, so that the copy is
                                    // already one child short when it is destroyed.
                                    w.Frame(1.0 / 60);
                                },
                                0, 2},
                      ShapeCase{"childMovedOut",
                                [](eng::World&, GameObject& c, GameObject&) {
                                    c.transform().GetChild(0).SetParent(nullptr);
                                },
                                0, 2},
                      ShapeCase{"originalGrewAChildAfterwards",
                                [](eng::World& w, GameObject& c, GameObject& o) {
                                    w.Destroy(c);
                                    w.Frame(1.0 / 60);
                                    // A failed ASSERT here leaves only this lambda; the test body
                                    // carries on.
                                    ASSERT_EQ(w.recycledCount(), 1u);
                                    w.CreateObject("Later", &o.transform());
                                },
                                1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecycleTest, KeptStorageIsBoundedAndGoesWithItsOriginal) {
    std::vector<GameObject*> copies;
    // Four more than the limit, all destroyed within one frame, so the surplus must be released
    // instead of kept.
    for (std::size_t i = 0; i < eng::World::kRecycledPerOriginal + 4; ++i)
        copies.push_back(&copy());
    for (GameObject* c : copies) world.Destroy(*c);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.recycledCount(), eng::World::kRecycledPerOriginal);
    // Kept trees are of use to their original alone, so they go when it does.
    destroy(*original);
    EXPECT_EQ(world.recycledCount(), 0u);
}

// Destroys another object from its OnDestroy.
class Chain : public eng::Component {
  public:
    Ref<GameObject> next;
    // Asks for a destruction while another one is being carried out. next must be set by then, as
    // it is dereferenced without a check.
    void OnDestroy() override { world().Destroy(*next); }
};

TEST_F(RecycleTest, EachObjectIsTornDownOnceWhateverDestroysIt) {
    const std::size_t before = world.objectCount();
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent.transform());
    child.AddComponent<Probe>();
    GameObject& later = world.CreateObject("Later");
    later.AddComponent<Probe>();
    // Parent carries no Probe, so it leaves no entry of its own in the journal compared below.
    parent.AddComponent<Chain>().next = later;
    world.Frame(1.0 / 60);
    testsupport::journal().clear();

    world.Destroy(parent);
    world.Destroy(child);
    world.Frame(1.0 / 60);
    // Child once, though destroyed itself and with its parent; Later, destroyed from an
    // OnDestroy, in the same frame.
    EXPECT_EQ(testsupport::calls("OnDestroy"), (std::vector<std::string>{"Child", "Later"}));
    EXPECT_EQ(world.Find("Later"), nullptr);
    // Tearing an object down twice, or leaving one behind, would show up as a different count.
    EXPECT_EQ(world.objectCount(), before);
}

// Moves its object's first child out when the object goes away.
class Evict : public eng::Component {
  public:
    // Runs while the object is being taken apart, so the child leaves a tree that is already on
    // its way out. SetParent(nullptr) makes it a root.
    void OnDisable() override {
        if (transform().childCount() > 0) transform().GetChild(0).SetParent(nullptr);
    }
};

TEST_F(RecycleTest, ChildRescuedWhileItsCopyGoesIsNotTakenForReuse) {
    auto& registry = eng::ComponentRegistry::instance();
    if (!registry.find("Evict")) registry.add<Evict>("Evict");
    GameObject& t = world.CreateObject("T");
    world.CreateObject("C", &t.transform());
    t.AddComponent<Evict>();

    destroy(world.Instantiate(t));
    // The tree lost C during its teardown and no longer matches T, so it may not be stored.
    EXPECT_EQ(world.recycledCount(), 0u);
    GameObject* rescued = world.Find("C");  // a root now
    ASSERT_NE(rescued, nullptr);
    EXPECT_FALSE(rescued->destroyed());

    GameObject& next = world.Instantiate(t);
    ASSERT_EQ(next.transform().childCount(), 1);
    // Handing out the rescued object as part of a new copy would give one object two owners.
    EXPECT_NE(&next.transform().GetChild(0).gameObject(), rescued);
    EXPECT_EQ(world.Find("C"), rescued);
    // The original and its copy are both named T; the path leads to the original, which was
    // created first.
    EXPECT_EQ(world.Find("T/C")->transform().parent(), &t.transform());
}

}  // namespace
