#pragma once
// The kind of a station machine; its name is part of the machine's preference keys.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

enum class MachineType : std::int32_t {
    Dough = 0,
    Rolling = 1,
    Press = 2,
    Sauce = 3,
    Topping = 4,
    Bake = 5,
    PizzaTable = 6
};

template <>
struct eng::EnumNames<MachineType> {
    static constexpr std::array<std::string_view, 7> names{
        "Dough", "Rolling", "Press", "Sauce", "Topping", "Bake", "PizzaTable"};
};
