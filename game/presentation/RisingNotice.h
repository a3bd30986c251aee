#pragma once
// A notice label's show: each activation fades it in while it rises 50 units (0.5 s), keeps it
// 0.5 s, fades it out (0.5 s), then puts it back at its start and hides it. Activating it again
// while it shows changes nothing: it is already active. The hub's full notice and the
// no-video notice are both this.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

class RisingNotice : public eng::Component {
  public:
    eng::Ref<eng::Label> text;
    glm::vec3 startPos{0.0f};

    void OnEnable() override;

  private:
    void FadeOut();
    void Hide();
};
