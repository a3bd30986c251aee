/*
 * Simulates a delayed dependency check and writes analytics events to the sink. A check only
 * stores a deadline and a callback; Pump, given later times on the same clock, answers it.
 * LogEvent does not depend on the check or on the default app.
 */
#include "sdk/EventAnalyticsSdk.h"

namespace sdk {

const char* Name(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

void EventAnalyticsSdk::CheckAndFixDependenciesAsync(double now,
                                                     eng::CallbackT<DependencyStatus> done) {
    // A call during a running check replaces its deadline and callback, so the earlier callback
    // never runs.
    checking_ = true;
    checkDoneAt_ = now + kCheckSeconds;
    done_ = done;
}

void EventAnalyticsSdk::Pump(double now) {
    if (!checking_ || now < checkDoneAt_) return;
    // Cleared before the callback, so a check started from inside it is not cancelled on return.
    checking_ = false;
    done_(deviceStatus);
}

void EventAnalyticsSdk::GetDefaultApp() {
    if (appReady_) return;
    appReady_ = true;
    sink_.Append({{"sdk", "event"}, {"event", "default_app"}});
}

void EventAnalyticsSdk::LogEvent(const std::string& name,
                                 const std::vector<Parameter>& parameters) {
    // Parameters as an array: their order is part of the event.
    nlohmann::json params = nlohmann::json::array();
    for (const Parameter& p : parameters) {
        nlohmann::json v;
        // Assigning the held alternative keeps its JSON type: text, floating-point number or
        // integer.
        std::visit([&v](const auto& x) { v = x; }, p.value);
        params.push_back({{"name", p.name}, {"value", v}});
    }
    sink_.Append({{"sdk", "event"}, {"event", name}, {"parameters", params}});
}

}  // namespace sdk
