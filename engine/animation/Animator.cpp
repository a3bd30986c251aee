/*
 * Plays keyframed clips on an object's transform and moves between named states as bool parameters
 * change or clips end. Loading checks the JSON and turns state names into indexes; Awake does the
 * same for parameter names, so frames work with numbers. Each Update scales the frame time and
 * passes it to Advance, which takes turns between TakeTransition and Play. Play moves the clock,
 * sets the pose through Apply and calls events through Fire. These steps share the current state,
 * its time, and a flag saying that the state has not been played yet.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Keys with equal times pass, since only a strictly earlier successor breaks the order. locate()
// depends on this order.
template <class Key>
bool keysInOrder(const std::vector<Key>& keys) {
    return std::is_sorted(keys.begin(), keys.end(),
                          [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Index of the last key at or before t, and the share of the way to the next one.
template <class Key>
std::pair<std::size_t, float> locate(const std::vector<Key>& keys, float t) {
    // The list must not be empty, which Apply checks before calling. Before the first key, the
    // first key's value holds.
    if (t <= keys.front().time) return {0, 0.0f};
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // With keys at 0, 1 and 3, t = 1.5 stops at i = 2 and gives {1, 0.25}. Of two keys at the
        // same time the later one is chosen once t reaches them, which makes a sudden jump
        // possible.
        if (t < keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            return {i - 1, span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f};
        }
    }
    return {keys.size() - 1, 0.0f};
}

}  // namespace

void FieldCodec<AnimationEvent>::load(AnimationEvent& e, const nlohmann::json& j, LoadContext& ctx,
                                      const std::string& name) {
    if (!j.is_object()) throwFieldError(name, "expects an object");
    // Works on a copy so that "time" can be taken out, leaving the listener's codec only the
    // fields that describe the call.
    nlohmann::json call = j;
    if (call.contains("time")) {
        FieldCodec<float>::load(e.time, call["time"], ctx, name + ".time");
        call.erase("time");
    }
    FieldCodec<SceneEventListener>::load(e.call, call, ctx, name);
}

void FieldCodec<AnimatorController>::load(AnimatorController& c, const nlohmann::json& j,
                                          LoadContext& ctx, const std::string& name) {
    if (!j.is_object()) throwFieldError(name, "expects an object with \"states\"");
    for (const auto& [key, value] : j.items()) {
        // An unknown key is an error, so a misspelt "entry" is reported instead of quietly
        // starting in the first state.
        if (key != "entry" && key != "states") throwFieldError(name, "has no field '" + key + "'");
    }
    if (!j.contains("states")) throwFieldError(name, "needs \"states\"");
    FieldCodec<std::vector<AnimatorState>>::load(c.states, j["states"], ctx, name + ".states");
    if (c.states.empty()) throwFieldError(name + ".states", "needs at least one state");
    // Returns the first state with that name, or -1.
    const auto find = [&c](std::string_view state) {
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            if (c.states[i].name == state) return static_cast<int>(i);
        }
        return -1;
    };
    for (std::size_t i = 0; i < c.states.size(); ++i) {
        AnimatorState& s = c.states[i];
        const std::string at = name + ".states[" + std::to_string(i) + "]";
        // A duplicate finds its earlier namesake: in Idle, Run, Idle the state at 2 gets 0 back,
        // and the error names the later one.
        if (find(s.name) != static_cast<int>(i)) {
            throwFieldError(at + ".name", "'" + s.name + "' is used by another state");
        }
        if (s.length < 0.0f) throwFieldError(at + ".length", "must not be negative");
        if (!keysInOrder(s.position)) throwFieldError(at + ".position", "keys out of time order");
        if (!keysInOrder(s.rotation)) throwFieldError(at + ".rotation", "keys out of time order");
        if (!keysInOrder(s.events)) throwFieldError(at + ".events", "out of time order");
        for (std::size_t k = 0; k < s.transitions.size(); ++k) {
            AnimatorTransition& t = s.transitions[k];
            // Resolved after all states are loaded, so a transition may point to a state further
            // down the list.
            t.target = find(t.to);
            if (t.target < 0) {
                throwFieldError(at + ".transitions[" + std::to_string(k) + "].to",
                                "'" + t.to + "' is not a state");
            }
        }
    }
    // Without "entry" the first state starts; the check above made sure there is one.
    c.entryIndex = 0;
    if (j.contains("entry")) {
        FieldCodec<std::string>::load(c.entry, j["entry"], ctx, name + ".entry");
        c.entryIndex = find(c.entry);
        if (c.entryIndex < 0) throwFieldError(name + ".entry", "'" + c.entry + "' is not a state");
    }
}

void Animator::Awake() {
    // Index the names once, so a frame compares no strings.
    for (AnimatorState& s : controller.states) {
        for (AnimatorTransition& t : s.transitions) {
            // No parameter name means no bool condition, marked by -1.
            if (t.when.empty()) {
                t.parameter = -1;
                continue;
            }
            if (std::none_of(bools.begin(), bools.end(),
                             [&t](const AnimatorBool& b) { return b.name == t.when; })) {
                // A parameter the scene did not declare starts false, so a transition that waits
                // for false can fire from the first frame. Indexes are stored rather than pointers
                // because this vector may still grow.
                bools.push_back({t.when, false});
            }
            for (std::size_t i = 0; i < bools.size(); ++i) {
                if (bools[i].name == t.when) t.parameter = static_cast<int>(i);
            }
        }
    }
    speed_ = -1;
    if (!speedParameter.empty()) {
        if (std::none_of(floats.begin(), floats.end(),
                         [this](const AnimatorFloat& f) { return f.name == speedParameter; })) {
            // An undeclared speed parameter starts at 1, normal speed.
            floats.push_back({speedParameter, 1.0f});
        }
        for (std::size_t i = 0; i < floats.size(); ++i) {
            if (floats[i].name == speedParameter) speed_ = static_cast<int>(i);
        }
    }
    current_ = controller.states.empty() ? -1 : controller.entryIndex;
    time_ = 0.0f;
    fresh_ = true;
}

void Animator::Update() {
    const float speed = speed_ >= 0 ? floats[static_cast<std::size_t>(speed_)].value : 1.0f;
    // A negative speed counts as 0: the pose holds and never runs backwards, but transitions are
    // still checked. At speed 0.5 a frame of 0.016 s moves the clip 0.008 s.
    Advance(static_cast<float>(world().time().deltaTime) * std::max(0.0f, speed));
}

void Animator::SetBool(std::string_view name, bool value) {
    for (AnimatorBool& b : bools) {
        if (b.name == name) {
            b.value = value;
            return;
        }
    }
    // Appending keeps the indexes that transitions already hold valid. A value set before Awake is
    // found there and kept.
    bools.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
    for (const AnimatorBool& b : bools) {
        if (b.name == name) return b.value;
    }
    return false;
}

void Animator::SetFloat(std::string_view name, float value) {
    for (AnimatorFloat& f : floats) {
        if (f.name == name) {
            f.value = value;
            return;
        }
    }
    floats.push_back({std::string(name), value});
    if (name == speedParameter) speed_ = static_cast<int>(floats.size() - 1);
}

float Animator::GetFloat(std::string_view name) const {
    for (const AnimatorFloat& f : floats) {
        if (f.name == name) return f.value;
    }
    return 0.0f;
}

std::string_view Animator::stateName() const {
    const AnimatorState* s = current();
    return s ? std::string_view(s->name) : std::string_view();
}

// Null when there is no state to play. The pointer goes into controller.states, so it lasts only
// while that vector is unchanged.
const AnimatorState* Animator::current() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= controller.states.size()) {
        return nullptr;
    }
    return &controller.states[static_cast<std::size_t>(current_)];
}

bool Animator::clipEnded() const {
    const AnimatorState* s = current();
    // A clip just entered has not ended, even at length 0: it must be played once so that its pose
    // and its events at time 0 take effect. A looping clip with a positive length never ends.
    return s && !fresh_ && (!s->loop || s->length <= 0.0f) && time_ >= s->length;
}

void Animator::Advance(float seconds) {
    if (!current()) return;
    // A parameter set since the last frame switches before the old clip plays on.
    TakeTransition();
    // Time left over carries into the next clip: at 0.9 of a 1.0 s clip, a step of 0.25 plays 0.1
    // and gives 0.15 to the next state. A state entered mid-clip gets 0 s, enough to set its first
    // pose in the same frame. kMaxHops stops states that keep passing control in a circle.
    for (int hop = 0; hop < kMaxHops; ++hop) {
        seconds = Play(seconds);
        if (!TakeTransition()) break;
    }
}

bool Animator::TakeTransition() {
    const AnimatorState* s = current();
    if (!s) return false;
    const bool ended = clipEnded();
    // The list order is the priority: the first transition whose conditions hold is taken.
    for (const AnimatorTransition& t : s->transitions) {
        if (t.atEnd && !ended) continue;
        if (t.parameter >= 0 && bools[static_cast<std::size_t>(t.parameter)].value != t.is) {
            continue;
        }
        if (t.parameter < 0 && !t.when.empty()) continue;  // not indexed: Awake has not run
        Enter(t.target);
        return true;
    }
    return false;
}

// Entering the state already playing restarts its clip, and its events at time 0 fire again.
void Animator::Enter(int state) {
    current_ = state;
    time_ = 0.0f;
    fresh_ = true;
}

// Plays up to `seconds` of the current clip; returns what is left when a clip that does not loop
// reaches its end.
float Animator::Play(float seconds) {
    const AnimatorState& s = *current();
    // Only the first play includes events exactly at its start time; later ones were already fired
    // as the end of the previous step.
    const bool inclusive = fresh_;
    fresh_ = false;
    const float from = time_;
    float to = from + seconds;
    if (s.loop && s.length > 0.0f) {
        // Landing exactly on the end stays there, and the wrap comes with the next step. For a 1 s
        // clip at 0.9, a step of 0.3 fires events after 0.9 up to 1, then those from 0 to 0.2, and
        // leaves the time at 0.2.
        if (to <= s.length) {
            time_ = to;
            Apply(s, time_);
            Fire(s, from, to, inclusive);
            return 0.0f;
        }
        // Each loop fires its events again; a frame never spans many loops, but keep it bounded.
        Fire(s, from, s.length, inclusive);
        to -= s.length;
        for (int loops = 0; to > s.length && loops < 16; ++loops) {
            Fire(s, 0.0f, s.length, true);
            to -= s.length;
        }
        // Past the loop limit the time still lands where it should, but the events of the
        // remaining loops are skipped.
        time_ = to > s.length ? std::fmod(to, s.length) : to;
        Apply(s, time_);
        Fire(s, 0.0f, time_, true);
        return 0.0f;
    }
    // The time stops at the end and the last pose holds. A clip already there returns the whole
    // step and fires nothing, since no event lies after `from`.
    time_ = std::min(to, s.length);
    Apply(s, time_);
    Fire(s, from, time_, inclusive);
    return std::max(0.0f, to - s.length);
}

// A state without position or rotation keys leaves that part of the transform as it was. On the
// last key there is no next one to blend with, so its value is used alone.
void Animator::Apply(const AnimatorState& s, float t) {
    Transform& tr = transform();
    if (!s.position.empty()) {
        const auto [i, f] = locate(s.position, t);
        const glm::vec3 a = s.position[i].value;
        tr.setLocalPosition(i + 1 < s.position.size() ? glm::mix(a, s.position[i + 1].value, f)
                                                      : a);
    }
    if (!s.rotation.empty()) {
        const auto [i, f] = locate(s.rotation, t);
        const glm::quat a = s.rotation[i].value;
        tr.setLocalRotation(i + 1 < s.rotation.size() ? glm::slerp(a, s.rotation[i + 1].value, f)
                                                      : a);
    }
}

// Covers the times after `from` up to and including `to`, plus `from` itself when inclusive.
// Callers never pass a `to` beyond the clip's length, so an event set later than that does not
// fire.
void Animator::Fire(const AnimatorState& s, float from, float to, bool inclusive) {
    for (const AnimationEvent& e : s.events) {
        const bool after = inclusive ? e.time >= from : e.time > from;
        if (!after || e.time > to) continue;
        world().guarded(*this, "animation event", [&] { e.call.Invoke(); });
    }
}

}  // namespace eng
