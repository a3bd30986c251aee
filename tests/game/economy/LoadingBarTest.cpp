// The start scene's way into the game scene: the bar's fill time, one load however many ask.
#include "game/economy/LoadingBar.h"

#include "engine/core/SceneFile.h"
#include "engine/ui/Image.h"
#include "support/GameWorld.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const char* kStart = R"({"objects":[
  {"name":"Bar","components":[{"type":"Image","fillAmount":0},{"type":"LoadingBar"}]},
  {"name":"Services","components":[{"type":"Probe"}]}
]})";

// Loads the bar's scene as 0 and an empty scene as 1, and counts what was loaded.
struct Loading {
    explicit Loading(int otherLoadFrame, std::uint32_t seed = 7) {
        testsupport::registerProbe();
        gw.world().seed(seed);
        gw.world().setSceneLoader([this](eng::World& w, int index) {
            loaded.push_back(index);
            eng::LoadSceneJson(
                w, nlohmann::json::parse(index == 0 ? kStart : R"({"objects":[{"name":"Game"}]})"),
                "fixture");
        });
        gw.world().LoadSceneNow(0);
        // Stands in for the service manager, which loads the game scene when its SDK is ready.
        auto& services = gw.component<testsupport::Probe>("Services");
        services.onUpdate = [this, otherLoadFrame](testsupport::Probe& p) {
            const LoadingBar& bar = gw.component<LoadingBar>("Bar");
            const bool now =
                otherLoadFrame < 0 ? bar._loadingComplete : p.updated == otherLoadFrame;
            if (now) p.world().LoadScene(1);
        };
    }
    // Frames until the game scene is in, at most `limit`; returns how many.
    int run(int limit) {
        int frames = 0;
        while (gw.world().activeScene() != 1 && frames < limit) {
            gw.steps(1);
            ++frames;
            if (gw.world().activeScene() == 0) {
                const auto& bar = gw.component<LoadingBar>("Bar");
                fills.push_back(gw.component<eng::Image>("Bar").fillAmount);
                EXPECT_EQ(fills.back(), bar.timer);
            }
        }
        return frames;
    }
    testsupport::GameWorld gw;
    std::vector<int> loaded;
    std::vector<float> fills;
};

TEST(LoadingBar, FillsInALittleUnderASecondThenLoadsTheGameScene) {
    double total = 0.0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Loading l(1 << 30, seed);
        const int frames = l.run(1000);
        const double seconds = frames * 0.02;
        // The pace is drawn from 0.25 to 2 a second: between half a second and four.
        EXPECT_GE(seconds, 0.5);
        EXPECT_LE(seconds, 4.02);
        EXPECT_EQ(l.loaded, (std::vector<int>{0, 1}));
        EXPECT_TRUE(std::is_sorted(l.fills.begin(), l.fills.end()));
        total += seconds;
    }
    // 1 / 1.125 s on average, plus the frame in which the load starts.
    EXPECT_NEAR(total / 20, 0.91, 0.15);
}

TEST(LoadingBar, OneLoadOfTheGameSceneWhoeverAsks) {
    // -1: the other asks in the very frame the bar does; 5: long before the bar is full.
    for (const int other : {-1, 5}) {
        Loading l(other);
        l.run(1000);
        l.gw.steps(60);
        EXPECT_EQ(l.loaded, (std::vector<int>{0, 1})) << other;
    }
    Loading early(5);
    EXPECT_EQ(early.run(1000), 5) << "the other's load does not wait for the bar";
}

TEST(LoadingBar, OnceFullItAsksNoMore) {
    testsupport::GameWorld gw;
    std::vector<int> loaded;
    gw.world().setSceneLoader([&](eng::World&, int index) { loaded.push_back(index); });
    gw.load(
        R"({"objects":[{"name":"Bar","components":[{"type":"Image"},{"type":"LoadingBar"}]}]})");
    auto& bar = gw.component<LoadingBar>("Bar");
    // Kept through the load, so a second request would show.
    gw.world().DontDestroyOnLoad(gw.object("Bar"));
    bar.timer = 1.0f;
    gw.steps(1);
    EXPECT_TRUE(bar._loadingComplete);
    gw.steps(10);
    EXPECT_EQ(loaded, (std::vector<int>{1}));
    EXPECT_GT(bar.timer, 1.0f);
}

}  // namespace
