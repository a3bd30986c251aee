/*
 * Checks how ad settings are put together from defaults, a JSON file and an environment variable.
 * The first test goes through real files in a temporary folder, the second hands JSON text
 * straight to the parser. In both, a setting that is missing or unusable falls back to its
 * default, and the error text says where the trouble is.
 */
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
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load below.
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
    // The file still says file-key, so this passes only if the environment outranks it.
    EXPECT_TRUE(sdk::LoadSdkSettings(dir / "ads.json", s, error));
    EXPECT_EQ(s.adSdkKey, "env-key");
    ::unsetenv("SLICEWORK_AD_SDK_KEY");

    // A fresh object, since s already holds fill 0.25 and could not show that a failed load leaves
    // the default 1.0.
    sdk::SdkSettings bad;
    EXPECT_FALSE(sdk::LoadSdkSettings(dir / "bad.json", bad, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos);
    EXPECT_DOUBLE_EQ(bad.ads.fill, 1.0);
    EXPECT_TRUE(sdk::LoadSdkSettings(dir / "none.json", bad, error));  // no file: defaults
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(SdkSettings, EachBadMemberKeepsItsDefaultAndIsNamedWithoutItsValue) {
    struct Case {
        const char* text;
        const char* member;  // named in the error; empty when the text is fine
    };
    // One good text, then one bad member per text: out of range, of the wrong type, or null.
    const Case cases[] = {
        {R"({"fill": 0.5, "videoLength": 30})", ""},
        {R"({"fill": 1.5})", "fill"},
        {R"({"fill": -0.1})", "fill"},
        {R"({"displayFailure": "often"})", "displayFailure"},
        {R"({"initLatency": 1e300})", "initLatency"},
        {R"({"loadLatency": null})", "loadLatency"},
        {R"({"videoLength": -5})", "videoLength"},
        {R"({"revenue": 1e9})", "revenue"},
        {R"({"networkName": 7})", "networkName"},
        {R"({"sdkKey": ["k-secret"]})", "sdkKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sdk::SdkSettings s;
        std::string error;
        const bool ok = sdk::ParseSdkSettings(c.text, "ads.json", s, error);
        EXPECT_EQ(ok, *c.member == '\0') << error;
        // The good text really changes fill and videoLength, so the comparisons with the defaults
        // are for bad texts only.
        if (ok) continue;
        EXPECT_NE(error.find(std::string("\"") + c.member + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("default"), std::string::npos) << error;
        // Bites on the last case, whose rejected value contains the word: a key must not leak into
        // an error message.
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        const sdk::AdsConfig defaults;
        EXPECT_DOUBLE_EQ(s.ads.fill, defaults.fill);
        EXPECT_DOUBLE_EQ(s.ads.displayFailure, defaults.displayFailure);
        EXPECT_DOUBLE_EQ(s.ads.initLatency, defaults.initLatency);
        EXPECT_DOUBLE_EQ(s.ads.videoLength, defaults.videoLength);
    }
}

}  // namespace
