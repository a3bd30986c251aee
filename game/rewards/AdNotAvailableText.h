#pragma once
// The notice shown when a rewarded video was asked for and none was ready. Each activation plays
// one show: fade in while rising 50 units (0.5 s), stay 0.5 s, fade out (0.5 s), then back to
// the start and hidden. Activating it again while it shows changes nothing: it is already active.
// - A screen label (not worldSpace) follows the object as canvas pixels, so the rise shows.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

class AdNotAvailableText : public eng::Component {
  public:
    eng::Ref<eng::Label> text;
    glm::vec3 startPos{0.0f};

    void OnEnable() override;
    void Update() override;

  private:
    void FadeOut();
    void Hide();
};
