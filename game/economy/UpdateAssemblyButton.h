#pragma once
// An assembly-line speed upgrade button: its place in the price list and the published price.
#include <cstdint>

#include "engine/core/Component.h"

class UpdateAssemblyButton : public eng::Component {
  public:
    std::int32_t counter = 0;
    float priceToUpdate = 0.0f;
};
