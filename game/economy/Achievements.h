#pragma once
// Achievements in tiers: each track has up to four targets, and a tier once earned stays earned
// (stored under "Achievement<Track><N>", 1..4). Tracks read what the game keeps anyway: the
// statistics, the lines and machines stored, the franchise count, and the days played (the
// clock of day, counted once a calendar day under "AchievementDays"/"AchievementLastDay").
// - It looks once a second of real time, and at creation; nothing is computed per frame.
// - A tier earned shows the notice (the label's text, its object on for kToastSeconds of real
//   time) unless the player switched notices off; earned while one shows, it waits its turn.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefSlot.h"
#include "engine/ui/Label.h"
#include "game/economy/PlayStatistics.h"

class Achievements : public eng::Component {
  public:
    static inline eng::Ref<Achievements> Instance;
    static constexpr double kToastSeconds = 2.5;
    static constexpr const char* kDaysKey = "AchievementDays";
    static constexpr const char* kLastDayKey = "AchievementLastDay";

    struct Track {
        const char* id;                 // part of its keys
        const char* name;               // as the player reads it
        bool money;                     // targets are coins per second
        std::array<double, 4> targets;  // 0 ends the list
        int tiers() const;
        std::array<std::string, 4> keys{};  // "Achievement" + id + tier, made once
    };
    static const std::vector<Track>& Tracks();
    // Every tier of every track.
    static int Total();

    eng::Ref<eng::GameObject> toast;  // optional
    eng::Ref<eng::Label> toastText;   // optional

    void Awake() override;
    void Update() override;

    // The keys the tracks read, each in its slot: a reader kept from one look to the next
    // looks up nothing by name.
    class Reader {
      public:
        Reader();
        // Where the track stands now, as its targets count it.
        double Progress(const eng::PreferenceStore& prefs, const Track& track);
        // Tiers of the track earned (stored).
        int Earned(const eng::PreferenceStore& prefs, const Track& track);
        eng::PrefSlot& tier(const Track& track, int tier);  // tier from 1

      private:
        PlayStatistics::Slots stats_ = PlayStatistics::MakeSlots();
        std::array<eng::PrefSlot, 3> lines_;  // lines 2 to 4 built
        // Unlocked and pizza-skip of each upgradable machine of each line.
        std::array<std::array<std::pair<eng::PrefSlot, eng::PrefSlot>, 5>, 4> machines_;
        eng::PrefSlot franchises_, days_;
        std::vector<std::array<eng::PrefSlot, 4>> tiers_;  // by track
    };
    // As a Reader's, looked up by name.
    static double Progress(const eng::PreferenceStore& prefs, const Track& track);
    static int Earned(const eng::PreferenceStore& prefs, const Track& track);
    static const std::string& Key(const Track& track, int tier);  // tier from 1
    static bool IsAchievementKey(std::string_view key) { return key.starts_with("Achievement"); }

    // Looks now: stores what was earned, queues its toasts. The number newly earned.
    int Check();

  private:
    void countDay();
    void showNextToast();

    Reader reader_;
    eng::PrefSlot lastDay_{kLastDayKey};
    double nextCheck_ = 0.0;
    double toastUntil_ = 0.0;
    std::vector<std::string> toasts_;  // waiting their turn, oldest first
};
