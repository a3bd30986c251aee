#include "game/presentation/SoundManager.h"

void SoundManager::Awake() {
    if (!Instance.tryGet()) Instance = this;
}

void SoundManager::PlayingSound(int) {}
void SoundManager::SFXPlayingSound(std::string_view) {}
void SoundManager::PlayBGSound(std::string_view) {}
void SoundManager::OnSound() {}
void SoundManager::OffSound() {}
