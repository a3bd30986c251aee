#pragma once
// The player's settings, kept in the preference store under keys of their own ("Settings...";
// the game's sound keys "bgSound"/"SFXSound" keep their meaning: the on-screen control that
// switches all sound). Absent keys read as the defaults below; values out of range read as
// the nearest sound one.
#include <string_view>

#include "game/economy/MoneyFormat.h"

namespace eng {
class PreferenceStore;
}

struct PlayerSettings {
    enum class FrameCap { Fps30 = 30, Fps60 = 60, Vsync = 0 };

    bool music = true;
    bool effects = true;
    bool fullscreen = false;
    int windowWidth = 540;  // points, as the window was last left
    int windowHeight = 960;
    FrameCap frameCap = FrameCap::Fps60;
    bool lowLoad = false;  // unfocused: 1 frame a second instead of 5
    float uiScale = 1.0f;
    bool toasts = true;  // a short notice when an achievement is earned
    MoneyNotation notation = MoneyNotation::Standard;

    static constexpr float kMinUiScale = 0.5f;
    static constexpr float kMaxUiScale = 3.0f;
    static constexpr int kMinWindow = 200;
    static constexpr int kMaxWindow = 16384;

    static PlayerSettings Load(const eng::PreferenceStore& prefs);
    void Store(eng::PreferenceStore& prefs) const;
    // Frames a second while the window is unfocused, minimised or hidden.
    int inactiveFps() const { return lowLoad ? 1 : 5; }
    // The next cap in the settings' cycle: 60, 30, vsync.
    static FrameCap Next(FrameCap cap);
    static std::string_view Name(FrameCap cap);
    static MoneyNotation Next(MoneyNotation notation);
    static std::string_view Name(MoneyNotation notation);

    // Keys kept when progress is reset.
    static bool IsSettingsKey(std::string_view key) { return key.starts_with("Settings"); }
};
