/*
 * Measures play against tiered targets, stores each tier once reached, and queues a toast for it.
 * The track table drives everything: a Reader holds preference slots laid out in the table's order
 * and computes each track's progress from saved data. On waking and about once a second after
 * that, the component counts the calendar day and then checks the tracks. Earned flags live in the
 * preferences, so a tier is announced once and stays earned even if progress later falls. Toasts
 * wait in a queue that is served every frame.
 */
#include "game/economy/Achievements.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/Franchise.h"
#include "game/economy/MachineType.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/PlayStatistics.h"
#include "game/economy/SaveData.h"
#include "game/presentation/PlayerSettings.h"

namespace {

// Past this many waiting texts a tier is still stored and logged, but gets no toast.
constexpr std::size_t kMaxToastsWaiting = 32;

// The stations a speed upgrade applies to (the roller and the oven have none).
constexpr MachineType kUpgradable[] = {MachineType::Dough, MachineType::Press, MachineType::Sauce,
                                       MachineType::Topping, MachineType::PizzaTable};
// The first entry must stay the line that needs no unlock: the Reader makes unlock slots from the
// second on.
constexpr Assemblies kLines[] = {Assemblies::Assembly1, Assemblies::Assembly2,
                                 Assemblies::Assembly3, Assemblies::Assembly4};

}  // namespace

// The first target that is not positive ends the list, so {2, 3, 4, 0} has three tiers. Targets
// must therefore be filled from the front.
int Achievements::Track::tiers() const {
    int n = 0;
    while (n < 4 && targets[static_cast<std::size_t>(n)] > 0.0) ++n;
    return n;
}

// Built on first use and kept for the whole run. Targets must rise within a track, because Check
// stops at the first one not reached.
const std::vector<Achievements::Track>& Achievements::Tracks() {
    static const std::vector<Track> tracks = [] {
        std::vector<Track> t{
            {"Pizzas", "Pizzas made", false, {1e3, 1e4, 1e5, 1e6}},
            {"Boxes", "Boxes delivered", false, {1e3, 1e4, 1e5, 0}},
            {"Lines", "Lines built", false, {2, 3, 4, 0}},
            {"FullSpeed", "Lines at full speed", false, {1, 4, 0, 0}},
            {"Franchises", "Franchises opened", false, {1, 3, 10, 0}},
            {"Videos", "Videos watched", false, {1, 10, 50, 0}},
            {"Revenue", "Best revenue", true, {1e3, 1e5, 1e7, 0}},
            {"Days", "Days played", false, {2, 7, 30, 0}},
        };
        // The keys are looked up once a second: made here, never per look.
        for (Track& track : t)
            for (int i = 0; i < track.tiers(); ++i)
                track.keys[static_cast<std::size_t>(i)] =
                    std::string("Achievement") + track.id + std::to_string(i + 1);
        return t;
    }();
    return tracks;
}

int Achievements::Total() {
    int n = 0;
    for (const Track& t : Tracks()) n += t.tiers();
    return n;
}

// Tiers count from 1; a tier of 0 or one beyond the array makes at() throw.
const std::string& Achievements::Key(const Track& track, int tier) {
    return track.keys.at(static_cast<std::size_t>(tier - 1));
}

Achievements::Reader::Reader()
    : franchises_(Franchise::kCountKey), days_(kDaysKey), tiers_(Tracks().size()) {
    for (std::size_t i = 1; i < std::size(kLines); ++i)
        lines_[i - 1] = eng::PrefSlot(SaveData::LineUnlockedKey(kLines[i]));
    for (std::size_t l = 0; l < std::size(kLines); ++l) {
        for (std::size_t k = 0; k < std::size(kUpgradable); ++k) {
            machines_[l][k] = {
                eng::PrefSlot(SaveData::MachineUnlockedKey(kLines[l], kUpgradable[k])),
                eng::PrefSlot(SaveData::MachineKey(kLines[l], kUpgradable[k]))};
        }
    }
    // Slots are made for all four positions, but the loops over tiers stop at tiers(), so unused
    // ones are not read.
    for (std::size_t t = 0; t < Tracks().size(); ++t)
        for (std::size_t i = 0; i < 4; ++i) tiers_[t][i] = eng::PrefSlot(Tracks()[t].keys[i]);
}

// The track's id picks the measure. An unknown id gives 0, which reaches no target, so a new track
// needs a branch here as well as a table row.
double Achievements::Reader::Progress(const eng::PreferenceStore& prefs, const Track& track) {
    const std::string_view id(track.id);
    const PlayStatistics::Totals t = PlayStatistics::Read(prefs, stats_);
    if (id == "Pizzas") {
        const auto& p = t.pizzasMade;
        return p[0] + p[1] + p[2] + p[3];
    }
    if (id == "Boxes") return t.boxesDelivered;
    if (id == "Lines") {
        // The first line counts as built without a flag: with two more unlocked the result is 3,
        // which meets the targets 2 and 3.
        int n = 1;
        for (eng::PrefSlot& line : lines_) n += line.Int(prefs, 0) != 0;
        return n;
    }
    if (id == "FullSpeed") {
        // Lines whose every upgradable machine is unlocked and at pizza-skip 1, its fastest.
        int n = 0;
        for (auto& line : machines_) {
            bool full = true;
            // A level that was never saved reads as 0 and so does not count as full speed.
            for (auto& [unlocked, level] : line)
                full = full && unlocked.Int(prefs, 0) != 0 && level.Int(prefs, 0) == 1;
            n += full;
        }
        return n;
    }
    if (id == "Franchises") return std::clamp(franchises_.Int(prefs, 0), 0, Franchise::kMaxCount);
    if (id == "Videos") return t.videosWatched;
    if (id == "Revenue") return t.bestRevenuePerSec;
    if (id == "Days") return std::clamp(days_.Int(prefs, 0), 0, 1 << 20);
    return 0.0;
}

// The index comes from the track's address, so the reference must be to an element of Tracks()
// itself; a copy would give a meaningless index.
eng::PrefSlot& Achievements::Reader::tier(const Track& track, int tier) {
    return tiers_.at(static_cast<std::size_t>(&track - Tracks().data()))
        .at(static_cast<std::size_t>(tier - 1));
}

int Achievements::Reader::Earned(const eng::PreferenceStore& prefs, const Track& track) {
    int n = 0;
    for (int t = 1; t <= track.tiers(); ++t) n += tier(track, t).Int(prefs, 0) != 0;
    return n;
}

// Sets up a complete Reader for one answer; repeated checks use the kept reader_ instead.
double Achievements::Progress(const eng::PreferenceStore& prefs, const Track& track) {
    return Reader().Progress(prefs, track);
}

int Achievements::Earned(const eng::PreferenceStore& prefs, const Track& track) {
    return Reader().Earned(prefs, track);
}

// The first instance to wake keeps the shared pointer. The day is counted before the check so that
// today can already earn a tier.
void Achievements::Awake() {
    if (!Instance) Instance = this;
    countDay();
    // What earlier play earned is stored now; its toasts follow one by one.
    Check();
}

void Achievements::Update() {
    showNextToast();
    // Unscaled time keeps checks and toasts running at their usual pace when game time is slowed
    // or paused.
    const double now = world().time().unscaledTime;
    if (now < nextCheck_) return;
    nextCheck_ = now + 1.0;
    countDay();
    Check();
}

void Achievements::countDay() {
    eng::PreferenceStore& prefs = world().prefs();
    const std::time_t now = std::chrono::system_clock::to_time_t(world().wallClock().now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    // Year and day of year make one number, as 2 January 2025 gives 2025001. It is only compared
    // for equality, so a clock set back to another date counts as a new day too.
    const int today = (local.tm_year + 1900) * 1000 + local.tm_yday;
    if (lastDay_.Int(prefs, 0) == today) return;
    lastDay_.SetInt(prefs, today);
    // Clamping before adding keeps a negative or huge stored value from spoiling or overflowing
    // the count.
    prefs.SetInt(kDaysKey, std::clamp(prefs.GetInt(kDaysKey, 0), 0, 1 << 20) + 1);
}

// Returns how many tiers were newly stored. One call can pass several: 12,000 pizzas on a fresh
// save store the tiers at 1,000 and 10,000, then the loop breaks at 100,000.
int Achievements::Check() {
    eng::PreferenceStore& prefs = world().prefs();
    int earned = 0;
    for (const Track& track : Tracks()) {
        const double at = reader_.Progress(prefs, track);
        for (int tier = 1; tier <= track.tiers(); ++tier) {
            if (at < track.targets[static_cast<std::size_t>(tier - 1)]) break;
            eng::PrefSlot& slot = reader_.tier(track, tier);
            // Skips tiers stored earlier, which is what keeps a toast from repeating at every
            // check.
            if (slot.Int(prefs, 0) != 0) continue;
            slot.SetInt(prefs, 1);
            ++earned;
            std::string text = std::string("Achievement: ") + track.name + " ";
            std::string target;
            FormatMoney(static_cast<float>(track.targets[static_cast<std::size_t>(tier - 1)]),
                        track.money ? MoneyVariant::Rate : MoneyVariant::Reward, target);
            text += target;
            eng::Log::info("{}", text);
            // Settings are loaded only for a newly earned tier. With toasts switched off the text
            // is dropped, not kept for later.
            if (toasts_.size() < kMaxToastsWaiting && PlayerSettings::Load(prefs).toasts)
                toasts_.push_back(std::move(text));
        }
    }
    return earned;
}

void Achievements::showNextToast() {
    eng::GameObject* shown = toast.tryGet();
    eng::Label* label = toastText.tryGet();
    if (!shown || !label) {
        // With nowhere to show them, waiting texts are discarded so they do not pile up.
        toasts_.clear();
        return;
    }
    const double now = world().time().unscaledTime;
    if (shown->activeSelf()) {
        if (now < toastUntil_) return;
        // Once its time is up the toast is hidden, and the next text, if there is one, goes up in
        // the same call.
        shown->SetActive(false);
    }
    if (toasts_.empty()) return;
    label->text = std::move(toasts_.front());
    toasts_.erase(toasts_.begin());
    toastUntil_ = now + kToastSeconds;
    shown->SetActive(true);
}
