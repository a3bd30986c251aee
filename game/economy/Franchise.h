#pragma once
// The franchise: a fresh factory in exchange for stars that raise what production pays.
// - Stars on offer grow with the square root of the coins production paid since the last
//   franchise: floor(sqrt(produced / coinsPerStar)). Each star held adds `starShare` to the pay
//   factor (1 + starShare x stars), which the hub's landings and hand-overs apply.
// - A franchise is on offer once all four lines run and it would bring at least one star.
//   Open() adds the stars, counts the franchise, then ends the scene and deletes the factory's
//   progress (as a new install has it), keeping the stars, statistics, settings and sound keys.
// - State lives under "Franchise..." keys, read into range at creation (a bad value is logged
//   once and stored clamped); the coins produced are stored as they grow.
// - The optional badge shows the stars and the bonus in the top bar, hidden without stars.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefSlot.h"
#include "engine/ui/Label.h"

namespace eng {
class PreferenceStore;
}

class Franchise : public eng::Component {
  public:
    static inline eng::Ref<Franchise> Instance;
    static constexpr const char* kStarsKey = "FranchiseStars";
    static constexpr const char* kCountKey = "FranchiseCount";
    static constexpr const char* kProducedKey = "FranchiseProduced";
    static constexpr double kMaxStars = 1e6;
    static constexpr int kMaxCount = 1000000;
    static constexpr double kMaxProduced = 1e30;

    float starShare = 0.1f;
    double coinsPerStar = 1e7;
    eng::Ref<eng::Label> badge;  // optional

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int stars() const { return stars_; }
    int count() const { return count_; }
    double produced() const { return produced_; }
    // 1 + starShare x stars: what production pays per coin of a box's price.
    float PayFactor() const;
    int StarsOffered() const;
    // The bonus share the stars bring: 0.7 for +70%.
    float BonusShare(int stars) const;
    bool AllLinesRun() const;
    bool Offered() const { return AllLinesRun() && StarsOffered() > 0; }
    // Refused (false, nothing changed) unless Offered().
    bool Open();

    // The pay factor of the scene's franchise; 1 without one.
    static float ProductionPayFactor();
    // The keys a franchise keeps.
    static bool IsFranchiseKey(std::string_view key) { return key.starts_with("Franchise"); }

  private:
    void follow();
    eng::PrefSlot producedSlot_{kProducedKey};  // written with every box paid
    void store();
    void showBadge();

    int stars_ = 0;
    int count_ = 0;
    double produced_ = 0.0;
    eng::HandleId hubSeen_{};
    double paidSeen_ = 0.0;
    int badgeStars_ = -1;
    bool opened_ = false;  // the scene is ending: nothing more counts toward these stars
    // Lines 2, 3 and 4 unlocked: read every frame by the pause menu.
    mutable std::array<eng::PrefSlot, 3> lineSlots_;
};
