#pragma once
// The settings panel: each button flips or steps one of the player's settings (PlayerSettings),
// stores it at once and shows the new value on its label. The window client reads the stored
// settings and applies the window ones (fullscreen, frame cap, low load, UI scale); this
// component applies music and effects, by muting the sound manager's sources, and the number
// notation of every money label.
// - It sits on an object that is always active, so the sound settings apply from the start;
//   the labels are refreshed while `panel` is shown (F11 changes the display setting too).
// - Reset progress asks first: the reset button gives way to `resetConfirm`, whose confirm button
//   deletes every stored key but the settings (with the sound control's "bgSound" and
//   "SFXSound"), the statistics and the achievements, once the scene has ended, and loads the start
//   scene again, as a first start would; its cancel button hides it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace eng {
class PreferenceStore;
}

class SettingsMenu : public eng::Component {
  public:
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Button> musicButton;
    eng::Ref<eng::Button> effectsButton;
    eng::Ref<eng::Button> fullscreenButton;
    eng::Ref<eng::Button> frameCapButton;
    eng::Ref<eng::Button> lowLoadButton;
    eng::Ref<eng::Button> uiScaleButton;
    eng::Ref<eng::Button> notationButton;  // optional
    eng::Ref<eng::Button> toastsButton;    // optional
    eng::Ref<eng::Button> resetButton;
    eng::Ref<eng::GameObject> resetConfirm;
    eng::Ref<eng::Button> confirmResetButton;
    eng::Ref<eng::Button> cancelResetButton;

    void Start() override;
    void Update() override;

    void ToggleMusic();
    void ToggleEffects();
    void ToggleFullscreen();
    void NextFrameCap();
    void ToggleLowLoad();
    void NextUiScale();
    void NextNotation();
    void ToggleToasts();
    void AskReset();
    void ConfirmReset();
    void CancelReset();

    // What a reset keeps besides the settings, the sound keys, the statistics and the
    // achievements: a franchise keeps its stars too.
    enum class Keep { Records, Franchise };
    // Deletes every other key: the factory as a new install has it.
    static void ResetProgress(eng::PreferenceStore& prefs, Keep keep = Keep::Records);

  private:
    void refresh();
    void applySound();
    static void setText(eng::Button* button, const char* name, std::string_view value);
    bool soundMuted_ = false;  // what applySound last set, for sources started since
    bool effectsMuted_ = false;
    bool panelShown_ = false;
};
