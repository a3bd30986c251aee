#pragma once
// Placeholder until the storage-area label lands.
#include "engine/core/Component.h"
#include "engine/ui/Label.h"

class PizzaBoxCapacityShow : public eng::Component {
  public:
    eng::Ref<eng::Label> CapacityText;
};
