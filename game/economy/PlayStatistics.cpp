/*
 * Turns the run counters of other components into lifetime totals. Awake loads the stored totals,
 * then each Refresh asks gain() how far every counter has moved, adds that to totals_ and lets
 * store() write what changed. The Watch records carry the last reading between calls, so calling
 * Refresh more often does not count anything twice.
 */
#include "game/economy/PlayStatistics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinManager.h"
#include "game/rewards/TimeGenerator.h"
#include "game/services/RewardedAdManager.h"

namespace {

constexpr const char* kPlaySeconds = "StatsPlaySeconds";
constexpr const char* kTimeAwayPaid = "StatsTimeAwayPaidSeconds";
constexpr const char* kCoinsEarned = "StatsCoinsEarned";
constexpr const char* kCoinsSpent = "StatsCoinsSpent";
constexpr const char* kBoxesDelivered = "StatsBoxesDelivered";
constexpr const char* kDeliveries = "StatsDeliveries";
constexpr const char* kVideosWatched = "StatsVideosWatched";
constexpr const char* kBestRevenue = "StatsBestRevenuePerSec";

// Negative, infinite and NaN values all come back as 0, as does a missing key.
double readTotal(const eng::PreferenceStore& prefs, const char* key) {
    const double v = prefs.GetDouble(key, 0.0);
    // A hand-edited or damaged value counts from nothing rather than poisoning every sum.
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

}  // namespace

void PlayStatistics::Awake() {
    totals_ = Read(world().prefs());
}

PlayStatistics::Totals PlayStatistics::Read(const eng::PreferenceStore& prefs) {
    Totals totals_;
    totals_.playSeconds = readTotal(prefs, kPlaySeconds);
    totals_.timeAwayPaidSeconds = readTotal(prefs, kTimeAwayPaid);
    totals_.coinsEarned = readTotal(prefs, kCoinsEarned);
    totals_.coinsSpent = readTotal(prefs, kCoinsSpent);
    for (std::size_t i = 0; i < totals_.pizzasMade.size(); ++i)
        totals_.pizzasMade[i] = readTotal(prefs, kPizzaKeys[i]);
    totals_.boxesDelivered = readTotal(prefs, kBoxesDelivered);
    totals_.deliveries = readTotal(prefs, kDeliveries);
    totals_.videosWatched = readTotal(prefs, kVideosWatched);
    totals_.bestRevenuePerSec = readTotal(prefs, kBestRevenue);
    return totals_;
}

void PlayStatistics::Update() {
    // Unscaled time keeps play time in real seconds even when the game's time scale changes.
    const double dt = world().time().unscaledDeltaTime;
    if (dt > 0.0) totals_.playSeconds += dt;
    Refresh();
}

// A last look picks up what the counters gained after the final Update; sources already gone are
// skipped by the tryGet checks.
void PlayStatistics::OnDestroy() {
    Refresh();
}

// Returns the growth of one counter since its last reading and remembers the new reading. With 40
// seen and 55 now it gives 15; if the counter then drops to 10 it gives 0, and later growth is
// measured from 10.
double PlayStatistics::gain(Watch& w, eng::HandleId source, double now, bool countFromZero) {
    if (!(w.source == source)) {
        w.source = source;
        // For a source not met before, a counter at 12 yields 12 when counted from zero, and 0
        // when only growth from now on matters.
        w.seen = countFromZero ? 0.0 : now;
    }
    const double d = now - w.seen;
    w.seen = now;
    return d > 0.0 ? d : 0.0;
}

void PlayStatistics::Refresh() {
    // The ledger and the hub belong to this scene: their counters start with it.
    if (const CoinManager* ledger = CoinManager::instance.tryGet()) {
        totals_.coinsEarned += gain(credited_, ledger->handle(), ledger->coinsCredited(), true);
        totals_.coinsSpent += gain(spent_, ledger->handle(), ledger->coinsSpent(), true);
        const double rate = ledger->revenuePerSec;
        // An infinite rate would stay the maximum for good, so only finite ones compete.
        if (std::isfinite(rate))
            totals_.bestRevenuePerSec = std::max(totals_.bestRevenuePerSec, rate);
    }
    if (const Delivered* hub = Delivered::instance.tryGet()) {
        const eng::HandleId id = hub->handle();
        for (std::size_t i = 0; i < landed_.size(); ++i) {
            // The index doubles as the PizzaType value, so landed_, pizzasMade and kPizzaKeys must
            // keep the same order as that enum.
            const auto n = static_cast<double>(hub->boxesLanded(static_cast<PizzaType>(i)));
            totals_.pizzasMade[i] += gain(landed_[i], id, n, true);
        }
        totals_.boxesDelivered += gain(delivered_, id, double(hub->boxesDelivered()), true);
        totals_.deliveries += gain(trips_, id, double(hub->deliveries()), true);
    }
    // The video manager outlives scenes: what it counted before this scene was counted then.
    if (const RewardedAdManager* ads = RewardedAdManager::_instance.tryGet()) {
        totals_.videosWatched +=
            gain(videos_, ads->handle(), double(ads->rewardsReceived()), false);
    }
    // The reference is optional; without it the time-away total keeps its loaded value.
    if (const TimeGenerator* away = closedTimeReward.tryGet()) {
        totals_.timeAwayPaidSeconds += gain(away_, away->handle(), away->paidSeconds(), true);
    }
    store();
}

void PlayStatistics::store() {
    eng::PreferenceStore& prefs = world().prefs();
    // Only what changed since the last store (play time, mostly): a key looked up by its name
    // costs more than the rest of this component's frame. After any deletion, all of them.
    const bool all = !stored_ || prefs.deletions() != storedDeletions_;
    // The flag above is taken first, so on the first call everything is written even where a total
    // equals these zeros.
    if (!stored_) stored_ = Totals{};
    const Totals& was = *stored_;
    auto put = [&](const char* key, double now, double before) {
        // The negated equality also writes when either value is NaN.
        if (all || !(now == before)) prefs.SetDouble(key, now);
    };
    put(kPlaySeconds, totals_.playSeconds, was.playSeconds);
    put(kTimeAwayPaid, totals_.timeAwayPaidSeconds, was.timeAwayPaidSeconds);
    put(kCoinsEarned, totals_.coinsEarned, was.coinsEarned);
    put(kCoinsSpent, totals_.coinsSpent, was.coinsSpent);
    for (std::size_t i = 0; i < totals_.pizzasMade.size(); ++i)
        put(kPizzaKeys[i], totals_.pizzasMade[i], was.pizzasMade[i]);
    put(kBoxesDelivered, totals_.boxesDelivered, was.boxesDelivered);
    put(kDeliveries, totals_.deliveries, was.deliveries);
    put(kVideosWatched, totals_.videosWatched, was.videosWatched);
    put(kBestRevenue, totals_.bestRevenuePerSec, was.bestRevenuePerSec);
    *stored_ = totals_;
    // Remembered with the snapshot, so a deletion made after this point forces a full write next
    // time.
    storedDeletions_ = prefs.deletions();
}

// Clears the stored keys only; the totals_ of a running component stay in memory. A new statistic
// needs its key added here as well as in Read and store().
void PlayStatistics::DeleteAll(eng::PreferenceStore& prefs) {
    for (const char* key : {kPlaySeconds, kTimeAwayPaid, kCoinsEarned, kCoinsSpent, kBoxesDelivered,
                            kDeliveries, kVideosWatched, kBestRevenue})
        prefs.DeleteKey(key);
    for (const char* key : kPizzaKeys) prefs.DeleteKey(key);
}
