/*
 * Tells the component registry which presentation components exist and which of their members can
 * be set by name. Each add call gives a component type its name, and the chained field calls pair
 * a name with a pointer to a member. The two RecordFields specialisations describe plain structs
 * in the same manner, so that lists of such records can be filled. The names are strings apart
 * from the C++ identifiers: a member can be renamed here while its string stays, but a changed
 * string no longer matches data that uses the old one.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/AchievementsPanel.h"
#include "game/presentation/FPSLabel.h"
#include "game/presentation/FranchisePanel.h"
#include "game/presentation/LogConsole.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/Particle_data.h"
#include "game/presentation/PauseMenu.h"
#include "game/presentation/SettingsMenu.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SoundsData.h"
#include "game/presentation/StatisticsPanel.h"

// A specialisation has to be declared before the first use that would instantiate the template, so
// both stand above the registration function.
template <>
struct eng::RecordFields<SoundsData> {
    static constexpr std::tuple fields{eng::RecordField{"name", &SoundsData::name},
                                       eng::RecordField{"clip", &SoundsData::clip}};
};

// Describes the element type of ParticleManager::particles, registered below.
template <>
struct eng::RecordFields<Particle_data> {
    static constexpr std::tuple fields{eng::RecordField{"name", &Particle_data::name},
                                       eng::RecordField{"particle", &Particle_data::particle}};
};

void RegisterPresentationComponents(eng::ComponentRegistry& r) {
    // These strings follow the members' own spelling, mixed capitals included, and data must use
    // the same spelling.
    r.add<SoundManager>("SoundManager")
        .field("data", &SoundManager::data)
        .field("bgAudioSource", &SoundManager::bgAudioSource)
        .field("BeltSFXAudioSource", &SoundManager::BeltSFXAudioSource)
        .field("SFXAudioSources", &SoundManager::SFXAudioSources)
        .field("GeneralSFXAudioSource", &SoundManager::GeneralSFXAudioSource)
        .field("dontPlaySFXSound", &SoundManager::dontPlaySFXSound)
        .field("dontPlayBGSound", &SoundManager::dontPlayBGSound)
        .field("soundOnBTN", &SoundManager::soundOnBTN)
        .field("soundOFFBTN", &SoundManager::soundOFFBTN);
    // Only the list is set from data; the static Instance is filled in by Awake.
    r.add<ParticleManager>("ParticleManager").field("particles", &ParticleManager::particles);
    // Registered by name alone, with no members to set.
    r.add<FPSLabel>("FPSLabel");
    // LogConsole sizes its ring from maxLines in Awake, so a value set later does not change how
    // many lines are kept.
    r.add<LogConsole>("LogConsole").field("maxLines", &LogConsole::maxLines);
    // The pause switch and the frame stamp are left out, being state of the running menu.
    // PauseMenu::Start uses the resume, pause, settings, statistics, quit and two matching back
    // buttons without a test, so a scene has to set them; openButton and the achievements and
    // franchise entries may be left unset.
    r.add<PauseMenu>("PauseMenu")
        .field("openButton", &PauseMenu::openButton)
        .field("menu", &PauseMenu::menu)
        .field("resumeButton", &PauseMenu::resumeButton)
        .field("pauseButton", &PauseMenu::pauseButton)
        .field("settingsButton", &PauseMenu::settingsButton)
        .field("statisticsButton", &PauseMenu::statisticsButton)
        .field("quitButton", &PauseMenu::quitButton)
        .field("settingsPanel", &PauseMenu::settingsPanel)
        .field("settingsBack", &PauseMenu::settingsBack)
        .field("statisticsPanel", &PauseMenu::statisticsPanel)
        .field("statisticsBack", &PauseMenu::statisticsBack)
        .field("achievementsButton", &PauseMenu::achievementsButton)
        .field("achievementsPanel", &PauseMenu::achievementsPanel)
        .field("achievementsBack", &PauseMenu::achievementsBack)
        .field("franchiseButton", &PauseMenu::franchiseButton)
        .field("franchisePanel", &PauseMenu::franchisePanel)
        .field("franchiseBack", &PauseMenu::franchiseBack)
        .field("closeButtons", &PauseMenu::closeButtons);
    r.add<SettingsMenu>("SettingsMenu")
        .field("panel", &SettingsMenu::panel)
        .field("musicButton", &SettingsMenu::musicButton)
        .field("effectsButton", &SettingsMenu::effectsButton)
        .field("fullscreenButton", &SettingsMenu::fullscreenButton)
        .field("frameCapButton", &SettingsMenu::frameCapButton)
        .field("lowLoadButton", &SettingsMenu::lowLoadButton)
        .field("uiScaleButton", &SettingsMenu::uiScaleButton)
        .field("notationButton", &SettingsMenu::notationButton)
        .field("toastsButton", &SettingsMenu::toastsButton)
        .field("resetButton", &SettingsMenu::resetButton)
        .field("resetConfirm", &SettingsMenu::resetConfirm)
        .field("confirmResetButton", &SettingsMenu::confirmResetButton)
        .field("cancelResetButton", &SettingsMenu::cancelResetButton);
    // The fields "franchise" and "lines" return in the panels below; each is bound to the member
    // of its own class, so the equal names do not clash.
    r.add<StatisticsPanel>("StatisticsPanel")
        .field("statistics", &StatisticsPanel::statistics)
        .field("franchise", &StatisticsPanel::franchise)
        .field("lines", &StatisticsPanel::lines);
    r.add<FranchisePanel>("FranchisePanel")
        .field("franchise", &FranchisePanel::franchise)
        .field("lines", &FranchisePanel::lines)
        .field("confirmButton", &FranchisePanel::confirmButton);
    r.add<AchievementsPanel>("AchievementsPanel")
        .field("title", &AchievementsPanel::title)
        .field("lines", &AchievementsPanel::lines);
}
