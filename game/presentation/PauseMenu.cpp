#include "game/presentation/PauseMenu.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenHit.h"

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
    for (auto& close : closeButtons) close->AddListener(Callback::member<&PauseMenu::Resume>(this));
    showOnly(nullptr);
    setPaused(false);
}

void PauseMenu::Update() {
    const eng::Pointer& p = world().pointer();
    if (!p.released || p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f || !open()) return;
    // Screen buttons are pressed before the frame's step counts it: a switch in the frame before
    // came from this same release.
    if (world().time().frameCount - switchedFrame_ <= 1) return;
    const glm::vec2 at = p.position / p.screenSize;
    // The menu button closes it by itself.
    if (openButton && eng::ScreenRect{openButton->screenMin, openButton->screenMax}.contains(at))
        return;
    for (const eng::Ref<eng::GameObject>* panel : {&menu, &settingsPanel, &statisticsPanel}) {
        const eng::GameObject* shown = panel->tryGet();
        if (!shown || !shown->activeSelf()) continue;
        const auto* image = shown->GetComponent<eng::Image>();
        if (image && !eng::ImageScreenRect(*image).contains(at)) Resume();
        return;
    }
}

void PauseMenu::OnDestroy() {
    // A scene loaded behind a paused menu must not start frozen.
    if (factoryPaused()) world().time().timeScale = 1.0;
}

bool PauseMenu::open() const {
    for (const eng::Ref<eng::GameObject>* panel : {&menu, &settingsPanel, &statisticsPanel})
        if (const eng::GameObject* p = panel->tryGet(); p && p->activeSelf()) return true;
    return false;
}

void PauseMenu::showOnly(eng::GameObject* shown) {
    switchedFrame_ = world().time().frameCount;
    for (const eng::Ref<eng::GameObject>* panel : {&menu, &settingsPanel, &statisticsPanel}) {
        eng::GameObject* p = panel->tryGet();
        if (p && p->activeSelf() != (p == shown)) p->SetActive(p == shown);
    }
}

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

void PauseMenu::BackToMenu() {
    showOnly(menu.get());
}

void PauseMenu::Quit() {
    world().RequestQuit();
}
