#pragma once
// The stand-in SDKs of one run, built from the session's settings and owned by it (or by a
// test). Game code reaches them through Sdks::current(), which the owner sets with a Scope
// for as long as they live; there is no suite outside such a scope.
// - Attach(world) gives them the world's clock and a scene object of their own (SdkPump) that
//   delivers their events every frame. Attach again after a new world.
#include "sdk/AdMediationSdk.h"
#include "sdk/AttributionSdk.h"
#include "sdk/EventAnalyticsSdk.h"
#include "sdk/JsonlSink.h"
#include "sdk/ProgressionAnalyticsSdk.h"
#include "sdk/SdkPump.h"
#include "sdk/SdkSettings.h"
#include "sdk/Secrets.h"

namespace eng {
class World;
}

namespace sdk {

class Sdks {
  public:
    explicit Sdks(SdkSettings settings);
    Sdks(const Sdks&) = delete;
    Sdks& operator=(const Sdks&) = delete;

    // Throws std::logic_error when no suite is in scope.
    static Sdks& current();
    static Sdks* tryCurrent() { return current_; }
    class Scope {
      public:
        explicit Scope(Sdks& s) : previous_(current_) { current_ = &s; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Sdks* previous_;
    };

    // Does nothing when already attached to this world.
    void Attach(eng::World& world);
    void Pump(double now);

    const SdkSettings& settings() const { return settings_; }
    Secrets secrets;
    JsonlSink analyticsFile;
    JsonlSink attributionFile;
    AdMediationSdk ads;
    ProgressionAnalyticsSdk progression;
    EventAnalyticsSdk events;
    AttributionSdk attribution;

  private:
    static inline Sdks* current_ = nullptr;
    SdkSettings settings_;
    eng::World* world_ = nullptr;
    eng::Ref<SdkPump> pump_;
};

}  // namespace sdk
