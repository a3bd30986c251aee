/*
 * Records the start configuration and later ad revenue reports as JSON records in the sink it was
 * given. Start has to come first: TrackAdRevenue drops a report made before it and leaves no
 * record.
 */
#include "sdk/AttributionSdk.h"

#include "engine/core/Log.h"

namespace sdk {

const char* Name(AttributionEnvironment e) {
    return e == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

const char* Name(AttributionLogLevel l) {
    // Indexed by the enumerator's value, so the order must match AttributionLogLevel: Warn is 3
    // and picks "warn".
    static constexpr const char* names[] = {"verbose", "debug",  "info",    "warn",
                                            "error",   "assert", "suppress"};
    return names[static_cast<int>(l)];
}

void AttributionSdk::Start(const AttributionConfig& config) {
    // Registered with Secrets before the first record is appended; the record itself tells only
    // whether a token is present.
    secrets_.add(config.appToken);
    config_ = config;
    started_ = true;
    sink_.Append({{"sdk", "attribution"},
                  {"event", "start"},
                  {"environment", Name(config.environment)},
                  {"log_level", Name(config.logLevel)},
                  {"send_in_background", config.sendInBackground},
                  {"has_app_token", !config.appToken.empty()}});
    if (config.logLevel == AttributionLogLevel::Verbose) {
        eng::Log::info("Attribution SDK: started in the {} environment", Name(config.environment));
    }
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& r) {
    if (!started_) return;
    sink_.Append({{"sdk", "attribution"},
                  {"event", "ad_revenue"},
                  {"source", r.source},
                  {"revenue", r.revenue},
                  {"currency", r.currency},
                  {"network", r.network},
                  {"unit", r.unit},
                  {"placement", r.placement}});
}

}  // namespace sdk
