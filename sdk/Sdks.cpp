/*
 * Builds one suite of SDK members from the session's settings and ties it to a world. Attach
 * creates an object that survives scene loads and points its SdkPump back at the suite. Pump then
 * passes the time on, to progression before the ads and events are pumped.
 */
#include "sdk/Sdks.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace sdk {

namespace {
std::filesystem::path recordFile(const SdkSettings& s, const char* name) {
    return s.dataDir.empty() ? std::filesystem::path() : s.dataDir / name;
}
}  // namespace

// Members initialise in declaration order, and settings_ is declared last, so the move happens
// after the others have read `settings`.
Sdks::Sdks(SdkSettings settings)
    : analyticsFile(recordFile(settings, "analytics.jsonl"), secrets),
      attributionFile(recordFile(settings, "attribution.jsonl"), secrets),
      ads(settings.ads, secrets, settings.autoCloseVideos),
      progression(analyticsFile),
      events(analyticsFile),
      attribution(attributionFile, secrets),
      settings_(std::move(settings)) {
    secrets.add(settings_.adSdkKey);
}

Sdks& Sdks::current() {
    if (!current_) throw std::logic_error("No SDK suite: the session owns one in a Sdks::Scope");
    return *current_;
}

void Sdks::Attach(eng::World& world) {
    if (world_ == &world && pump_) return;
    world_ = &world;
    ads.Attach(world);
    eng::GameObject& go = world.CreateObject("SDKs");
    world.DontDestroyOnLoad(go);
    SdkPump& pump = go.AddComponent<SdkPump>();
    pump.sdks = this;
    pump_ = &pump;
}

void Sdks::Pump(double now) {
    progression.SetTime(now);
    ads.Pump(now);
    events.Pump(now);
}

}  // namespace sdk
