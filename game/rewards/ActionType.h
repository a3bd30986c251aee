#pragma once
// The kind of an action button or flying booster.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

enum class ActionType : std::int32_t {
    Reward2x = 0,
    IncreaseSpeed = 1,
    RewardCash = 2,
};

template <>
struct eng::EnumNames<ActionType> {
    static constexpr std::array<std::string_view, 3> names{"Reward2x", "IncreaseSpeed",
                                                           "RewardCash"};
};
