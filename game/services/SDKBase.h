#pragma once
// Where the service layer's two build constants live. The ad SDK key is a setting, never built
// in: this names where it is read from (assets/config/ads.json "sdkKey", or this environment
// variable, which wins).
class SDKBase {
  public:
    static constexpr const char* MaxSdkKey = "SLICEWORK_AD_SDK_KEY";
    static constexpr const char* PrivacyPolicyUrl = "https://slicework.invalid/privacy";
};
