/*
 * Runs the pause menu and its sub-panels, and stops or restarts game time with them. Start wires
 * the buttons to the methods here, and each change of panel goes through showOnly, which leaves at
 * most one panel active. Opening and closing then call applyPause to set the time scale anew;
 * moving between panels does not. Update closes the menu on a release outside the shown panel.
 */
#include "game/presentation/PauseMenu.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenHit.h"
#include "engine/ui/UiCanvas.h"

// The buttons tested before use are optional in a scene; the others, and each entry of
// closeButtons, must be set. It ends with every panel hidden and the player's pause off.
void PauseMenu::Start() {
    using eng::Callback;
    if (openButton) openButton->AddListener(Callback::member<&PauseMenu::Toggle>(this));
    resumeButton->AddListener(Callback::member<&PauseMenu::Resume>(this));
    pauseButton->AddListener(Callback::member<&PauseMenu::TogglePause>(this));
    settingsButton->AddListener(Callback::member<&PauseMenu::ShowSettings>(this));
    statisticsButton->AddListener(Callback::member<&PauseMenu::ShowStatistics>(this));
    quitButton->AddListener(Callback::member<&PauseMenu::Quit>(this));
    settingsBack->AddListener(Callback::member<&PauseMenu::BackToMenu>(this));
    statisticsBack->AddListener(Callback::member<&PauseMenu::BackToMenu>(this));
    if (achievementsButton)
        achievementsButton->AddListener(Callback::member<&PauseMenu::ShowAchievements>(this));
    if (achievementsBack)
        achievementsBack->AddListener(Callback::member<&PauseMenu::BackToMenu>(this));
    if (franchiseButton)
        franchiseButton->AddListener(Callback::member<&PauseMenu::ShowFranchise>(this));
    if (franchiseBack) franchiseBack->AddListener(Callback::member<&PauseMenu::BackToMenu>(this));
    for (auto& close : closeButtons) close->AddListener(Callback::member<&PauseMenu::Resume>(this));
    showOnly(nullptr);
    setPaused(false);
}

void PauseMenu::Update() {
    const eng::Pointer& p = world().pointer();
    // The size check also guards the division below, which turns pixels into a fraction of the
    // screen: x 540 on a width of 1080 gives 0.5.
    if (!p.released || p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f || !open()) return;
    // Screen buttons are pressed before the frame's step counts it: a switch in the frame before
    // came from this same release.
    if (world().time().frameCount - switchedFrame_ <= 1) return;
    const glm::vec2 at = p.position / p.screenSize;
    const eng::UiCanvas canvas = eng::UiCanvas::Of(p);
    // The menu button closes it by itself.
    if (openButton &&
        canvas.place({openButton->screenMin, openButton->screenMax}, false).contains(at))
        return;
    // The first active panel decides, and the search ends there. One without an Image has no known
    // bounds, so a tap never closes it.
    for (const eng::Ref<eng::GameObject>* panel : panels()) {
        const eng::GameObject* shown = panel->tryGet();
        if (!shown || !shown->activeSelf()) continue;
        const auto* image = shown->GetComponent<eng::Image>();
        if (image && !canvas.place(eng::ImageScreenRect(*image), true).contains(at)) Resume();
        return;
    }
}

void PauseMenu::OnDestroy() {
    // A scene loaded behind a paused menu must not start frozen.
    if (factoryPaused()) world().time().timeScale = 1.0;
}

bool PauseMenu::open() const {
    for (const eng::Ref<eng::GameObject>* panel : panels())
        if (const eng::GameObject* p = panel->tryGet(); p && p->activeSelf()) return true;
    return false;
}

// Passing nullptr hides all panels, since no existing panel equals it.
void PauseMenu::showOnly(eng::GameObject* shown) {
    // Stamped even if nothing changes. After a switch in frame 100, Update ignores releases in
    // frames 100 and 101 and listens again from 102.
    switchedFrame_ = world().time().frameCount;
    for (const eng::Ref<eng::GameObject>* panel : panels()) {
        eng::GameObject* p = panel->tryGet();
        if (p && p->activeSelf() != (p == shown)) p->SetActive(p == shown);
    }
}

// Goes one step back: from a sub-panel to the menu, from the menu to the game, and from the game
// into the menu.
void PauseMenu::Escape() {
    if (!open()) {
        showOnly(menu.get());
        applyPause();
    } else if (menu->activeSelf()) {
        Resume();
    } else {
        BackToMenu();
    }
}

void PauseMenu::Toggle() {
    if (open()) {
        Resume();
        return;
    }
    showOnly(menu.get());
    applyPause();
}

void PauseMenu::Resume() {
    showOnly(nullptr);
    applyPause();
}

void PauseMenu::TogglePause() {
    setPaused(!paused_);
}

void PauseMenu::setPaused(bool paused) {
    paused_ = paused;
    applyPause();
}

// The label reports only the player's own choice, paused_, while the time scale follows
// factoryPaused().
void PauseMenu::applyPause() {
    world().time().timeScale = factoryPaused() ? 0.0 : 1.0;
    if (eng::Label* label = pauseButton->label())
        label->text.assign(paused_ ? "Factory: paused" : "Factory: running");
}

void PauseMenu::ShowSettings() {
    showOnly(settingsPanel.get());
}

void PauseMenu::ShowStatistics() {
    showOnly(statisticsPanel.get());
}

void PauseMenu::ShowAchievements() {
    if (!achievementsPanel) return;
    showOnly(achievementsPanel.get());
}

void PauseMenu::ShowFranchise() {
    // Shown before all four lines run too: the panel says what is missing, its confirm stays off.
    if (!franchisePanel) return;
    showOnly(franchisePanel.get());
}

void PauseMenu::BackToMenu() {
    showOnly(menu.get());
}

void PauseMenu::Quit() {
    world().RequestQuit();
}
