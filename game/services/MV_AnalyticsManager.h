#pragma once
// Starts the progression and event analytics SDKs (and, with a token, attribution) and sends
// the level and tutorial progression events.
#include "engine/core/Component.h"
#include "sdk/EventAnalyticsSdk.h"

namespace eng {
class World;
}

class MV_AnalyticsManager : public eng::Component {
  public:
    static inline eng::Ref<MV_AnalyticsManager> _instance;

    static MV_AnalyticsManager& Agent(eng::World& world);
    void InIt();
    void GameStartAnalytics(int levelNo);
    void GameCompleteAnalytics(int levelNo);
    void GameFailAnalytics(int levelNo);
    void TutorialStartAnalytics();
    void TutorialCompleteAnalytics();

    void Awake() override;

  private:
    void OnDependencies(sdk::DependencyStatus status);
};
