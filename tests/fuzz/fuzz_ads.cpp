// The ads settings: every member either taken within its range or refused with its default.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdk/SdkSettings.h"

// Holds the parsed settings to their ranges whether the text was taken or refused: the parser's
// result is ignored, so defaults left by a refusal are checked as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sdk::SdkSettings s;
    std::string error;
    sdk::ParseSdkSettings(text, "ads.json", s, error);
    const sdk::AdsConfig& a = s.ads;
    for (double v : {a.initLatency, a.loadLatency, a.videoLength, a.revenue}) {
        if (!std::isfinite(v) || v < 0) std::abort();
    }
    // Asking for "not in range" also catches NaN, which fails both comparisons.
    if (!(a.fill >= 0 && a.fill <= 1) || !(a.displayFailure >= 0 && a.displayFailure <= 1)) {
        std::abort();
    }
    if (s.adSdkKey.size() > 256 || a.networkName.size() > 256) std::abort();
    return 0;
}
