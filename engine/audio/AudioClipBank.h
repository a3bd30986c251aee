#pragma once
// Every clip of the game by name, filled once at start before any source plays.
// - Names are unique: adding a second clip under a name throws std::invalid_argument.
// - find() compares string_views and never allocates, so sources may look up on every Play.
// - Pointers from find() stay valid until the next add().
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioClipBank {
  public:
    // Sets the clip's id to its place in the bank.
    const AudioClip& add(AudioClip clip);
    const AudioClip* find(std::string_view name) const;
    const std::vector<AudioClip>& clips() const { return clips_; }
    std::size_t size() const { return clips_.size(); }

  private:
    std::vector<AudioClip> clips_;
};

}  // namespace eng
