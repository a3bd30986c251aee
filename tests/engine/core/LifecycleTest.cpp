/*
 * Checks when the engine calls a component's Awake, OnEnable, Start, FixedUpdate, Update,
 * OnDisable and OnDestroy, and in what order. Each test builds objects in a new world, attaches
 * probes and drives time by hand with Frame. A probe leaves two traces: counters on itself, read
 * while it lives, and entries such as "A.Start" in a journal shared by all probes, which can still
 * be read after a probe is destroyed. Order is judged by positions in the journal, so tests that
 * look at one stretch of time clear it first.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "support/Probe.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::calls;
using testsupport::indexOf;
using testsupport::journal;
using testsupport::Probe;

// The world is a member, so googletest builds a new one for each test; the journal lives outside
// the fixture and has to be emptied in SetUp. Registering the probe comes first because scene text
// names it by its type string, "Probe".
class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::registerProbe();
        journal().clear();
    }
    // Takes a path with slashes, such as "B/C", and also reaches inactive objects such as "Off".
    // The object must exist and carry a Probe, since the result is a reference.
    Probe& probeOn(const std::string& path) {
        GameObject* go = world.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go->GetComponent<Probe>();
    }
    using GameObject = eng::GameObject;
    eng::World world;
};

// B refers forward to C so that Awake can only see it if the whole scene exists first.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "Probe", "target": "B/C" } ] },
    { "name": "B", "components": [ { "type": "Probe" } ],
      "children": [ { "name": "C", "components": [ { "type": "Probe" } ] } ] },
    { "name": "Off", "active": false, "components": [ { "type": "Probe" } ] }
  ]
})";

TEST_F(LifecycleTest, SceneAwakesInOrderBeforeAnyStart) {
    eng::LoadSceneJson(world, nlohmann::json::parse(kScene), "test");
    EXPECT_EQ(calls("Awake"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(probeOn("A").targetSeenInAwake);
    // Loading alone runs no Start; the first Frame does.
    EXPECT_TRUE(calls("Start").empty());

    world.Frame(1.0 / 60);
    EXPECT_EQ(calls("Start"), (std::vector<std::string>{"A", "B", "C"}));
    // C is the last to awake and A the first to start, so this one comparison puts every Awake
    // ahead of every Start.
    EXPECT_LT(indexOf("C.Awake"), indexOf("A.Start"));
    EXPECT_LT(indexOf("C.OnEnable"), indexOf("A.Start"));
    for (const char* name : {"A", "B", "B/C"}) {
        Probe& p = probeOn(name);
        EXPECT_EQ(p.awake, 1) << name;
        EXPECT_EQ(p.enabled, 1) << name;
        EXPECT_EQ(p.started, 1) << name;
        EXPECT_EQ(p.updated, 1) << name;
    }
}

TEST_F(LifecycleTest, InactiveObjectWaitsForFirstActivation) {
    eng::LoadSceneJson(world, nlohmann::json::parse(kScene), "test");
    // Frames of 0.05 s owe fixed steps as well as updates, so the zero sum below covers
    // FixedUpdate too.
    for (int i = 0; i < 5; ++i) world.Frame(0.05);
    Probe& off = probeOn("Off");
    EXPECT_EQ(off.awake + off.enabled + off.started + off.fixed + off.updated, 0);

    // Awake and OnEnable run inside SetActive itself, while Start is left for the next frame, just
    // before the first Update.
    off.gameObject().SetActive(true);
    EXPECT_EQ(off.awake, 1);
    EXPECT_EQ(off.enabled, 1);
    EXPECT_EQ(off.started, 0);
    world.Frame(0.05);
    EXPECT_EQ(off.started, 1);
    EXPECT_EQ(off.updated, 1);

    // Awake and Start are once per life, not per activation.
    off.gameObject().SetActive(false);
    off.gameObject().SetActive(true);
    world.Frame(0.05);
    EXPECT_EQ(off.awake, 1);
    EXPECT_EQ(off.started, 1);
    EXPECT_EQ(off.enabled, 2);
    EXPECT_EQ(off.disabled, 1);
}

TEST_F(LifecycleTest, EnableAndDisableFollowActivationIncludingParents) {
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent.transform());
    Probe& p = child.AddComponent<Probe>();
    ASSERT_EQ(p.enabled, 1);

    // The expected numbers are running totals since the probe was added, not calls per step. They
    // begin at 1 enable and 0 disables, from AddComponent on an active object.
    struct Change {
        GameObject* object;
        bool active;
        int enabled, disabled;
    };
    const Change steps[] = {
        {&parent, false, 1, 1},  // parent hides the child
        {&parent, false, 1, 1},  // no change, no call
        {&parent, true, 2, 1},  {&child, false, 2, 2},
        {&parent, false, 2, 2},  // already hidden by itself
        {&parent, true, 2, 2},   // still hidden by itself
        {&child, true, 3, 2},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].object->SetActive(steps[i].active);
        EXPECT_EQ(p.enabled, steps[i].enabled) << "step " << i;
        EXPECT_EQ(p.disabled, steps[i].disabled) << "step " << i;
        // Enables and disables must alternate, so the child is active exactly when enables lead: 2
        // to 1 after the parent returns, level at 2 to 2 once the child is hidden.
        EXPECT_EQ(child.activeInHierarchy(), p.enabled > p.disabled) << "step " << i;
    }
}

// Taken apart, a child leaves its parent; it must not wake up as a root on its way out (a
// collider would register with physics and be freed while listed).
TEST_F(LifecycleTest, ChildrenOfADestroyedObjectAreNotEnabledAgain) {
    for (bool unload : {false, true}) {
        SCOPED_TRACE(unload ? "scene unloaded" : "parent destroyed");
        // Both passes use the same world and object names, so entries from the first would
        // otherwise be counted in the second.
        testsupport::journal().clear();
        GameObject& parent = world.CreateObject("Parent");
        GameObject& child = world.CreateObject("Child", &parent.transform());
        child.AddComponent<Probe>();
        const std::size_t physicsBefore = world.physics().colliderCount();
        child.AddComponent<eng::Collider>();
        ASSERT_EQ(world.physics().colliderCount(), physicsBefore + 1);
        if (unload) {
            // The loader does nothing, so loading scene 0 only takes the old scene apart.
            world.setSceneLoader([](eng::World&, int) {});
            world.LoadSceneNow(0);
        } else {
            world.Destroy(parent);
            // Destroy only marks the parent. EndFrame carries it out without running a frame, so
            // no Start or Update mixes in.
            world.EndFrame();
        }
        // The probe is gone with its object: its journal tells what it went through.
        EXPECT_EQ(testsupport::calls("OnEnable"), std::vector<std::string>{"Child"});
        EXPECT_EQ(testsupport::calls("OnDisable"), std::vector<std::string>{"Child"});
        EXPECT_EQ(world.physics().colliderCount(), physicsBefore);
    }
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeAwakesAtOnce) {
    GameObject& go = world.CreateObject("Late");
    world.Frame(0.05);
    Probe& p = go.AddComponent<Probe>();
    EXPECT_EQ(p.awake, 1);
    EXPECT_EQ(p.enabled, 1);
    EXPECT_EQ(p.started, 0);
    world.Frame(0.05);
    EXPECT_EQ(p.started, 1);
    EXPECT_EQ(p.updated, 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartOrUpdate) {
    GameObject& go = world.CreateObject("Go");
    Probe& p = go.AddComponent<Probe>();
    // This switches off the component while its object stays active. Start is held back, not lost:
    // it comes in the first frame after the component is enabled again.
    p.setEnabled(false);
    EXPECT_EQ(p.disabled, 1);
    world.Frame(0.05);
    EXPECT_EQ(p.started + p.updated + p.fixed, 0);
    p.setEnabled(true);
    EXPECT_EQ(p.enabled, 2);
    world.Frame(0.05);
    EXPECT_EQ(p.started, 1);
    EXPECT_EQ(p.updated, 1);
}

TEST_F(LifecycleTest, HiddenBeforeItsStartItStartsOnceWhenShownAgain) {
    GameObject& go = world.CreateObject("Pooled");
    Probe& p = go.AddComponent<Probe>();
    go.SetActive(false);  // as a pool hides what it has just made
    for (int i = 0; i < 3; ++i) world.Frame(0.05);
    EXPECT_EQ(p.started, 0);
    go.SetActive(true);
    go.SetActive(false);
    go.SetActive(true);  // listed once, however often it is shown
    world.Frame(0.05);
    world.Frame(0.05);
    EXPECT_EQ(p.started, 1);
    EXPECT_EQ(p.updated, 2);
    // Once Start has run, switching the component off and on must not queue it a second time.
    p.setEnabled(false);
    p.setEnabled(true);
    world.Frame(0.05);
    EXPECT_EQ(p.started, 1);
}

struct StepCase {
    const char* name;
    double frameTime;
    double timeScale;
    int frames;
    std::vector<int> firstSteps;  // fixed steps in each of the first frames
    int totalSteps;
};

// Adds the parameter to the existing fixture through WithParamInterface, because TestWithParam
// would bring in a second Test base.
class FixedStepTest : public LifecycleTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTest, CountsFixedStepsOwed) {
    const StepCase& c = GetParam();
    Probe& p = world.CreateObject("Go").AddComponent<Probe>();
    world.time().timeScale = c.timeScale;
    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        const int before = p.fixed;
        world.Frame(c.frameTime);
        perFrame.push_back(p.fixed - before);
    }
    for (std::size_t i = 0; i < c.firstSteps.size(); ++i) {
        EXPECT_EQ(perFrame[i], c.firstSteps[i]) << "frame " << i;
    }
    for (int n : perFrame) {
        // A frame can owe one step more than the capped time holds, because time left over from
        // the frame before is carried along.
        EXPECT_LE(n,
                  static_cast<int>(eng::Time::kMaximumDeltaTime / eng::Time::kFixedDeltaTime) + 1);
    }
    EXPECT_EQ(p.fixed, c.totalSteps);
    EXPECT_EQ(world.time().fixedStepCount, c.totalSteps);
}

// The steps are 0.02 s long. At 0.05 s a frame, the time reaches 0.05, 0.10, 0.15 and 0.20, which
// holds 2, 5, 7 and 10 whole steps, so the frames run 2, 3, 2 and 3. At a sixtieth, the first
// frame is too short for any step. The stall would owe 50 steps but is cut to 16. Half speed turns
// 0.04 s into exactly one step.
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, FixedStepTest,
    ::testing::Values(StepCase{"sixtieth", 1.0 / 60, 1.0, 60, {0, 1, 1, 1, 1}, 50},
                      StepCase{"twentieth", 0.05, 1.0, 20, {2, 3, 2, 3}, 50},
                      StepCase{"stall", 1.0, 1.0, 1, {16}, 16},
                      StepCase{"halfSpeed", 0.04, 0.5, 10, {1, 1, 1}, 10},
                      StepCase{"paused", 0.05, 0.0, 20, {0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, FixedUpdateRunsBeforeUpdate) {
    world.CreateObject("Go").AddComponent<Probe>();
    for (int frame = 0; frame < 3; ++frame) {
        journal().clear();
        world.Frame(0.05);
        const auto lastFixed = std::find(journal().rbegin(), journal().rend(), "Go.FixedUpdate");
        ASSERT_NE(lastFixed, journal().rend());
        // Turns the reverse iterator into a forward index: in a journal of FixedUpdate,
        // FixedUpdate, Update, the last fixed entry is 2 from rend, so index 1, ahead of Update at
        // 2.
        EXPECT_LT(journal().rend() - lastFixed - 1, indexOf("Go.Update")) << "frame " << frame;
    }
}

// Long runs of hidden components are passed over in blocks: every shown one must still be
// called, in list order, including one shown by an earlier call of the same pass.
TEST_F(LifecycleTest, UpdateAndFixedUpdateReachEveryShownComponentInOrderPastHiddenRuns) {
    constexpr int kCount = 40;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(&world.CreateObject(fmt::format("P{}", i)));
        objects.back()->AddComponent<Probe>();
    }
    world.Frame(0.02);  // all started
    struct Case {
        const char* name;
        std::vector<int> shown;
    };
    // The gaps are built around runs of eight: showing 7 and 16 leaves exactly 8 to 15 hidden
    // between them.
    const Case cases[] = {{"none", {}},
                          {"the last only", {39}},
                          {"the first only", {0}},
                          {"either side of a block", {7, 16}},
                          {"one a block", {1, 9, 17, 25, 33}},
                          {"a block and a tail", {8, 9, 10, 11, 12, 13, 14, 15, 36, 38}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (int i = 0; i < kCount; ++i) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            objects[static_cast<std::size_t>(i)]->SetActive(shown);
            if (shown) expected.push_back(fmt::format("P{}", i));
        }
        journal().clear();
        // One frame of 0.02 s owes one fixed step, so both lists should name each shown object
        // once.
        world.Frame(0.02);
        EXPECT_EQ(calls("FixedUpdate"), expected);
        EXPECT_EQ(calls("Update"), expected);
    }
    // P2 shows P31 and hides P5 while the pass is on: P31 is called in the same pass.
    for (GameObject* o : objects) o->SetActive(false);
    for (int i : {2, 5}) objects[static_cast<std::size_t>(i)]->SetActive(true);
    objects[2]->GetComponent<Probe>()->onUpdate = [&](Probe&) {
        objects[31]->SetActive(true);
        objects[5]->SetActive(false);
    };
    journal().clear();
    world.Frame(1.0 / 60);
    EXPECT_EQ(calls("Update"), (std::vector<std::string>{"P2", "P31"}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersStillUpdate) {
    std::vector<std::string> errors;
    const int id = eng::Log::addObserver([&](eng::LogLevel level, std::string_view line) {
        if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
    Probe& bad = world.CreateObject("Bad").AddComponent<Probe>();
    Probe& good = world.CreateObject("Good").AddComponent<Probe>();
    bad.throwInUpdate = true;
    world.Frame(0.05);
    world.Frame(0.05);
    // The observer holds a reference to the local list, so it is removed before an ASSERT can
    // leave the test early.
    eng::Log::removeObserver(id);

    EXPECT_EQ(good.updated, 2);
    // A throw does not switch the component off: it is called again in the next frame and logs one
    // error each time.
    EXPECT_EQ(bad.updated, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("probe failure"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Update"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Bad"), std::string::npos) << errors[0];
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject& parent = world.CreateObject("Doomed");
    GameObject& child = world.CreateObject("Kid", &parent.transform());
    Probe& killer = world.CreateObject("Killer").AddComponent<Probe>();
    eng::Ref<Probe> parentRef(parent.AddComponent<Probe>());
    eng::Ref<Probe> childRef(child.AddComponent<Probe>());
    eng::Ref<GameObject> objectRef(parent);
    world.Frame(0.05);

    bool aliveDuringFrame = false;
    killer.onUpdate = [&](Probe&) {
        world.Destroy(parent);
        // Has to be sampled inside the callback, since the parent is gone by the time Frame
        // returns. A negative index means the journal has no such entry.
        aliveDuringFrame = static_cast<bool>(parentRef) && indexOf("Doomed.OnDestroy") < 0;
        killer.onUpdate = nullptr;
    };
    world.Frame(0.05);
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_GE(indexOf("Doomed.OnDestroy"), 0);
    EXPECT_GE(indexOf("Kid.OnDestroy"), 0);
    // The references turn false by themselves, the child's included though only its parent was
    // destroyed, and get throws instead of handing out a dead object.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(objectRef);
    EXPECT_THROW(parentRef.get(), eng::MissingReferenceError);
    EXPECT_THROW(objectRef.get(), eng::MissingReferenceError);
    EXPECT_EQ(world.Find("Doomed"), nullptr);
    EXPECT_NE(world.Find("Killer"), nullptr);
}

}  // namespace
