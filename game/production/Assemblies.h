/*
 * Names the four assembly lines and turns each value into text through one table.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

// The values index the names table below, so they must stay consecutive from 0 and in its order.
enum class Assemblies : std::int32_t { Assembly1 = 0, Assembly2 = 1, Assembly3 = 2, Assembly4 = 3 };

template <>
struct eng::EnumNames<Assemblies> {
    static constexpr std::array<std::string_view, 4> names{"Assembly1", "Assembly2", "Assembly3",
                                                           "Assembly4"};
};

// The enumerator's name, as preference keys spell it.
inline std::string_view AssembliesName(Assemblies a) {
    // A negative value becomes a huge index, so the single size check catches both ends and yields
    // "Assembly?".
    const auto i = static_cast<std::size_t>(a);
    return i < eng::EnumNames<Assemblies>::names.size() ? eng::EnumNames<Assemblies>::names[i]
                                                        : std::string_view("Assembly?");
}
