#pragma once
// The notice shown when a pizza reaches a full hub. Each activation plays one show: fade in while
// rising 50 units (0.5 s), stay 0.5 s, fade out (0.5 s), then back to the start and hidden.
// Activating it again while it shows changes nothing: it is already active.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

class CapacityFull : public eng::Component {
  public:
    eng::Ref<eng::Label> text;
    glm::vec3 startPos{0.0f};

    void OnEnable() override;

  private:
    void FadeOut();
    void Hide();
};
