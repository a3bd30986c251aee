/*
 * Tracks whether a source is playing by the world's unscaled clock, and passes the sound itself to
 * the world's backend. Play() looks up the clip, takes a voice on first use and records start
 * time, length and loop, from which isPlaying() answers. Stopping keeps the voice for the next
 * Play(); only OnDestroy() gives it back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), volume(other.volume) {}

AudioSource& AudioSource::operator=(const AudioSource& other) {
    Component::operator=(other);
    clip = other.clip;
    loop = other.loop;
    volume = other.volume;
    playing_ = false;
    warned_ = false;
    return *this;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (voice_ >= 0) world().audio().removeVoice(voice_);
    voice_ = -1;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    World& w = world();
    const AudioClip* c = w.audioClips().find(clip);
    if (!c) {
        Stop();
        if (!warned_ && !clip.empty()) {
            warned_ = true;
            Log::warn("AudioSource on '{}': there is no audio clip named '{}'", gameObject().path(),
                      clip);
        }
        return;
    }
    // Taken late, so a source that never plays holds no voice.
    if (voice_ < 0) voice_ = w.audio().addVoice();
    playing_ = true;
    // isPlaying() reads this copy, so changing `loop` mid-play has no effect until the next
    // Play().
    looping_ = loop;
    startedAt_ = w.time().unscaledTime;
    length_ = c->length();
    w.audio().play(voice_, *c, loop, muted_ ? 0.0f : volume);
}

void AudioSource::Stop() {
    if (playing_ && voice_ >= 0) world().audio().stop(voice_);
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (looping_) return true;
    // A one-shot of 2 s started at 10 is playing at 11.9 and no longer at 12, though playing_
    // stays true.
    return world().time().unscaledTime - startedAt_ < length_;
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_ >= 0) world().audio().setVolume(voice_, muted_ ? 0.0f : v);
}

void AudioSource::setMuted(bool m) {
    muted_ = m;
    if (voice_ >= 0) world().audio().setVolume(voice_, muted_ ? 0.0f : volume);
}

}  // namespace eng
