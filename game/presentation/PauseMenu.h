#pragma once
// The pause menu (Esc in the window, or its on-screen button): Resume, Settings, Statistics,
// Achievements, Open a franchise, Quit, and a switch that pauses the factory. The factory keeps
// running behind the menu unless that switch is on; closing the menu (Resume, Esc again, the
// button) always lets it run again, and the switch stays as the player left it, so the next
// opening pauses again.
// - Settings, Statistics, Achievements and the franchise show their panel in place of the menu;
//   a panel's back button (or Esc) returns to the menu. The franchise panel opens before all four
//   lines run as well, to say that they are needed; only its confirm waits for them.
// - As the delivery menu: each panel's close control, or a press outside the shown panel,
//   closes the menu (and resumes the factory).
// - Quit asks the run to end; the runner then ends the scene and saves, as closing the window.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

class PauseMenu : public eng::Component {
  public:
    eng::Ref<eng::Button> openButton;
    eng::Ref<eng::GameObject> menu;
    eng::Ref<eng::Button> resumeButton;
    eng::Ref<eng::Button> pauseButton;
    eng::Ref<eng::Button> settingsButton;
    eng::Ref<eng::Button> statisticsButton;
    eng::Ref<eng::Button> quitButton;
    eng::Ref<eng::GameObject> settingsPanel;
    eng::Ref<eng::Button> settingsBack;
    eng::Ref<eng::GameObject> statisticsPanel;
    eng::Ref<eng::Button> statisticsBack;
    // Optional: a scene without them has no such entries.
    eng::Ref<eng::Button> achievementsButton;
    eng::Ref<eng::GameObject> achievementsPanel;
    eng::Ref<eng::Button> achievementsBack;
    eng::Ref<eng::Button> franchiseButton;
    eng::Ref<eng::GameObject> franchisePanel;
    eng::Ref<eng::Button> franchiseBack;
    std::vector<eng::Ref<eng::Button>> closeButtons;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Esc: opens the menu, or goes one step back (a panel to the menu, the menu to the game).
    void Escape();
    void Toggle();
    void Resume();
    void TogglePause();
    void ShowSettings();
    void ShowStatistics();
    void ShowAchievements();
    void ShowFranchise();
    void BackToMenu();
    void Quit();

    bool open() const;
    // The factory stands still now: the menu open with the switch on.
    bool factoryPaused() const { return paused_ && open(); }

  private:
    void setPaused(bool paused);
    void applyPause();
    void showOnly(eng::GameObject* shown);
    std::array<const eng::Ref<eng::GameObject>*, 5> panels() const {
        return {&menu, &settingsPanel, &statisticsPanel, &achievementsPanel, &franchisePanel};
    }
    bool paused_ = false;  // the switch
    // A button of the menu that switched panels with this release was pressed inside the old one.
    std::int64_t switchedFrame_ = -1;
};
