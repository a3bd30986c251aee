#pragma once
// Holds the capacity label of one storage-area display; the hub writes it every frame.
#include "engine/core/Component.h"
#include "engine/ui/Label.h"

class PizzaBoxCapacityShow : public eng::Component {
  public:
    eng::Ref<eng::Label> CapacityText;
};
