/*
 * Connects each settings button to a handler that loads the stored PlayerSettings, changes one
 * value, stores the result and calls refresh. The refresh reads the store again, rewrites the
 * labels, sets the money notation and passes the music and effects switches on to applySound.
 * Nothing is cached between presses except the two mute flags, so the store is the one source of
 * truth shared with the window client. Reset takes a separate path: a question, then a scene load,
 * then the deletion of progress keys once the old scene has ended.
 */
#include "game/presentation/SettingsMenu.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/Achievements.h"
#include "game/economy/Franchise.h"
#include "game/economy/PlayStatistics.h"
#include "game/presentation/PlayerSettings.h"
#include "game/presentation/SoundManager.h"

namespace {

// The order in which presses step: 100%, 125%, 150%, 200%, 75%, then 100% again. The first entry
// is also where an unlisted stored scale goes, so keep the default there.
constexpr float kUiScales[] = {1.0f, 1.25f, 1.5f, 2.0f, 0.75f};

std::string_view onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

// The closing CancelReset puts the reset button and its question into a known state, and refresh
// applies the stored sound and notation settings even if the panel is never opened.
void SettingsMenu::Start() {
    using eng::Callback;
    musicButton->AddListener(Callback::member<&SettingsMenu::ToggleMusic>(this));
    effectsButton->AddListener(Callback::member<&SettingsMenu::ToggleEffects>(this));
    fullscreenButton->AddListener(Callback::member<&SettingsMenu::ToggleFullscreen>(this));
    frameCapButton->AddListener(Callback::member<&SettingsMenu::NextFrameCap>(this));
    lowLoadButton->AddListener(Callback::member<&SettingsMenu::ToggleLowLoad>(this));
    uiScaleButton->AddListener(Callback::member<&SettingsMenu::NextUiScale>(this));
    // This button and the notices button may be absent from a scene; the others are dereferenced
    // without a check and must be set.
    if (notationButton)
        notationButton->AddListener(Callback::member<&SettingsMenu::NextNotation>(this));
    if (toastsButton)
        toastsButton->AddListener(Callback::member<&SettingsMenu::ToggleToasts>(this));
    resetButton->AddListener(Callback::member<&SettingsMenu::AskReset>(this));
    confirmResetButton->AddListener(Callback::member<&SettingsMenu::ConfirmReset>(this));
    cancelResetButton->AddListener(Callback::member<&SettingsMenu::CancelReset>(this));
    CancelReset();
    refresh();
}

void SettingsMenu::Update() {
    const bool shown = panel && panel->activeInHierarchy();
    // Each opening starts without a pending question.
    if (shown && !panelShown_) CancelReset();
    // Recorded while hidden as well, or the next opening would not be seen as a change and a
    // pending question would survive it.
    panelShown_ = shown;
    // The window client may change fullscreen (F11); the labels follow.
    if (shown) refresh();
}

// Writes "name: value", and does nothing for an absent button or one without a label, which lets
// refresh pass optional buttons straight through.
void SettingsMenu::setText(eng::Button* button, const char* name, std::string_view value) {
    eng::Label* label = button ? button->label() : nullptr;
    if (!label) return;
    // Rewritten only when it differs: Update calls this every frame.
    const std::string_view n(name);
    const std::string& t = label->text;
    // Compares without building a string. The 2 is the length of ": ", so "Music: on" must have 5
    // + 2 + 2 = 9 characters, begin with the name and end with the value.
    if (t.size() == n.size() + 2 + value.size() && t.starts_with(n) && t.ends_with(value)) return;
    label->text.assign(n);
    label->text.append(": ");
    label->text.append(value);
}

// Loads afresh on each call, so a value stored by someone else shows up too. It runs every frame
// while the panel is open, hence the checks in setText and applySound that skip unchanged values.
void SettingsMenu::refresh() {
    const PlayerSettings s = PlayerSettings::Load(world().prefs());
    setText(musicButton.tryGet(), "Music", onOff(s.music));
    setText(effectsButton.tryGet(), "Effects", onOff(s.effects));
    setText(fullscreenButton.tryGet(), "Display", s.fullscreen ? "fullscreen" : "window");
    setText(frameCapButton.tryGet(), "Frame rate", PlayerSettings::Name(s.frameCap));
    setText(lowLoadButton.tryGet(), "Low load when unfocused", onOff(s.lowLoad));
    char scale[16];
    // Rounds rather than truncates, so a stored scale a hair below 1.25 still reads "125%". The
    // longest int with its percent sign and terminator takes 13 bytes, which fits the buffer.
    const int n = std::snprintf(scale, sizeof scale, "%d%%", int(std::lround(s.uiScale * 100)));
    // snprintf returns a negative number on failure, which would become a huge length; it is
    // turned into an empty value instead.
    setText(uiScaleButton.tryGet(), "UI scale", std::string_view(scale, n > 0 ? n : 0));
    setText(notationButton.tryGet(), "Numbers", PlayerSettings::Name(s.notation));
    setText(toastsButton.tryGet(), "Achievement notices", onOff(s.toasts));
    SetMoneyNotation(s.notation);
    soundMuted_ = !s.music;
    effectsMuted_ = !s.effects;
    applySound();
}

// Mutes sources rather than stopping them, so this stays independent of the sound manager's own
// on/off choice. The belt loop counts as music; station sounds and named effects follow the
// effects switch. Without a manager nothing is applied until a later refresh finds one.
void SettingsMenu::applySound() {
    SoundManager* sound = SoundManager::Instance.tryGet();
    if (!sound) return;
    for (eng::AudioSource* music :
         {sound->bgAudioSource.tryGet(), sound->BeltSFXAudioSource.tryGet()})
        if (music && music->muted() != soundMuted_) music->setMuted(soundMuted_);
    auto effect = [&](eng::AudioSource* s) {
        if (s && s->muted() != effectsMuted_) s->setMuted(effectsMuted_);
    };
    for (auto& s : sound->SFXAudioSources) effect(s.tryGet());
    effect(sound->GeneralSFXAudioSource.tryGet());
}

// Like the other handlers, starts from the stored settings and not from what the labels show, so a
// change made elsewhere, such as F11, is not overwritten with an old value.
void SettingsMenu::ToggleMusic() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.music = !s.music;
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::ToggleEffects() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.effects = !s.effects;
    s.Store(world().prefs());
    refresh();
}

// Only stores the wish and updates the label; the window client does the switching.
void SettingsMenu::ToggleFullscreen() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.fullscreen = !s.fullscreen;
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::NextFrameCap() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.frameCap = PlayerSettings::Next(s.frameCap);
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::ToggleLowLoad() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.lowLoad = !s.lowLoad;
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::NextUiScale() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    // Finds the current scale within 0.01, since a stored float need not match exactly. From 1.5,
    // i is 2 and the next is 2.0; from 0.75, i is 4 and (4 + 1) % 5 wraps to 1.0; an unlisted 1.1
    // leaves i at 5 and also gives 1.0.
    std::size_t i = 0;
    while (i < std::size(kUiScales) && std::fabs(kUiScales[i] - s.uiScale) > 0.01f) ++i;
    s.uiScale = kUiScales[i < std::size(kUiScales) ? (i + 1) % std::size(kUiScales) : 0];
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::NextNotation() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.notation = PlayerSettings::Next(s.notation);
    s.Store(world().prefs());
    refresh();
}

void SettingsMenu::ToggleToasts() {
    PlayerSettings s = PlayerSettings::Load(world().prefs());
    s.toasts = !s.toasts;
    s.Store(world().prefs());
    refresh();
}

// The reset button and the question replace each other; CancelReset is the exact reverse, so one
// of the two is always offered.
void SettingsMenu::AskReset() {
    resetButton->gameObject().SetActive(false);
    resetConfirm->SetActive(true);
}

void SettingsMenu::CancelReset() {
    resetConfirm->SetActive(false);
    resetButton->gameObject().SetActive(true);
}

void SettingsMenu::ConfirmReset() {
    CancelReset();
    // The scene's own end stores the balance and more; the deletion follows it, then the
    // start scene comes up as on a first start.
    world().LoadScene(0);
    // The callback captures nothing and works on the world it is handed, so it does not need this
    // component once the scene is over.
    world().AfterSceneEnd([](eng::World& w) {
        // Uses the default Keep::Records, so franchise stars are deleted as well.
        ResetProgress(w.prefs());
        eng::Log::info("Progress reset from the settings; settings and statistics kept");
    });
}

// Works by exclusion: a key that matches none of the conditions is deleted. A new key that must
// survive a reset has to be added to them.
void SettingsMenu::ResetProgress(eng::PreferenceStore& prefs, Keep keep) {
    // Keys are copied and deleted after the walk, because deleting inside ForEach would change the
    // store while it is being iterated.
    std::vector<std::string> doomed;
    prefs.ForEach([&](std::string_view key, const eng::PreferenceStore::Value&) {
        // The sound control's keys are a setting too.
        const bool kept = PlayerSettings::IsSettingsKey(key) || key.starts_with("Stats") ||
                          key == "bgSound" || key == "SFXSound" ||
                          Achievements::IsAchievementKey(key) ||
                          (keep == Keep::Franchise && Franchise::IsFranchiseKey(key));
        if (!kept) doomed.emplace_back(key);
    });
    for (const auto& key : doomed) prefs.DeleteKey(key);
}
