/*
 * Hands out slot numbers of its own and translates each to a device voice once a device is
 * attached. Until then calls only update the slot's loop and volume, which attach() passes on to
 * the device; afterwards they do both.
 */
#include "engine/audio/DeferredAudioBackend.h"

namespace eng {

void DeferredAudioBackend::attach(std::unique_ptr<AudioBackend> device) {
    if (!device || device_) return;
    device_ = std::move(device);
    for (Voice& v : voices_) {
        // Slots waiting in free_ get a device voice too, so addVoice() can reuse them without
        // asking the device.
        v.device = device_->addVoice();
        if (v.loop) device_->play(v.device, *v.loop, true, v.volume);
    }
}

int DeferredAudioBackend::addVoice() {
    if (!free_.empty()) {
        const int v = free_.back();
        free_.pop_back();
        return v;
    }
    voices_.push_back({});
    if (device_) voices_.back().device = device_->addVoice();
    return static_cast<int>(voices_.size()) - 1;
}

void DeferredAudioBackend::removeVoice(int voice) {
    if (!valid(voice)) return;
    stop(voice);
    // The device's voice stays with this slot for whoever takes it next.
    free_.push_back(voice);
}

void DeferredAudioBackend::play(int voice, const AudioClip& clip, bool loop, float volume) {
    if (!valid(voice)) return;
    Voice& v = voices_[voice];
    // A one-shot clears the loop it cuts, so attach() does not bring that loop back.
    v.loop = loop ? &clip : nullptr;
    v.volume = volume;
    if (device_) device_->play(v.device, clip, loop, volume);
}

void DeferredAudioBackend::stop(int voice) {
    if (!valid(voice)) return;
    Voice& v = voices_[voice];
    v.loop = nullptr;
    if (device_) device_->stop(v.device);
}

void DeferredAudioBackend::setVolume(int voice, float volume) {
    if (!valid(voice)) return;
    Voice& v = voices_[voice];
    v.volume = volume;
    if (device_) device_->setVolume(v.device, volume);
}

}  // namespace eng
