/*
 * Ties each panel kind to its text name through a table indexed by the enum's value.
 */
#pragma once
// The kind of a delivery-upgrade panel. Its name, as written, is the panel's preference key.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

enum class UpgradeDeliveryType : std::int32_t {
    DeliveryBoySpeed = 0,
    DeliveryBoyStack = 1,
    FurnelloStack = 2,
    furnelloCapacity = 3,
};

// Entries must stay in the order of the enumerators' values. Changing a spelling changes the key,
// so levels stored under the old one would no longer be found.
template <>
struct eng::EnumNames<UpgradeDeliveryType> {
    static constexpr std::array<std::string_view, 4> names{"DeliveryBoySpeed", "DeliveryBoyStack",
                                                           "FurnelloStack", "furnelloCapacity"};
};

inline std::string_view UpgradeDeliveryTypeName(UpgradeDeliveryType t) {
    const auto i = static_cast<std::size_t>(t);
    const auto& names = eng::EnumNames<UpgradeDeliveryType>::names;
    // A negative value becomes a huge index in the cast and gets the fallback too.
    return i < names.size() ? names[i] : std::string_view("UpgradeDeliveryType?");
}
