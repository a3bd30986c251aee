#pragma once
// What the session hands the stand-in SDKs: where their record files go, the ad SDK key and the
// stand-in ad network's behaviour. Read from assets/config/ads.json; the key may also come from
// the environment (SLICEWORK_AD_SDK_KEY), which wins.
#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// How the stand-in ad network behaves; the `ads on|off|fail` script command switches the mode.
enum class AdsMode { On, Off, Fail };

struct AdsConfig {
    double initLatency = 0.5;     // seconds until the SDK reports ready
    double loadLatency = 1.0;     // seconds from a load request to loaded or load failed
    double fill = 1.0;            // share of loads that get an ad
    double displayFailure = 0.0;  // share of shows that fail to display
    double videoLength = 5.0;     // seconds of a shown video
    double revenue = 0.012;       // USD per impression
    std::string networkName = "StandInNetwork";
    AdsMode mode = AdsMode::On;
};

struct SdkSettings {
    std::filesystem::path dataDir;  // empty: records are kept in memory only
    std::string adSdkKey;
    AdsConfig ads;
    bool autoCloseVideos = true;  // headless: a shown video closes itself after its length
};

// Reads ads.json (missing members keep their defaults) and the key from the environment.
// Returns false with `error` set when the file exists but cannot be used; `out` keeps defaults.
bool LoadSdkSettings(const std::filesystem::path& adsJson, SdkSettings& out, std::string& error);

// The parsing half of LoadSdkSettings, on the file's text: each bad member keeps its default
// and adds a sentence to `error` naming `source` and the member (never a value).
bool ParseSdkSettings(std::string_view text, std::string_view source, SdkSettings& out,
                      std::string& error);

const char* AdsModeName(AdsMode mode);

}  // namespace sdk
