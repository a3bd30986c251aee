#pragma once
// A small state machine of transform clips on its own object, driven by bool and float
// parameters, with animation events that call methods of components on the same object.
// Scene JSON:
//   {"type": "Animator",
//    "bools":  [{"name": "move", "value": false}],
//    "floats": [{"name": "speedMultiplier", "value": 1}],
//    "speedParameter": "speedMultiplier",          // playback speed; 1 when left out
//    "controller": {"entry": "Idle", "states": [
//      {"name": "Idle", "length": 1, "loop": true,
//       "position": [{"time": 0, "value": [x, y, z]}, ...],     // local position keys
//       "rotation": [{"time": 0, "value": [ex, ey, ez]}, ...],  // local Euler degrees
//       "events": [{"time": 1, "component": "DeliveryBoy", "method": "SetDelivery"}],
//       "transitions": [{"to": "WalkOff", "when": "move", "is": true},
//                       {"to": "Idle", "atEnd": true}]}]}}
// - Update runs on scaled time: first a transition whose condition already holds is taken; then
//   the clip advances by deltaTime x speed, its keys are applied (a channel without keys is left
//   alone; between keys values are linear, rotations spherical), and the events it passed fire.
//   After that, transitions are checked again and leftover time plays on in the next state.
// - A transition holds when its bool parameter "when" equals "is" (true unless given) and, with
//   "atEnd", once a clip that does not loop has played to its end; with neither it holds at once.
//   The first that holds, in list order, is taken. At most kMaxHops per Update.
// - An event fires once each time playback reaches its time: entering a state fires those at 0,
//   a frame that jumps past several fires them all, in time order; a looping clip fires them
//   again each loop. Events reach other components: they run only from Update, never at load.
//   An event that throws is logged; the clip plays on.
// - State names, transition targets and the time order of keys and events are checked at load
//   (SceneError).
// - Parameters: Set* on a name not declared adds it (the only allocation); Get* of an unknown name
//   gives false or 0.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneEvent.h"

namespace eng {

struct AnimatorBool {
    std::string name;
    bool value = false;
};
struct AnimatorFloat {
    std::string name;
    float value = 0.0f;
};
struct PositionKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};
struct RotationKey {
    float time = 0.0f;
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};
struct AnimationEvent {
    float time = 0.0f;
    SceneEventListener call;
};
struct AnimatorTransition {
    std::string to;
    std::string when;  // a bool parameter; empty: no condition
    bool is = true;
    bool atEnd = false;
    int target = -1;     // index of `to`, set at load
    int parameter = -1;  // index of `when` among the bools, set in Awake
};
struct AnimatorState {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
};
struct AnimatorController {
    std::string entry;  // first state when empty
    std::vector<AnimatorState> states;
    int entryIndex = 0;
};

template <>
struct RecordFields<AnimatorBool> {
    static constexpr std::tuple fields{RecordField{"name", &AnimatorBool::name},
                                       RecordField{"value", &AnimatorBool::value}};
};
template <>
struct RecordFields<AnimatorFloat> {
    static constexpr std::tuple fields{RecordField{"name", &AnimatorFloat::name},
                                       RecordField{"value", &AnimatorFloat::value}};
};
template <>
struct RecordFields<PositionKey> {
    static constexpr std::tuple fields{RecordField{"time", &PositionKey::time},
                                       RecordField{"value", &PositionKey::value}};
};
template <>
struct RecordFields<RotationKey> {
    static constexpr std::tuple fields{RecordField{"time", &RotationKey::time},
                                       RecordField{"value", &RotationKey::value}};
};
template <>
struct RecordFields<AnimatorTransition> {
    static constexpr std::tuple fields{RecordField{"to", &AnimatorTransition::to},
                                       RecordField{"when", &AnimatorTransition::when},
                                       RecordField{"is", &AnimatorTransition::is},
                                       RecordField{"atEnd", &AnimatorTransition::atEnd}};
};

// {"time": t, "component": ..., "method": ...}: a listener on the animator's own object.
template <>
struct FieldCodec<AnimationEvent> {
    static constexpr bool kHasRefs = true;
    static void load(AnimationEvent& e, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name);
    static void remap(AnimationEvent& e, const Remap& r) {
        FieldCodec<SceneEventListener>::remap(e.call, r);
    }
};

template <>
struct RecordFields<AnimatorState> {
    static constexpr std::tuple fields{RecordField{"name", &AnimatorState::name},
                                       RecordField{"length", &AnimatorState::length},
                                       RecordField{"loop", &AnimatorState::loop},
                                       RecordField{"position", &AnimatorState::position},
                                       RecordField{"rotation", &AnimatorState::rotation},
                                       RecordField{"events", &AnimatorState::events},
                                       RecordField{"transitions", &AnimatorState::transitions}};
};

template <>
struct FieldCodec<AnimatorController> {
    static constexpr bool kHasRefs = true;
    static void load(AnimatorController& c, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name);
    static void remap(AnimatorController& c, const Remap& r) {
        FieldCodec<std::vector<AnimatorState>>::remap(c.states, r);
    }
};

class Animator : public Component {
  public:
    static constexpr int kMaxHops = 8;

    std::vector<AnimatorBool> bools;
    std::vector<AnimatorFloat> floats;
    std::string speedParameter;
    AnimatorController controller;

    void Awake() override;
    void Update() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Plays `seconds` of clip time (already multiplied by the speed), as Update does.
    void Advance(float seconds);
    std::string_view stateName() const;
    float stateTime() const { return time_; }

  private:
    const AnimatorState* current() const;
    bool clipEnded() const;
    bool TakeTransition();
    void Enter(int state);
    float Play(float seconds);
    void Apply(const AnimatorState& s, float t);
    void Fire(const AnimatorState& s, float from, float to, bool inclusive);

    int current_ = -1;
    float time_ = 0.0f;
    bool fresh_ = true;  // entered, not yet played: events at 0 are still due
    int speed_ = -1;     // index of speedParameter among the floats
};

}  // namespace eng
