#pragma once
// Starts the attribution SDK: sandbox and verbose while OnScreenLogs is on, else production
// with its logging suppressed; sending in the background always on.
#include "engine/core/Component.h"

namespace eng {
class World;
}

class AttributionManager : public eng::Component {
  public:
    static inline eng::Ref<AttributionManager> _instance;

    static AttributionManager& Agent(eng::World& world);
    void Init();
    void Awake() override;
};
