#pragma once
// A component that is both ends of a scene event: its methods Ping and Pong write
// "<object>.Ping" to the probe journal, Greet(other) writes "<object>.Greet(<other's object>)",
// and Fire invokes its own `action`. Registered as "Relay".
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"
#include "support/Probe.h"

namespace testsupport {

class Relay : public eng::Component {
  public:
    eng::SceneEvent action;
    int pings = 0;

    void Ping() {
        ++pings;
        journal().push_back(gameObject().name() + ".Ping");
    }
    void Pong() { journal().push_back(gameObject().name() + ".Pong"); }
    void Greet(Relay& other) {
        journal().push_back(gameObject().name() + ".Greet(" + other.gameObject().name() + ")");
    }
    void Fire() { action.Invoke(); }
};

inline void registerRelay() {
    auto& r = eng::ComponentRegistry::instance();
    if (!r.find("Relay")) {
        r.add<Relay>("Relay")
            .field("action", &Relay::action)
            .method("Ping", &Relay::Ping)
            .method("Pong", &Relay::Pong)
            .method("Greet", &Relay::Greet)
            .method("Fire", &Relay::Fire);
    }
}

}  // namespace testsupport
