#pragma once
// The floating "$" pop-up of a station or a box: one at a time per component; a request while
// one plays is dropped. `moneySprite` is an inactive object carrying a world-space Label.
// AddToShown puts more money into the pop-up in flight, so amounts that land together read as
// one label.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MoneyDisplay : public eng::Component {
  public:
    eng::Ref<eng::GameObject> moneySprite;
    bool notPlaying = false;

    void Start() override { notPlaying = true; }

    // Shows "$" + money at staringPosition and glides it to endingPosition in waitToComplete s.
    void MoveTowardsPosition(glm::vec3 staringPosition, glm::vec3 endingPosition, float money,
                             float waitToComplete);
    // While a pop-up flies: adds money to the amount it shows; false (nothing changed) when
    // none does.
    bool AddToShown(float money);

  private:
    void Finished();
    float shown_ = 0.0f;
};
