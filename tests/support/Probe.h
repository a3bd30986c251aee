/*
 * Lets tests see which lifecycle calls reach a component, and in what order. Each callback raises
 * its own counter where it has one and adds a line to a journal shared by all probes. Tests then
 * read the journal through calls() and indexOf(). The reference fields can be filled from scene
 * files.
 */
#pragma once
// A component that writes every call it receives to one journal, so tests can check order
// across objects. Registered as "Probe" for scene files.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The static lives in an inline function, so every source file shares one list. Lines pile up
// until a caller clears them through the reference.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public eng::Component {
  public:
    std::string tag;
    float number = 0.0f;
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::GameObject> other;
    eng::Ref<Probe> peer;
    bool throwInUpdate = false;
    std::function<void(Probe&)> onUpdate;

    int awake = 0, enabled = 0, started = 0, fixed = 0, updated = 0, disabled = 0, triggers = 0;
    bool targetSeenInAwake = false;

    void Awake() override {
        ++awake;
        // Records whether the reference was already resolved when Awake ran.
        targetSeenInAwake = static_cast<bool>(target);
        note("Awake");
    }
    void OnEnable() override {
        ++enabled;
        note("OnEnable");
    }
    void Start() override {
        ++started;
        note("Start");
    }
    void FixedUpdate() override {
        ++fixed;
        note("FixedUpdate");
    }
    void Update() override {
        ++updated;
        note("Update");
        // Counted and noted before the throw, so a failing update still shows in the journal, but
        // onUpdate is skipped.
        if (throwInUpdate) throw std::runtime_error("probe failure");
        if (onUpdate) onUpdate(*this);
    }
    void OnTriggerEnter(eng::Collider&) override {
        ++triggers;
        note("OnTriggerEnter");
    }
    void OnDisable() override {
        ++disabled;
        note("OnDisable");
    }
    void OnDestroy() override { note("OnDestroy"); }

  private:
    void note(const char* call) { journal().push_back(gameObject().name() + "." + call); }
};

inline void registerProbe() {
    auto& r = eng::ComponentRegistry::instance();
    // The registry outlives a single test, so repeated calls must not add the type twice.
    if (!r.find("Probe")) {
        r.add<Probe>("Probe")
            .field("tag", &Probe::tag)
            .field("number", &Probe::number)
            .field("target", &Probe::target)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer);
    }
}

// Journal lines ending in ".call", in order.
inline std::vector<std::string> calls(const std::string& call) {
    std::vector<std::string> out;
    // The dot keeps "Update" from matching "Box.FixedUpdate", while "Box.Update" gives "Box".
    const std::string suffix = "." + call;
    for (const auto& l : journal()) {
        if (l.size() > suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l.substr(0, l.size() - suffix.size()));
    }
    return out;
}

// Finds the first match only. A missing line gives -1, which sorts before every real index, so
// check for it when comparing order.
inline std::ptrdiff_t indexOf(const std::string& line) {
    auto& j = journal();
    auto it = std::find(j.begin(), j.end(), line);
    return it == j.end() ? -1 : it - j.begin();
}

}  // namespace testsupport
