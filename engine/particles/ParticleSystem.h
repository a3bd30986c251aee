#pragma once
// A CPU particle effect. (Placeholder interface until the particle simulation lands.)
#include "engine/core/Component.h"

namespace eng {

class ParticleSystem : public Component {
  public:
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace eng
