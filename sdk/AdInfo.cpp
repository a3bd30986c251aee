/*
 * Formats an ad record as one line of text, with the revenue in fmt's default shortest form.
 */
#include "sdk/AdInfo.h"

#include <fmt/format.h>

namespace sdk {

std::string AdInfo::ToString() const {
    return fmt::format(
        "[AdInfo adFormat: {}, networkName: {}, networkPlacement: {}, placement: "
        "{}, revenue: {}]",
        AdFormat, NetworkName, NetworkPlacement, Placement, Revenue);
}

}  // namespace sdk
