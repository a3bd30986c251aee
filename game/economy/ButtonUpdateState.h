#pragma once
// The look of an upgrade button: which of its three sprites shows.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/graphics/Sprite.h"

enum class ButtonUpdateState : std::int32_t { NotUpgrade = 0, Upgrade = 1, Max = 2 };

template <>
struct eng::EnumNames<ButtonUpdateState> {
    static constexpr std::array<std::string_view, 3> names{"NotUpgrade", "Upgrade", "Max"};
};

// One look; a button lists them in state order, and `state` only labels the entry.
struct ButtonUpdateCondition {
    eng::Sprite sprite;
    ButtonUpdateState state = ButtonUpdateState::NotUpgrade;
};

template <>
struct eng::RecordFields<ButtonUpdateCondition> {
    static constexpr std::tuple fields{eng::RecordField{"sprite", &ButtonUpdateCondition::sprite},
                                       eng::RecordField{"state", &ButtonUpdateCondition::state}};
};
