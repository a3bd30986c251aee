/*
 * Keeps every clip in one vector, where a clip's id is its index, and finds clips by scanning for
 * the name; add() refuses empty and repeated names before storing anything.
 */
#include "engine/audio/AudioClipBank.h"

#include <stdexcept>

namespace eng {

const AudioClip& AudioClipBank::add(AudioClip clip) {
    if (clip.name.empty()) throw std::invalid_argument("an audio clip needs a name");
    if (find(clip.name)) {
        throw std::invalid_argument("there is already an audio clip named '" + clip.name + "'");
    }
    clip.id = clips_.size();
    clips_.push_back(std::move(clip));
    return clips_.back();
}

const AudioClip* AudioClipBank::find(std::string_view name) const {
    for (const AudioClip& c : clips_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace eng
