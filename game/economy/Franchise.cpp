/*
 * Turns the coins production pays into stars, and stars into a higher pay factor. Awake loads the
 * saved state, Update polls the delivery hub's running total and adds its growth to produced_, and
 * Open trades produced_ for stars before ending the scene. Open must store before the scene ends,
 * and the progress reset must wait until after it.
 */
#include "game/economy/Franchise.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/delivery/Delivered.h"
#include "game/economy/SaveData.h"
#include "game/presentation/SettingsMenu.h"

void Franchise::Awake() {
    if (!Instance) Instance = this;
    eng::PreferenceStore& prefs = world().prefs();
    stars_ = static_cast<int>(std::floor(prefs.GetDoubleInRange(kStarsKey, 0.0, kMaxStars)));
    count_ = prefs.GetIntInRange(kCountKey, 0, kMaxCount);
    produced_ = prefs.GetDoubleInRange(kProducedKey, 0.0, kMaxProduced);
    // A designer's share or unit that would make the factor meaningless falls back to the usual.
    if (!std::isfinite(starShare) || starShare < 0.0f || starShare > 10.0f) starShare = 0.1f;
    // StarsOffered divides by this, so zero must never get through.
    if (!std::isfinite(coinsPerStar) || coinsPerStar < 1.0) coinsPerStar = 1e7;
}

void Franchise::Update() {
    follow();
    showBadge();
}

// After Open, follow() returns at once, so this stores the new stars and a produced_ of 0 again.
void Franchise::OnDestroy() {
    follow();
    store();
}

float Franchise::ProductionPayFactor() {
    const Franchise* f = Instance.tryGet();
    return f ? f->PayFactor() : 1.0f;
}

float Franchise::PayFactor() const {
    return 1.0f + BonusShare(stars_);
}

float Franchise::BonusShare(int stars) const {
    return starShare * static_cast<float>(stars);
}

int Franchise::StarsOffered() const {
    const double n = std::floor(std::sqrt(produced_ / coinsPerStar));
    // With 9e7 produced at 1e7 per star this gives 3. The cap is applied before the cast, as the
    // root can exceed an int, and it leaves 0 on offer at kMaxStars.
    return static_cast<int>(std::min(n, kMaxStars - stars_));
}

bool Franchise::AllLinesRun() const {
    const eng::PreferenceStore& prefs = world().prefs();
    constexpr Assemblies kLines[] = {Assemblies::Assembly2, Assemblies::Assembly3,
                                     Assemblies::Assembly4};
    for (std::size_t i = 0; i < lineSlots_.size(); ++i) {
        eng::PrefSlot& slot = lineSlots_[i];
        // Keys are built on first use and then kept; an absent value reads as 0, a locked line.
        if (slot.key().empty()) slot = eng::PrefSlot(SaveData::LineUnlockedKey(kLines[i]));
        if (slot.Int(prefs, 0) == 0) return false;
    }
    return true;
}

void Franchise::follow() {
    const Delivered* hub = Delivered::instance.tryGet();
    if (!hub || opened_) return;
    // A hub of this scene pays from its start.
    if (!(hubSeen_ == hub->handle())) {
        hubSeen_ = hub->handle();
        paidSeen_ = 0.0;
    }
    const double gain = hub->coinsPaid() - paidSeen_;
    // Moved before the early return, so the baseline also follows a total that fell.
    paidSeen_ = hub->coinsPaid();
    if (gain <= 0.0) return;
    produced_ = std::min(produced_ + gain, kMaxProduced);
    producedSlot_.SetDouble(world().prefs(), produced_);
}

void Franchise::store() {
    eng::PreferenceStore& prefs = world().prefs();
    prefs.SetDouble(kStarsKey, static_cast<double>(stars_));
    prefs.SetInt(kCountKey, count_);
    prefs.SetDouble(kProducedKey, produced_);
}

bool Franchise::Open() {
    // Counts coins paid since the last Update before the offer is judged.
    follow();
    if (!Offered()) return false;
    const int gained = StarsOffered();
    stars_ += gained;
    count_ = std::min(count_ + 1, kMaxCount);
    produced_ = 0.0;
    opened_ = true;
    store();
    eng::Log::info("Franchise {} opened: {} stars gained, {} held (x{:.2f} production)", count_,
                   gained, stars_, PayFactor());
    // The scene's own end stores what its components keep; the factory's keys go after it.
    world().LoadScene(0);
    // Captures nothing, since this component goes with its scene.
    world().AfterSceneEnd([](eng::World& w) {
        SettingsMenu::ResetProgress(w.prefs(), SettingsMenu::Keep::Franchise);
    });
    return true;
}

void Franchise::showBadge() {
    eng::Label* label = badge.tryGet();
    // badgeStars_ starts at -1, so the first pass writes even for 0 stars and hides the badge.
    if (!label || badgeStars_ == stars_) return;
    badgeStars_ = stars_;
    label->gameObject().SetActive(stars_ > 0);
    label->text = fmt::format("\u2605{} +{:.0f}%", stars_, 100.0f * BonusShare(stars_));
}
