#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace {

TEST(SdkSettings, FileValuesMissingMembersAndTheEnvironmentKey) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-ads-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ads.json") << R"({"sdkKey": "file-key", "fill": 0.25})";
    std::ofstream(dir / "bad.json") << R"({"fill": )";
    ::unsetenv("SLICEWORK_AD_SDK_KEY");

    sdk::SdkSettings s;
    std::string error;
    EXPECT_TRUE(sdk::LoadSdkSettings(dir / "ads.json", s, error));
    EXPECT_EQ(s.adSdkKey, "file-key");
    EXPECT_DOUBLE_EQ(s.ads.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.ads.videoLength, sdk::AdsConfig{}.videoLength);

    ::setenv("SLICEWORK_AD_SDK_KEY", "env-key", 1);
    EXPECT_TRUE(sdk::LoadSdkSettings(dir / "ads.json", s, error));
    EXPECT_EQ(s.adSdkKey, "env-key");
    ::unsetenv("SLICEWORK_AD_SDK_KEY");

    sdk::SdkSettings bad;
    EXPECT_FALSE(sdk::LoadSdkSettings(dir / "bad.json", bad, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos);
    EXPECT_DOUBLE_EQ(bad.ads.fill, 1.0);
    EXPECT_TRUE(sdk::LoadSdkSettings(dir / "none.json", bad, error));  // no file: defaults
    std::filesystem::remove_all(dir);
}

}  // namespace
