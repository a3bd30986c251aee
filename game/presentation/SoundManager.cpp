/*
 * Gates every sound request on two flags that OnSound and OffSound flip together, along with the
 * visible control, the music and the stored choice. Start binds the controls and then runs one of
 * those two methods, so the flags, buttons and sources agree with the store from then on. Station
 * sounds go to a source of their own by index, while named sounds are looked up in the data list
 * and set as the clip of a shared source.
 */
#include "game/presentation/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

void SoundManager::Awake() {
    // The first manager keeps the place; a later one takes it only when the reference no longer
    // leads to a live object.
    if (!Instance.tryGet()) Instance = this;
}

void SoundManager::Start() {
    if (eng::Button* on = soundOnBTN.tryGet()) {
        on->AddListener(eng::Callback::member<&SoundManager::OffSound>(this));
    }
    if (eng::Button* off = soundOFFBTN.tryGet()) {
        off->AddListener(eng::Callback::member<&SoundManager::OnSound>(this));
    }
    const eng::PreferenceStore& prefs = world().prefs();
    // A key that was never stored reads as 0, so a first start has sound on.
    if (prefs.GetInt("bgSound", 0) == 1 || prefs.GetInt("SFXSound", 0) == 1) {
        OffSound();
    } else {
        OnSound();
    }
}

void SoundManager::PlayingSound(int number) {
    if (dontPlaySFXSound) return;
    // A negative index wraps to a huge one, which at() rejects like any other.
    eng::AudioSource& source = *SFXAudioSources.at(static_cast<std::size_t>(number));
    if (source.isPlaying()) return;
    source.Play();
}

// An unknown name is ignored without an error. Unlike PlayingSound there is no check for a playing
// source: each accepted request sets the clip and calls Play.
void SoundManager::SFXPlayingSound(std::string_view name) {
    if (dontPlaySFXSound) return;
    const std::string* clip = clipNamed(name);
    if (!clip) return;
    eng::AudioSource& source = *GeneralSFXAudioSource;
    source.setClip(*clip);
    source.Play();
}

void SoundManager::PlayBGSound(std::string_view name) {
    if (dontPlayBGSound) return;
    const std::string* clip = clipNamed(name);
    if (!clip) return;
    eng::AudioSource& music = *bgAudioSource;
    music.setClip(*clip);
    music.Play();
    BeltSFXAudioSource->Play();
}

// Stops the music and the belt loop; the flags only hold back new effects, and an effect already
// playing is not stopped here.
void SoundManager::OffSound() {
    dontPlaySFXSound = true;
    dontPlayBGSound = true;
    soundOnBTN->gameObject().SetActive(false);
    soundOFFBTN->gameObject().SetActive(true);
    bgAudioSource->Stop();
    BeltSFXAudioSource->Stop();
    storeChoice(1);
}

void SoundManager::OnSound() {
    // The flags must be cleared before PlayBGSound, which returns at once while dontPlayBGSound is
    // set.
    dontPlaySFXSound = false;
    dontPlayBGSound = false;
    soundOnBTN->gameObject().SetActive(true);
    soundOFFBTN->gameObject().SetActive(false);
    PlayBGSound("bg");
    // PlayBGSound starts the belt only when it finds the clip; this call runs the belt even
    // without a "bg" entry.
    BeltSFXAudioSource->Play();
    storeChoice(0);
}

// Walks the whole list without stopping, which is what makes the last duplicate win. The pointer
// leads into `data` and holds only while that list is unchanged.
const std::string* SoundManager::clipNamed(std::string_view name) const {
    const std::string* found = nullptr;
    for (const SoundsData& d : data) {
        if (d.name == name) found = &d.clip;
    }
    return found;
}

void SoundManager::storeChoice(int off) {
    eng::PreferenceStore& prefs = world().prefs();
    prefs.SetInt("bgSound", off);
    prefs.SetInt("SFXSound", off);
}
