/*
 * Carries the player's display settings from the store to the window and back. Frame loads the
 * store anew, compares it with seen_, applies what differs and makes the fresh copy the next
 * baseline. Configure comes before the window opens, Opened right after, and Closing while the
 * window can still report its size.
 */
#include "app/desktop/WindowSettings.h"

#ifdef SLICEWORK_HAS_WINDOW
#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Window.h"

WindowSettings::WindowSettings(eng::PreferenceStore& prefs, const Options& options)
    : prefs_(prefs), options_(options), seen_(PlayerSettings::Load(prefs)) {}

void WindowSettings::Configure(eng::WindowOptions& wo) const {
    wo.width = seen_.windowWidth;
    wo.height = seen_.windowHeight;
    if (options_.windowSize) std::tie(wo.width, wo.height) = *options_.windowSize;
    wo.vsync = seen_.frameCap == PlayerSettings::FrameCap::Vsync;
    // Outside vsync the enumerator's own number is the cap; under vsync 60 is passed in its place.
    wo.frameCap = wo.vsync ? 60 : static_cast<int>(seen_.frameCap);
    wo.inactiveFps = seen_.inactiveFps();
}

void WindowSettings::Opened(eng::Window& window) {
    // A size asked for on the command line is a window's.
    fullscreen_ = options_.fullscreen.value_or(options_.windowSize ? false : seen_.fullscreen);
    window.setFullscreen(fullscreen_);
    window.setUiScale(options_.uiScale.value_or(seen_.uiScale));
}

void WindowSettings::Frame(eng::Window& window) {
    PlayerSettings s = PlayerSettings::Load(prefs_);
    // The store is looked at first, so its change wins when the window was switched in the same
    // frame.
    if (s.fullscreen != seen_.fullscreen) {
        fullscreen_ = s.fullscreen;
        window.setFullscreen(fullscreen_);
    } else if (window.fullscreen() != fullscreen_) {
        fullscreen_ = window.fullscreen();
        // s is changed along with the store, so seen_ ends up with the new value and the next
        // Frame does not take this write for a change made in the panel.
        s.fullscreen = fullscreen_;
        s.Store(prefs_);
    }
    if (s.frameCap != seen_.frameCap || s.lowLoad != seen_.lowLoad) {
        window.setPacing(static_cast<int>(s.frameCap), s.inactiveFps());
        eng::Log::info("Frame rate: {}, {} fps while unfocused", PlayerSettings::Name(s.frameCap),
                       s.inactiveFps());
    }
    if (s.uiScale != seen_.uiScale) window.setUiScale(s.uiScale);
    seen_ = s;
}

void WindowSettings::Closing(eng::Window& window) {
    const glm::ivec2 size = window.windowedSize();
    if (size.x <= 0 || size.y <= 0) return;  // started fullscreen, never in a window
    if (options_.windowSize) return;         // this run's size, not the player's
    PlayerSettings s = PlayerSettings::Load(prefs_);
    s.windowWidth = std::clamp(size.x, PlayerSettings::kMinWindow, PlayerSettings::kMaxWindow);
    s.windowHeight = std::clamp(size.y, PlayerSettings::kMinWindow, PlayerSettings::kMaxWindow);
    s.Store(prefs_);
}
#endif
