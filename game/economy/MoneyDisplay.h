#pragma once
// The floating "$" pop-up of a station or a box: one at a time per component.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class MoneyDisplay : public eng::Component {
  public:
    void MoveTowardsPosition(glm::vec3 staringPosition, glm::vec3 endingPosition, float money,
                             float waitToComplete);
};
