/*
 * Loads small JSON scenes in which a Relay holds a list of listeners, fires that list and reads
 * the shared journal to see which methods ran, on which objects and in what order. Each test loads
 * a scene into the fixture's world and looks objects up by path. Targets are resolved while the
 * scene loads, so a listener that names something wrong is a SceneError there, whereas a target or
 * argument destroyed later gives a MissingReferenceError when the event fires. Copies made with
 * Instantiate must point at their own parts.
 */
#include "engine/core/SceneEvent.h"

#include "engine/core/EngineComponents.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "support/Relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::journal;
using testsupport::Relay;

// Panel's event calls outside its tree (Bell), itself (no target) and into its tree (Knob).
constexpr const char* kPanel = R"({ "objects": [
  { "name": "Bell", "components": [ { "type": "Relay" } ] },
  { "name": "Templates", "children": [
    { "name": "Panel",
      "components": [ { "type": "Relay", "action": [
        { "target": "Bell", "component": "Relay", "method": "Ping" },
        { "component": "Relay", "method": "Pong" },
        { "target": "Templates/Panel/Knob", "component": "Relay", "method": "Ping" },
        { "target": "Bell", "component": "Relay", "method": "Pong" } ] } ],
      "children": [ { "name": "Knob", "components": [ { "type": "Relay" } ] } ] } ] }
] })";

class SceneEventTest : public ::testing::Test {
  protected:
    // The journal is shared between tests, so entries left by an earlier one would break the exact
    // comparisons below. The types must be registered before load, which finds them by the names
    // in the JSON.
    void SetUp() override {
        eng::RegisterEngineComponents();
        testsupport::registerRelay();
        journal().clear();
    }
    void load(const std::string& text) {
        eng::LoadSceneJson(world, nlohmann::json::parse(text), "test");
    }
    // Throws with the path in the message, so a mistyped path fails the test by name instead of
    // through a null pointer. The object must have a Relay.
    Relay& relay(const std::string& path) {
        eng::GameObject* go = world.Find(path);
        if (!go) throw std::runtime_error("no object " + path);
        return *go->GetComponent<Relay>();
    }
    eng::World world;
};

TEST_F(SceneEventTest, InvokeCallsTheListenersInOrder) {
    load(kPanel);
    relay("Templates/Panel").Fire();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"Bell.Ping", "Panel.Pong", "Knob.Ping", "Bell.Pong"}));
}

TEST_F(SceneEventTest, AListenerWhoseComponentIsGoneThrows) {
    load(kPanel);
    // A destroyed object stays until the end of the frame, hence the Frame call. Knob is the third
    // of four listeners, which leaves two to run before the failure.
    world.Destroy(*world.Find("Templates/Panel/Knob"));
    world.Frame(0.02);
    journal().clear();
    try {
        relay("Templates/Panel").Fire();
        ADD_FAILURE() << "no MissingReferenceError";
    } catch (const eng::MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("Relay.Ping"), std::string::npos) << e.what();
    }
    // The listeners before it ran; the one after it did not.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Bell.Ping", "Panel.Pong"}));
}

TEST_F(SceneEventTest, ACopysEventPointsIntoTheCopy) {
    load(kPanel);
    const eng::GameObject& original = *world.Find("Templates/Panel");
    for (int life = 0; life < 2; ++life) {  // a fresh copy, then one refilled from its storage
        eng::GameObject& copy = world.Instantiate(original);
        // Renamed so that the journal tells the copy's own Pong (Copy.Pong) from the original's
        // (Panel.Pong).
        copy.setName("Copy");
        const eng::SceneEvent& event = copy.GetComponent<Relay>()->action;
        ASSERT_EQ(event.listeners.size(), 4u);
        Relay& knob = *copy.transform().GetChild(0).gameObject().GetComponent<Relay>();
        // Bell lies outside the copied tree, so the copy shares it with the original; the listener
        // without a target and the one for Knob must move to the copy's own objects.
        EXPECT_EQ(event.listeners[0].target.tryGet(), &relay("Bell"));
        EXPECT_EQ(event.listeners[1].target.tryGet(), copy.GetComponent<Relay>());
        EXPECT_EQ(event.listeners[2].target.tryGet(), &knob);
        journal().clear();
        event.Invoke();
        EXPECT_EQ(journal(),
                  (std::vector<std::string>{"Bell.Ping", "Copy.Pong", "Knob.Ping", "Bell.Pong"}));
        // One in both rounds, so a copy refilled from old storage must start with its counter back
        // at zero.
        EXPECT_EQ(knob.pings, 1);
        EXPECT_EQ(relay("Templates/Panel/Knob").pings, 0);
        world.Destroy(copy);
        world.Frame(0.02);
    }
    // Two fresh copies would satisfy the loop as well; this count shows that storage was really
    // reused.
    EXPECT_EQ(world.recycledCount(), 1u);
}

// One broken listener. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores; each string in mentions must occur in the error.
struct BadListener {
    const char* name;
    const char* listener;
    std::vector<std::string> mentions;
};

class SceneEventErrorTest : public SceneEventTest,
                            public ::testing::WithParamInterface<BadListener> {};

TEST_P(SceneEventErrorTest, IsALoadErrorNamingTheField) {
    const BadListener& c = GetParam();
    // The bad listener goes after a good one, so errors have to give index 1, as in
    // action[1].method, and not just the first entry.
    const std::string text = std::string(R"({ "objects": [
        { "name": "Bell", "components": [ { "type": "Relay" } ] },
        { "name": "Plain" },
        { "name": "Panel", "components": [ { "type": "Relay", "action": [
          { "target": "Bell", "component": "Relay", "method": "Ping" }, )") +
                             c.listener + "] } ] } ] }";
    try {
        load(text);
        ADD_FAILURE() << "no SceneError";
    } catch (const eng::SceneError& e) {
        const std::string what = e.what();
        for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
    // Bell and Plain are valid, yet a failed load must not leave them behind. The frame comes
    // first because destroyed objects stay until it ends.
    world.Frame(0.02);
    EXPECT_EQ(world.objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SceneEventErrorTest,
    ::testing::Values(
        BadListener{"unknownComponent",
                    R"({ "target": "Bell", "component": "Bellows", "method": "Ping" })",
                    {"Panel", "action[1].component", "Bellows"}},
        BadListener{"unknownMethod",
                    R"({ "target": "Bell", "component": "Relay", "method": "Ring" })",
                    {"Panel", "action[1].method", "Ring"}},
        BadListener{"targetMissing",
                    R"({ "target": "Belfry", "component": "Relay", "method": "Ping" })",
                    {"Panel", "action[1].target", "Belfry"}},
        BadListener{"targetWithoutTheComponent",
                    R"({ "target": "Plain", "component": "Relay", "method": "Ping" })",
                    {"Panel", "action[1].component", "Plain"}},
        BadListener{"unknownKey",
                    R"({ "target": "Bell", "component": "Relay", "method": "Ping", "delay": 1 })",
                    {"Panel", "action[1]", "delay"}},
        BadListener{"noMethod",
                    R"({ "target": "Bell", "component": "Relay" })",
                    {"Panel", "action[1].method"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener may hand a component to the method, or switch an object on or off.
TEST_F(SceneEventTest, ListenersPassAnArgumentOrSwitchAnObject) {
    // The component name GameObject addresses the object itself rather than one of its components.
    // The last listener has no target, so it switches off Panel, the very object whose event is
    // running.
    load(R"({ "objects": [
      { "name": "Bell", "components": [ { "type": "Relay" } ] },
      { "name": "Lamp", "active": false },
      { "name": "Panel", "components": [ { "type": "Relay", "action": [
        { "target": "Lamp", "component": "GameObject", "method": "SetActive", "argument": true },
        { "target": "Bell", "component": "Relay", "method": "Greet", "argument": "Panel" },
        { "component": "GameObject", "method": "SetActive", "argument": false } ] } ] } ] })");
    relay("Panel").Fire();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Bell.Greet(Panel)"}));
    EXPECT_TRUE(world.Find("Lamp")->activeSelf());
    EXPECT_FALSE(world.Find("Panel")->activeSelf());
}

TEST_F(SceneEventTest, BadArgumentsAreNamedAtLoad) {
    const auto listener = [](const std::string& body) {
        return R"({ "objects": [ { "name": "Bell", "components": [ { "type": "Relay" } ] },
          { "name": "Plain" },
          { "name": "P", "components": [ { "type": "Relay", "action": [ )" +
               body + " ] } ] } ] }";
    };
    // Plain exists without a Relay and Nope does not exist, so the two fail differently. In the
    // last case the JSON asks for Destroy, so SetActive in the message must come from the loader.
    const struct {
        std::string body, mentions;
    } cases[] = {
        {R"({ "target": "Bell", "component": "Relay", "method": "Greet" })", "action[0].argument"},
        {R"({ "target": "Bell", "component": "Relay", "method": "Greet", "argument": "Plain" })",
         "has no component"},
        {R"({ "target": "Bell", "component": "Relay", "method": "Greet", "argument": "Nope" })",
         "'Nope'"},
        {R"({ "target": "Bell", "component": "Relay", "method": "Ping", "argument": "Bell" })",
         "takes no argument"},
        {R"({ "target": "Bell", "component": "GameObject", "method": "SetActive" })",
         "true or false"},
        {R"({ "target": "Bell", "component": "GameObject", "method": "Destroy",
              "argument": true })",
         "SetActive"},
    };
    for (const auto& c : cases) {
        eng::World w;
        try {
            eng::LoadSceneJson(w, nlohmann::json::parse(listener(c.body)), "test");
            ADD_FAILURE() << "loaded: " << c.body;
        } catch (const eng::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneEventTest, AnArgumentThatIsGoneThrows) {
    load(R"({ "objects": [ { "name": "Bell", "components": [ { "type": "Relay" } ] },
      { "name": "Guest", "components": [ { "type": "Relay" } ] },
      { "name": "P", "components": [ { "type": "Relay", "action": [
        { "target": "Bell", "component": "Relay", "method": "Greet", "argument": "Guest" } ] } ] } ] })");
    // The target Bell stays alive, so the exception can only come from the argument.
    world.Destroy(*world.Find("Guest"));
    world.Frame(0.02);
    EXPECT_THROW(relay("P").Fire(), eng::MissingReferenceError);
}

}  // namespace
