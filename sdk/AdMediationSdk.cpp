/*
 * Plays a rewarded-ad network without one: requests change a unit's state and queue a timed
 * outcome, and Pump later delivers what has come due to the bound handlers. Ad units are referred
 * to by their index in a list that only grows, so a queued event can name its unit even after the
 * list has moved in memory. A unit goes from idle through loading and loaded to showing and back
 * to idle, and one video at most is shown at a time. InitializeSdk must have been answered through
 * Pump before loads are accepted.
 */
#include "sdk/AdMediationSdk.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sdk {

AdMediationSdk::AdMediationSdk(AdsConfig config, Secrets& secrets, bool autoCloseVideos)
    : config_(std::move(config)), secrets_(secrets), autoClose_(autoCloseVideos) {
    units_.reserve(4);
    pending_.reserve(16);
    due_.reserve(16);
    for (std::string& e : recent_) e.reserve(64);
    delivering_.reserve(64);
}

// Without an attached world the clock reads 0, so delays queued before Attach count from 0.
double AdMediationSdk::now() const {
    return world_ ? world_->time().unscaledTime : 0.0;
}

void AdMediationSdk::SetSdkKey(const std::string& key) {
    key_ = key;
    secrets_.add(key);
}

void AdMediationSdk::InitializeSdk() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    if (key_.empty()) eng::Log::warn("Ad SDK: initialised without an SDK key");
    schedule(config_.initLatency, Kind::Initialized, -1);
}

int AdMediationSdk::findUnit(const std::string& id) const {
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (units_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Registers a new id with the secrets before anything can log it; the returned index stays valid
// because units are never removed.
int AdMediationSdk::unitFor(const std::string& id) {
    const int found = findUnit(id);
    if (found >= 0) return found;
    secrets_.add(id);
    Unit u;
    u.id = id;
    units_.push_back(std::move(u));
    return static_cast<int>(units_.size()) - 1;
}

bool AdMediationSdk::draw(double share) {
    // Certain outcomes return before the generator advances, so a share of 0 or 1 leaves the later
    // draws unchanged.
    if (share >= 1.0) return true;
    if (share <= 0.0) return false;
    // A small fixed-seed generator of its own: the game's random draws stay as they are.
    rng_ = rng_ * 1664525u + 1013904223u;
    // The top 24 of 32 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return (rng_ >> 8) / double(1u << 24) < share;
}

void AdMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    ++loadRequests_;
    // An ignored load queues no event, so the caller gets no answer from it.
    if (!initialized_ || adUnitId.empty()) {
        if (verbose_) eng::Log::info("Ad SDK: load ignored, the SDK is not ready");
        return;
    }
    Unit& u = units_[unitFor(adUnitId)];
    if (u.state != State::Idle) return;
    u.state = State::Loading;
    // The outcome is settled at request time and only reported after the latency. In Fail mode
    // loads can still fill; it is the display that fails.
    u.willFill = config_.mode != AdsMode::Off && draw(config_.fill);
    schedule(config_.loadLatency, u.willFill ? Kind::Loaded : Kind::LoadFailed, findUnit(adUnitId));
}

bool AdMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    const int i = findUnit(adUnitId);
    return i >= 0 && units_[i].state == State::Loaded;
}

void AdMediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                    const std::string& /*customData*/) {
    ++showRequests_;
    lastPlacement_ = placement;
    const int i = findUnit(adUnitId);
    if (i < 0 || units_[i].state != State::Loaded || showing_ >= 0) {
        // A known unit gets a display failure and keeps its state, while an unknown id gets no
        // event at all.
        if (i >= 0) {
            units_[i].placement = placement;
            schedule(0.0, Kind::DisplayFailed, i);
        }
        return;
    }
    Unit& u = units_[i];
    u.placement = placement;
    if (config_.mode == AdsMode::Fail || draw(config_.displayFailure)) {
        // A failed display uses up the loaded ad, so another load is needed before the next show.
        u.state = State::Idle;
        schedule(0.0, Kind::DisplayFailed, i);
        return;
    }
    u.state = State::Showing;
    u.shownAt = now();
    ++u.shows;
    showing_ = i;
    closing_ = false;
    schedule(0.0, Kind::Displayed, i);
    // The close carries this show's number, so one left over from a video closed early cannot end
    // the unit's next video.
    if (autoClose_) schedule(config_.videoLength, Kind::Close, i, u.shows);
}

double AdMediationSdk::VideoSecondsLeft() const {
    if (showing_ < 0) return 0.0;
    return std::max(0.0, config_.videoLength - (now() - units_[showing_].shownAt));
}

// Closing before the full length forfeits the reward; closing_ keeps repeated calls from queuing a
// second close.
void AdMediationSdk::CloseVideo() {
    if (showing_ < 0 || closing_) return;
    closing_ = true;
    schedule(0.0, Kind::Close, showing_, units_[showing_].shows);
}

void AdMediationSdk::ClickVideo() {
    if (showing_ < 0) return;
    const std::string& id = units_[showing_].id;
    note("clicked");
    OnRewardedAdClickedEvent(id, infoFor(units_[showing_]));
}

void AdMediationSdk::SetMode(AdsMode mode) {
    config_.mode = mode;
    if (mode != AdsMode::Off) return;
    for (Unit& u : units_) {
        if (u.state == State::Loaded) u.state = State::Idle;
    }
}

// Keeps pending_ sorted by due time, which lets Pump take the due events as a prefix.
void AdMediationSdk::schedule(double delay, Kind kind, int unit, int show) {
    const Pending p{now() + delay, kind, unit, show};
    // After every event due at the same time: they keep the order they were caused in.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p.at,
                               [](double t, const Pending& e) { return t < e.at; });
    pending_.insert(at, p);
}

void AdMediationSdk::Pump(double now) {
    std::size_t n = 0;
    while (n < pending_.size() && pending_[n].at <= now) ++n;
    if (n == 0) return;
    // Events caused by these handlers wait for the next pump.
    due_.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    // Due events leave the queue before delivery because handlers may call schedule, which inserts
    // into pending_.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    for (const Pending& p : due_) deliver(p);
}

AdInfo AdMediationSdk::infoFor(const Unit& u) const {
    AdInfo info;
    info.NetworkName = config_.networkName;
    info.NetworkPlacement = config_.networkName + "_rewarded";
    info.Placement = u.placement;
    info.AdFormat = "REWARDED";
    info.AdUnitIdentifier = u.id;
    info.Revenue = config_.revenue;
    return info;
}

void AdMediationSdk::note(std::string_view event) {
    if (verbose_) eng::Log::info("Ad SDK: {}", secrets_.redact(event));
    recent_[recentNext_].assign(event);
    // Once the ring is full, recentNext_ is also the oldest entry: after 9 events slot 0 holds the
    // ninth and slot 1 the second.
    recentNext_ = (recentNext_ + 1) % kRecentEvents;
    recentCount_ = std::min(recentCount_ + 1, kRecentEvents);
}

void AdMediationSdk::deliver(const Pending& p) {
    // Handled before the unit lookup, since this event carries index -1. The flag is set first so
    // that the handler can already request loads.
    if (p.kind == Kind::Initialized) {
        initialized_ = true;
        initializing_ = false;
        note("initialized");
        OnSdkInitializedEvent();
        return;
    }
    Unit& u = units_[p.unit];
    delivering_.assign(u.id);  // a handler may add units, moving u
    const std::string& id = delivering_;
    switch (p.kind) {
        case Kind::Loaded:
            u.state = State::Loaded;
            note("loaded");
            OnRewardedAdLoadedEvent(id, infoFor(u));
            break;
        case Kind::LoadFailed: {
            u.state = State::Idle;
            note("load failed: No Fill");
            OnRewardedAdLoadFailedEvent(id, ErrorInfo{204, "No Fill"});
            break;
        }
        case Kind::Displayed:
            note("displayed " + u.placement);
            OnRewardedAdDisplayedEvent(id, infoFor(u));
            break;
        case Kind::DisplayFailed: {
            note("display failed " + u.placement);
            const AdInfo info = infoFor(u);
            OnRewardedAdFailedToDisplayEvent(id, ErrorInfo{-23, "Ad failed to display"}, info);
            break;
        }
        case Kind::Close: {
            // Drops a stale close: if show 1 was closed early and show 2 is playing, the automatic
            // close of show 1 finds shows at 2 and does nothing.
            if (showing_ != p.unit || u.state != State::Showing || u.shows != p.show) break;
            // The small tolerance keeps rounding in the clock subtraction from denying the reward
            // to a close due exactly at the full length.
            const bool watched = now() - u.shownAt >= config_.videoLength - 1e-6;
            const AdInfo info = infoFor(u);
            // The unit is freed before any handler runs, so a load requested from one of them is
            // accepted.
            u.state = State::Idle;
            showing_ = -1;
            closing_ = false;
            if (watched) {
                note("reward received");
                OnRewardedAdReceivedRewardEvent(id, RewardInfo{"coins", 1}, info);
            }
            // Revenue is reported for a video closed early too; hidden comes last, so its handler
            // already knows whether the reward came.
            note("revenue paid");
            if (impressions_) impressions_->OnImpression(info);
            OnRewardedAdRevenuePaidEvent(id, info);
            note("hidden");
            OnRewardedAdHiddenEvent(id, info);
            break;
        }
        default:
            break;
    }
}

}  // namespace sdk
