#include "sdk/SdkSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

bool LoadSdkSettings(const std::filesystem::path& adsJson, SdkSettings& out, std::string& error) {
    bool ok = true;
    std::ifstream in(adsJson);
    if (in) {
        try {
            const nlohmann::json j = nlohmann::json::parse(in);
            AdsConfig& a = out.ads;
            a.initLatency = j.value("initLatency", a.initLatency);
            a.loadLatency = j.value("loadLatency", a.loadLatency);
            a.fill = j.value("fill", a.fill);
            a.displayFailure = j.value("displayFailure", a.displayFailure);
            a.videoLength = j.value("videoLength", a.videoLength);
            a.revenue = j.value("revenue", a.revenue);
            a.networkName = j.value("networkName", a.networkName);
            out.adSdkKey = j.value("sdkKey", out.adSdkKey);
        } catch (const nlohmann::json::exception& e) {
            // Not e.what(): a parse error quotes the text, and the text holds the key.
            error = adsJson.filename().string() + " is not usable (JSON error " +
                    std::to_string(e.id) + ")";
            ok = false;
        }
    }
    if (const char* key = std::getenv("SLICEWORK_AD_SDK_KEY"); key && *key) out.adSdkKey = key;
    return ok;
}

const char* AdsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::On:
            return "on";
        case AdsMode::Off:
            return "off";
        case AdsMode::Fail:
            return "fail";
    }
    return "?";
}

}  // namespace sdk
