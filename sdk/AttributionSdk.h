#pragma once
// The stand-in attribution SDK: started once with a configuration, then takes ad revenue.
#include <string>

#include "sdk/JsonlSink.h"
#include "sdk/Secrets.h"

namespace sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
const char* Name(AttributionEnvironment e);
const char* Name(AttributionLogLevel l);

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

struct AttributionAdRevenue {
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
};

class AttributionSdk {
  public:
    // The source identifier for revenue that comes from the stand-in mediation platform.
    static constexpr const char* kSourceMediation = "slicework_mediation_sdk";
    AttributionSdk(JsonlSink& sink, Secrets& secrets) : sink_(sink), secrets_(secrets) {}
    void Start(const AttributionConfig& config);
    bool started() const { return started_; }
    const AttributionConfig& config() const { return config_; }
    void TrackAdRevenue(const AttributionAdRevenue& revenue);

  private:
    JsonlSink& sink_;
    Secrets& secrets_;
    AttributionConfig config_;
    bool started_ = false;
};

}  // namespace sdk
