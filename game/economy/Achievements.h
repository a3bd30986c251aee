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
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

namespace eng {
class PreferenceStore;
}

class Achievements : public eng::Component {
  public:
    static inline eng::Ref<Achievements> Instance;
    static constexpr double kToastSeconds = 2.5;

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

    // Where each track stands now, as its targets count it.
    static double Progress(const eng::PreferenceStore& prefs, const Track& track);
    // Tiers of a track earned (stored).
    static int Earned(const eng::PreferenceStore& prefs, const Track& track);
    static const std::string& Key(const Track& track, int tier);  // tier from 1
    static bool IsAchievementKey(std::string_view key) { return key.starts_with("Achievement"); }

    // Looks now: stores what was earned, queues its toasts. The number newly earned.
    int Check();

  private:
    void countDay();
    void showNextToast();

    double nextCheck_ = 0.0;
    double toastUntil_ = 0.0;
    std::vector<std::string> toasts_;  // waiting their turn, oldest first
};
