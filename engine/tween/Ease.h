#pragma once
// Easing curves by name; the curves themselves are tweeny's.
#include <cstdint>

namespace eng {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,  // the default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InBounce,
    OutBounce,
    OutElastic,
};

// Maps progress t in [0, 1] through the curve.
float Evaluate(Ease ease, float t);

}  // namespace eng
