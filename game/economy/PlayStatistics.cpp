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

// A hand-edited or damaged value counts from nothing rather than poisoning every sum.
double readTotal(double v) {
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

// Every total beside its key, in the slots' order: f(key, total).
template <class T, class F>
void eachTotal(T& t, F&& f) {
    f(kPlaySeconds, t.playSeconds);
    f(kTimeAwayPaid, t.timeAwayPaidSeconds);
    f(kCoinsEarned, t.coinsEarned);
    f(kCoinsSpent, t.coinsSpent);
    for (std::size_t i = 0; i < t.pizzasMade.size(); ++i)
        f(PlayStatistics::kPizzaKeys[i], t.pizzasMade[i]);
    f(kBoxesDelivered, t.boxesDelivered);
    f(kDeliveries, t.deliveries);
    f(kVideosWatched, t.videosWatched);
    f(kBestRevenue, t.bestRevenuePerSec);
}

}  // namespace

PlayStatistics::Slots PlayStatistics::MakeSlots() {
    Slots slots;
    std::size_t i = 0;
    Totals t;
    // at(): a total added without its slot fails at once, not past the array.
    eachTotal(t, [&](const char* key, double&) { slots.at(i++) = eng::PrefSlot(key); });
    return slots;
}

void PlayStatistics::Awake() {
    totals_ = Read(world().prefs(), slots_);
}

PlayStatistics::Totals PlayStatistics::Read(const eng::PreferenceStore& prefs) {
    Slots slots = MakeSlots();  // each looks its key up once, as a read by name would
    return Read(prefs, slots);
}

PlayStatistics::Totals PlayStatistics::Read(const eng::PreferenceStore& prefs, Slots& slots) {
    Totals t;
    std::size_t i = 0;
    eachTotal(t, [&](const char*, double& v) { v = readTotal(slots[i++].Double(prefs, 0.0)); });
    return t;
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
        // The best the player was shown: the figure prices are made from is far smaller.
        const double rate = ledger->shownRevenuePerSec();
        if (std::isfinite(rate))
            totals_.bestRevenuePerSec = std::max(totals_.bestRevenuePerSec, rate);
    }
    if (const Delivered* hub = Delivered::instance.tryGet()) {
        const eng::HandleId id = hub->handle();
        for (std::size_t i = 0; i < landed_.size(); ++i) {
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
    if (const TimeGenerator* away = closedTimeReward.tryGet()) {
        totals_.timeAwayPaidSeconds += gain(away_, away->handle(), away->paidSeconds(), true);
    }
    store();
}

void PlayStatistics::store() {
    eng::PreferenceStore& prefs = world().prefs();
    // Only what changed since the last store (play time, mostly), each through its slot. After
    // any deletion, all of them.
    const bool all = !storedOnce_ || prefs.deletions() != storedDeletions_;
    std::size_t i = 0;
    eachTotal(totals_, [&](const char*, const double& now) {
        double& was = stored_[i];
        eng::PrefSlot& slot = slots_[i++];
        if (all || !(now == was)) slot.SetDouble(prefs, now);
        was = now;
    });
    storedOnce_ = true;
    storedDeletions_ = prefs.deletions();
}

void PlayStatistics::DeleteAll(eng::PreferenceStore& prefs) {
    Totals t;
    eachTotal(t, [&](const char* key, double&) { prefs.DeleteKey(key); });
}
