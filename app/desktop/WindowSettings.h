#pragma once
// The player's window settings between the store and the window:
// - before the window opens: its size, frame cap and unfocused rate from the store;
// - once open: fullscreen and UI scale, where --fullscreen/--windowed and --ui-scale win for
//   this run without being stored;
// - every frame: a setting changed in the store (the settings panel) is applied, and a
//   fullscreen change made with a key (F11, Alt+Enter) is stored;
// - at exit: the window's size, when not fullscreen, is stored for the next start.
#include "app/session/Options.h"
#include "game/presentation/PlayerSettings.h"

namespace eng {
class PreferenceStore;
class Window;
struct WindowOptions;
}  // namespace eng

class WindowSettings {
  public:
    WindowSettings(eng::PreferenceStore& prefs, const Options& options);
    void Configure(eng::WindowOptions& wo) const;
    void Opened(eng::Window& window);
    void Frame(eng::Window& window);
    // The UI scale in use: this run's, else the player's.
    float uiScale() const { return options_.uiScale.value_or(seen_.uiScale); }
    void Closing(eng::Window& window);

  private:
    eng::PreferenceStore& prefs_;
    const Options& options_;
    PlayerSettings seen_;      // the store as last read
    bool fullscreen_ = false;  // what the window was last asked for
};
