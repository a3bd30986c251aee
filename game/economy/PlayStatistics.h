#pragma once
// The player's statistics over every run, kept in the preference store under keys of their
// own ("Stats..."; no other component reads or writes them):
// - play time (real seconds the game scene ran), time away paid for (the minutes the
//   closed-time reward paid, from `closedTimeReward`), coins earned and spent, pizzas made by kind
//   (boxes landed at the hub), boxes delivered and deliveries (by the boy), videos watched to their
//   reward, and the best revenue per second seen.
// - It reads the run counters of CoinManager, Delivered, RewardedAdManager and the closed-time
//   reward (TimeGenerator) and adds what
//   they gained since it last looked; it changes nothing the game does. Refresh() looks now
//   (every Update, at OnDestroy, and for a summary).
// - Amounts and counts are stored as the store's float kind: a count stays exact far past
//   what an int key could hold.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefSlot.h"

class TimeGenerator;

class PlayStatistics : public eng::Component {
  public:
    struct Totals {
        double playSeconds = 0.0;
        double timeAwayPaidSeconds = 0.0;
        double coinsEarned = 0.0;
        double coinsSpent = 0.0;
        std::array<double, 4> pizzasMade{};  // by PizzaType: Round, Square, Heart, Star
        double boxesDelivered = 0.0;
        double deliveries = 0.0;
        double videosWatched = 0.0;
        double bestRevenuePerSec = 0.0;
    };
    eng::Ref<TimeGenerator> closedTimeReward;  // optional

    static constexpr const char* kPizzaKeys[4] = {"StatsPizzasRound", "StatsPizzasSquare",
                                                  "StatsPizzasHeart", "StatsPizzasStar"};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Refresh();
    const Totals& totals() const { return totals_; }

    static constexpr std::size_t kKeys = 12;
    // The totals' keys, each in its slot: for reading them often without lookups.
    using Slots = std::array<eng::PrefSlot, kKeys>;
    static Slots MakeSlots();

    // The totals as stored (what Refresh last wrote); zeros for a store without them.
    static Totals Read(const eng::PreferenceStore& prefs);
    static Totals Read(const eng::PreferenceStore& prefs, Slots& slots);
    // Every key this component keeps, for a reset of progress.
    static void DeleteAll(eng::PreferenceStore& prefs);

  private:
    // What one counter of another component showed when last read; a new source (a scene
    // loaded again) is read from its start, or from now for one that outlives scenes.
    struct Watch {
        eng::HandleId source{};
        double seen = 0.0;
    };
    static double gain(Watch& w, eng::HandleId source, double now, bool countFromZero);
    void store();

    Totals totals_;
    Slots slots_ = MakeSlots();
    std::array<double, kKeys> stored_{};  // what store() last set, in the slots' order
    bool storedOnce_ = false;
    std::uint64_t storedDeletions_ = 0;
    Watch credited_, spent_, delivered_, trips_, videos_, away_;
    std::array<Watch, 4> landed_{};
};
