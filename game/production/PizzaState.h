/*
 * Defines the stages a pizza can be in and the shapes it can have, and gives both enums text names
 * for the component registry.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

enum class PizzaState : std::int32_t {
    Raw = 0,
    Dough = 1,
    Rolled = 2,
    Pressed = 3,
    Sauced = 4,
    Topping = 5,
    Baked = 6,
    PizzaTable = 7,
    Packed = 8,
    Delivered = 9,
};

enum class PizzaType : std::int32_t { Round = 0, Square = 1, Heart = 2, Star = 3 };

template <>
struct eng::EnumNames<PizzaState> {
    /* Names stand in value order, so names[6] is "Baked"; a new stage needs its name at the
       matching place. */
    static constexpr std::array<std::string_view, 10> names{
        "Raw",     "Dough", "Rolled",     "Pressed", "Sauced",
        "Topping", "Baked", "PizzaTable", "Packed",  "Delivered"};
};

template <>
struct eng::EnumNames<PizzaType> {
    static constexpr std::array<std::string_view, 4> names{"Round", "Square", "Heart", "Star"};
};
