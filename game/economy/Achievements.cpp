/*
 * Compares stored play data with tiered targets, records each tier reached as a preference and
 * queues a notice for it. Tracks supplies the table of targets and keys, Progress turns
 * preferences into one number per track, and Check brings the two together. Awake runs the first
 * check, and Update repeats it on a timer while feeding the queue to the screen every frame. The
 * preferences hold the lasting state; the queue lives only in memory, so notices still waiting are
 * not shown again after a restart.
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

constexpr const char* kDaysKey = "AchievementDays";
constexpr const char* kLastDayKey = "AchievementLastDay";
// Beyond this many waiting notices, further ones are dropped; their tiers are stored all the same.
constexpr std::size_t kMaxToastsWaiting = 32;

// The stations a speed upgrade applies to (the roller and the oven have none).
constexpr MachineType kUpgradable[] = {MachineType::Dough, MachineType::Press, MachineType::Sauce,
                                       MachineType::Topping, MachineType::PizzaTable};
constexpr Assemblies kLines[] = {Assemblies::Assembly1, Assemblies::Assembly2,
                                 Assemblies::Assembly3, Assemblies::Assembly4};

int linesBuilt(const eng::PreferenceStore& prefs) {
    // The first line counts as built without a look at the preferences, so the loop starts at
    // index 1 and the result runs from 1 to 4.
    int n = 1;
    for (std::size_t i = 1; i < std::size(kLines); ++i)
        if (prefs.GetInt(SaveData::LineUnlockedKey(kLines[i]), 0) != 0) ++n;
    return n;
}

// Lines whose every upgradable machine is unlocked and at pizza-skip 1, its fastest.
int linesAtFullSpeed(const eng::PreferenceStore& prefs) {
    int n = 0;
    for (Assemblies line : kLines) {
        bool full = true;
        for (MachineType kind : kUpgradable) {
            full = full && prefs.GetInt(SaveData::MachineUnlockedKey(line, kind), 0) != 0 &&
                   prefs.GetInt(SaveData::MachineKey(line, kind), 0) == 1;
        }
        if (full) ++n;
    }
    return n;
}

}  // namespace

// Counts the targets before the first zero: {2, 3, 4, 0} gives 3. The bound is tested first, so a
// list with all four filled is never read past its end.
int Achievements::Track::tiers() const {
    int n = 0;
    while (n < 4 && targets[static_cast<std::size_t>(n)] > 0.0) ++n;
    return n;
}

const std::vector<Achievements::Track>& Achievements::Tracks() {
    // Built on the first call and shared from then on, which is why Key can hand out references
    // into it.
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

// Tier 1 is at index 0. Tier 0 or one above 4 makes at() throw, while an unused tier within the
// array gives an empty key.
const std::string& Achievements::Key(const Track& track, int tier) {
    return track.keys.at(static_cast<std::size_t>(tier - 1));
}

double Achievements::Progress(const eng::PreferenceStore& prefs, const Track& track) {
    // The id picks the data source, so a track added to the table needs a branch here as well;
    // without one its progress stays 0 and no tier is earned.
    const std::string_view id(track.id);
    const PlayStatistics::Totals t = PlayStatistics::Read(prefs);
    if (id == "Pizzas") {
        const auto& p = t.pizzasMade;
        return p[0] + p[1] + p[2] + p[3];
    }
    if (id == "Boxes") return t.boxesDelivered;
    if (id == "Lines") return linesBuilt(prefs);
    if (id == "FullSpeed") return linesAtFullSpeed(prefs);
    if (id == "Franchises") {
        const int n = prefs.GetInt(Franchise::kCountKey, 0);
        return std::clamp(n, 0, Franchise::kMaxCount);
    }
    if (id == "Videos") return t.videosWatched;
    if (id == "Revenue") return t.bestRevenuePerSec;
    if (id == "Days") return std::clamp(prefs.GetInt(kDaysKey, 0), 0, 1 << 20);
    return 0.0;
}

int Achievements::Earned(const eng::PreferenceStore& prefs, const Track& track) {
    int n = 0;
    for (int tier = 1; tier <= track.tiers(); ++tier)
        if (prefs.GetInt(Key(track, tier), 0) != 0) ++n;
    return n;
}

void Achievements::Awake() {
    if (!Instance) Instance = this;
    // Has to come before Check so that today already counts towards the "Days" track.
    countDay();
    // What earlier play earned is stored now; its toasts follow one by one.
    Check();
}

void Achievements::Update() {
    showNextToast();
    const double now = world().time().unscaledTime;
    if (now < nextCheck_) return;
    // Set from the present time, not from the previous due time, so a long stall leads to one
    // check and not a burst of them.
    nextCheck_ = now + 1.0;
    countDay();
    Check();
}

void Achievements::countDay() {
    eng::PreferenceStore& prefs = world().prefs();
    const std::time_t now = std::chrono::system_clock::to_time_t(world().wallClock().now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    // Year and day of the year in one number: 2 March 2024 has tm_yday 61 and gives 2024061.
    // tm_yday stays below 1000, so two dates never share a value.
    const int today = (local.tm_year + 1900) * 1000 + local.tm_yday;
    if (prefs.GetInt(kLastDayKey, 0) == today) return;
    prefs.SetInt(kLastDayKey, today);
    // Clamping before the addition keeps a damaged stored count from going negative or
    // overflowing.
    prefs.SetInt(kDaysKey, std::clamp(prefs.GetInt(kDaysKey, 0), 0, 1 << 20) + 1);
}

int Achievements::Check() {
    eng::PreferenceStore& prefs = world().prefs();
    const bool toasts = PlayerSettings::Load(prefs).toasts;
    int earned = 0;
    for (const Track& track : Tracks()) {
        const double at = Progress(prefs, track);
        for (int tier = 1; tier <= track.tiers(); ++tier) {
            // Targets rise along a track, so the first one missed ends it: 12000 pizzas pass 1000
            // and 10000 and stop at 100000. A new track must list its targets in rising order.
            if (at < track.targets[static_cast<std::size_t>(tier - 1)]) break;
            const std::string& key = Key(track, tier);
            // Skips tiers earned before, so each is announced and counted once. Nothing here
            // clears a key, so a tier survives its progress falling back.
            if (prefs.GetInt(key, 0) != 0) continue;
            prefs.SetInt(key, 1);
            ++earned;
            std::string text = std::string("Achievement: ") + track.name + " ";
            std::string target;
            FormatMoney(static_cast<float>(track.targets[static_cast<std::size_t>(tier - 1)]),
                        track.money ? MoneyVariant::Rate : MoneyVariant::Reward, target);
            text += target;
            eng::Log::info("{}", text);
            // The setting affects only the notice; the tier has been stored and logged by now.
            if (toasts && toasts_.size() < kMaxToastsWaiting) toasts_.push_back(std::move(text));
        }
    }
    return earned;
}

void Achievements::showNextToast() {
    eng::GameObject* shown = toast.tryGet();
    eng::Label* label = toastText.tryGet();
    if (!shown || !label) {
        // With nowhere to show them, notices are discarded so that the queue does not build up.
        toasts_.clear();
        return;
    }
    const double now = world().time().unscaledTime;
    if (shown->activeSelf()) {
        if (now < toastUntil_) return;
        // No return here: the next waiting notice can take over in the same call.
        shown->SetActive(false);
    }
    if (toasts_.empty()) return;
    label->text = std::move(toasts_.front());
    toasts_.erase(toasts_.begin());
    // Counted from when this notice appears, so each gets its full time however long it waited.
    toastUntil_ = now + kToastSeconds;
    shown->SetActive(true);
}
