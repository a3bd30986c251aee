#pragma once
// A sound player on a scene object; `clip` names a clip of the world's AudioClipBank.
// - Play() starts the clip from its start, cutting whatever the source played.
// - A source is playing from Play() until the clip's length has passed on the world's unscaled
//   clock, or, when `loop` was set at Play(), until Stop(). Every backend sees the same rule,
//   so "already playing" decisions come out the same headless and with sound.
// - `clip` and `loop` take effect at the next Play(); setVolume() and setMuted() at once. A
//   muted source plays as usual (isPlaying() is unchanged) at volume 0: a player's setting.
// - Play() on a disabled source or an inactive object plays nothing; so does a clip name the
//   bank lacks (logged once per source). Deactivating a source stops it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
  public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;

    AudioSource() = default;
    // A copy has no voice of its own yet and is not playing.
    AudioSource(const AudioSource& other);
    // Refilling recycled storage: the settings change, the voice stays this source's own.
    AudioSource& operator=(const AudioSource& other);

    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Assigning a name no longer than the previous one does not allocate.
    void setClip(std::string_view name) { clip = name; }
    void setVolume(float v);
    void setMuted(bool m);
    bool muted() const { return muted_; }

  private:
    int voice_ = -1;
    bool playing_ = false;
    bool looping_ = false;
    bool warned_ = false;
    bool muted_ = false;
    double startedAt_ = 0.0;
    double length_ = 0.0;
};

}  // namespace eng
