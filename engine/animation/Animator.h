#pragma once
// Placeholder until the animator lands: parameters only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Animator : public Component {
  public:
    void SetBool(std::string_view, bool) {}
    void SetFloat(std::string_view, float) {}
};

}  // namespace eng
