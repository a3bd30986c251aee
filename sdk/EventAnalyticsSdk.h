#pragma once
// The stand-in event analytics SDK: a dependency check that completes later (from Sdks::Pump,
// on the main thread), a default application object, and named events with parameters.
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Callback.h"
#include "sdk/JsonlSink.h"

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};
const char* Name(DependencyStatus s);

struct Parameter {
    std::string name;
    std::variant<std::string, double, long long> value;
};

class EventAnalyticsSdk {
  public:
    static constexpr double kCheckSeconds = 0.1;
    explicit EventAnalyticsSdk(JsonlSink& sink) : sink_(sink) {}

    // `done` gets the outcome after kCheckSeconds.
    void CheckAndFixDependenciesAsync(double now, eng::CallbackT<DependencyStatus> done);
    void GetDefaultApp();
    bool appReady() const { return appReady_; }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    // What the device's check answers (tests set it).
    DependencyStatus deviceStatus = DependencyStatus::Available;
    void Pump(double now);

  private:
    JsonlSink& sink_;
    bool appReady_ = false;
    bool checking_ = false;
    double checkDoneAt_ = 0.0;
    eng::CallbackT<DependencyStatus> done_;
};

}  // namespace sdk
