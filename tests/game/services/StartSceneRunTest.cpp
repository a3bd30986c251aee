// The shipped start scene, ids and ad settings: the services start, the game scene comes once,
// and a rewarded video request goes the no-video way with ads off and ends in success with on.
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "game/services/ServicesFixture.h"
#include "support/Probe.h"

namespace {

TEST(StartSceneRun, ServicesStartAndRewardedVideoFollowsTheAdsMode) {
    testsupport::registerProbe();
    eng::Log::setStderr(false);
    testsupport::GameWorld gw;
    eng::Resources resources(SLICEWORK_ASSETS_DIR);
    gw.world().setResources(&resources);
    std::vector<int> loaded;
    gw.world().setSceneLoader([&](eng::World& w, int index) {
        loaded.push_back(index);
        if (index == 0) {
            eng::LoadSceneFile(w, resources.assetsDir() / "scenes" / "start.json");
        } else {
            eng::LoadSceneJson(
                w,
                nlohmann::json::parse(
                    R"({"objects":[{"name":"Game","components":[{"type":"Probe"}]}]})"),
                "game");
        }
    });
    sdk::SdkSettings settings;
    std::string problem;
    ASSERT_TRUE(
        sdk::LoadSdkSettings(resources.assetsDir() / "config" / "ads.json", settings, problem));
    sdk::Sdks suite(settings);
    sdk::Sdks::Scope scope(suite);
    gw.world().LoadSceneNow(0);
    gw.steps(static_cast<int>((settings.ads.initLatency + settings.ads.loadLatency) / 0.02) + 5);
    eng::Log::setStderr(true);

    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    MornvaleSDKManager* m = MornvaleSDKManager::Agent();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(suite.ads.IsInitialized());
    ASSERT_TRUE(m->IsRewardedAvailable());

    auto* probe = gw.object("Game").GetComponent<testsupport::Probe>();
    auto success = eng::Callback::make(probe, [](testsupport::Probe& p) { p.number += 1; });
    auto noVideo = eng::Callback::make(probe, [](testsupport::Probe& p) { p.tag += "n"; });

    suite.ads.SetMode(sdk::AdsMode::Off);
    m->ShowRewardedVideo(MornvaleSDK::Data::DoubleCoin, success, noVideo);
    EXPECT_EQ(probe->tag, "n");

    // The load asked for while the network was off fails, and its retry brings a video.
    suite.ads.SetMode(sdk::AdsMode::On);
    for (int i = 0;
         i < 500 && !suite.ads.IsRewardedAdReady(MornvaleSDKManager::myGameIds.rewardedVideoAdId);
         ++i) {
        gw.steps(1);
    }
    m->ShowRewardedVideo(MornvaleSDK::Data::DoubleCoin, success, noVideo);
    EXPECT_EQ(probe->number, 0.0f);
    gw.steps(static_cast<int>(settings.ads.videoLength / 0.02) + 2);
    EXPECT_EQ(probe->number, 1.0f);
    EXPECT_EQ(probe->tag, "n");
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
}

}  // namespace
