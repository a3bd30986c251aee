/*
 * Reads and writes the player's settings as plain numbers in the preference store, and gives the
 * cycle and the display names of the two multi-way choices. Load turns whatever is stored into
 * usable values, while Store writes the fields as they are, so limits are applied on reading. The
 * two must agree on each key's encoding, including the keys that hold the opposite of their field.
 */
#include "game/presentation/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PreferenceStore.h"

namespace {

// Each key has to begin with "Settings", or IsSettingsKey will not keep it when progress is reset.
// A changed key no longer finds the value stored under the old one.
constexpr const char* kMusicOff = "SettingsMusicOff";
constexpr const char* kEffectsOff = "SettingsEffectsOff";
constexpr const char* kFullscreen = "SettingsFullscreen";
constexpr const char* kWindowWidth = "SettingsWindowWidth";
constexpr const char* kWindowHeight = "SettingsWindowHeight";
constexpr const char* kFrameCap = "SettingsFrameCap";
constexpr const char* kLowLoad = "SettingsLowLoad";
constexpr const char* kUiScale = "SettingsUiScale";
constexpr const char* kToastsOff = "SettingsToastsOff";
constexpr const char* kNotation = "SettingsNotation";

}  // namespace

PlayerSettings PlayerSettings::Load(const eng::PreferenceStore& prefs) {
    PlayerSettings s;
    // The key says "off" and the field says "on": an absent key reads as 0 and so leaves the music
    // on.
    s.music = prefs.GetInt(kMusicOff, 0) == 0;
    s.effects = prefs.GetInt(kEffectsOff, 0) == 0;
    s.fullscreen = prefs.GetInt(kFullscreen, 0) != 0;
    // The field's own initial value is the default for an absent key. A stored width of 100 reads
    // as 200.
    s.windowWidth = std::clamp(prefs.GetInt(kWindowWidth, s.windowWidth), kMinWindow, kMaxWindow);
    s.windowHeight =
        std::clamp(prefs.GetInt(kWindowHeight, s.windowHeight), kMinWindow, kMaxWindow);
    // The stored number is the enumerator's value, with 0 for vsync. Any other number, such as 45,
    // falls back to 60.
    switch (prefs.GetInt(kFrameCap, 60)) {
        case 30:
            s.frameCap = FrameCap::Fps30;
            break;
        case 0:
            s.frameCap = FrameCap::Vsync;
            break;
        default:
            s.frameCap = FrameCap::Fps60;
            break;
    }
    s.lowLoad = prefs.GetInt(kLowLoad, 0) != 0;
    const float scale = prefs.GetFloat(kUiScale, 1.0f);
    // std::clamp would let a NaN through, as its comparisons are all false, so a value that is not
    // finite becomes 1 first. A stored 5 reads as 3.
    s.uiScale = std::isfinite(scale) ? std::clamp(scale, kMinUiScale, kMaxUiScale) : 1.0f;
    s.toasts = prefs.GetInt(kToastsOff, 0) == 0;
    switch (prefs.GetInt(kNotation, 0)) {
        case 1:
            s.notation = MoneyNotation::Letters;
            break;
        case 2:
            s.notation = MoneyNotation::Scientific;
            break;
        default:
            s.notation = MoneyNotation::Standard;
            break;
    }
    return s;
}

void PlayerSettings::Store(eng::PreferenceStore& prefs) const {
    prefs.SetInt(kMusicOff, music ? 0 : 1);
    prefs.SetInt(kEffectsOff, effects ? 0 : 1);
    prefs.SetInt(kFullscreen, fullscreen ? 1 : 0);
    prefs.SetInt(kWindowWidth, windowWidth);
    prefs.SetInt(kWindowHeight, windowHeight);
    prefs.SetInt(kFrameCap, static_cast<int>(frameCap));
    prefs.SetInt(kLowLoad, lowLoad ? 1 : 0);
    prefs.SetFloat(kUiScale, uiScale);
    prefs.SetInt(kToastsOff, toasts ? 0 : 1);
    // Load reads 1 as Letters, 2 as Scientific and the rest as Standard, so the enumerators'
    // values must keep to that.
    prefs.SetInt(kNotation, static_cast<int>(notation));
}

// Cycles standard, letters, scientific and back to standard; the return after the switch closes
// the circle.
MoneyNotation PlayerSettings::Next(MoneyNotation notation) {
    switch (notation) {
        case MoneyNotation::Standard:
            return MoneyNotation::Letters;
        case MoneyNotation::Letters:
            return MoneyNotation::Scientific;
        case MoneyNotation::Scientific:
            break;
    }
    return MoneyNotation::Standard;
}

// Returns views of string literals, which stay valid for the whole run.
std::string_view PlayerSettings::Name(MoneyNotation notation) {
    switch (notation) {
        case MoneyNotation::Letters:
            return "letters";
        case MoneyNotation::Scientific:
            return "scientific";
        case MoneyNotation::Standard:
            break;
    }
    return "standard";
}

// A new cap needs a place in this cycle, a name below and a case in Load; otherwise it reads back
// as 60.
PlayerSettings::FrameCap PlayerSettings::Next(FrameCap cap) {
    switch (cap) {
        case FrameCap::Fps60:
            return FrameCap::Fps30;
        case FrameCap::Fps30:
            return FrameCap::Vsync;
        case FrameCap::Vsync:
            break;
    }
    return FrameCap::Fps60;
}

std::string_view PlayerSettings::Name(FrameCap cap) {
    switch (cap) {
        case FrameCap::Fps30:
            return "30 fps";
        case FrameCap::Fps60:
            return "60 fps";
        case FrameCap::Vsync:
            break;
    }
    return "vsync";
}
