/*
 * Gives each test its own disposable surroundings. The constructor prepares the folder, world and
 * log observer; the test then adjusts settings, saves ids built by IdRecord and Ids through
 * writeIds, and calls start(). That order matters, because start() creates the SDKs from the
 * settings before it loads the manager's scene. From there time advances only through steps(), and
 * results are read from the collected lines and SDK records.
 */
#pragma once
// A world with the stand-in SDKs in scope, a resources folder of its own (for "GameIdsFile"),
// a scene loader that records what it is asked to load, and the log lines of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/resources/Resources.h"
#include "game/services/AttributionManager.h"
#include "game/services/MV_AnalyticsManager.h"
#include "game/services/MornvaleSDKManager.h"
#include "game/services/RewardedAdManager.h"
#include "sdk/Sdks.h"
#include "support/GameWorld.h"

namespace fixtures {

// One game-id record; every value is unique so tests can look for it anywhere.
inline nlohmann::json IdRecord(const std::string& platform, const std::string& tag,
                               bool withToken = true) {
    nlohmann::json r = {{"platform", platform}};
    for (const char* f : {"gameName", "bundleId", "admobAppId", "appOpenAdId", "bannerAdId",
                          "mrecAdId", "interstitialAdId", "rewardedVideoAdId", "appId_Facebook",
                          "gameKey_GameAnaytics", "secretKey_GameAnaytics", "adjust_app_token"}) {
        // For tag "a" this gives "secret-a-bannerAdId" and so on. The shared prefix lets one
        // search find a leak of any of them; the platform is not included, so records that must
        // differ need different tags.
        r[f] = std::string("secret-") + tag + "-" + f;
    }
    // Overrides the loop's value, so a game name that appears in a log does not match a search for
    // "secret-".
    r["gameName"] = "Slicework";
    if (!withToken) r["adjust_app_token"] = "";
    return r;
}

inline std::string Ids(std::initializer_list<nlohmann::json> records) {
    return nlohmann::json{{"id", nlohmann::json(records)}}.dump();
}

inline std::string ManagerScene(bool onScreenLogs, bool debugger = false,
                                const std::string& name = "Services") {
    // In these brace lists, pairs that start with a string form an object and anything else an
    // array; the extra braces make "objects" and "components" one-element arrays.
    return nlohmann::json{{"objects",
                           {{{"name", name},
                             {"components",
                              {{{"type", "MornvaleSDKManager"},
                                {"OnScreenLogs", onScreenLogs},
                                {"MaxMediationDebugger", debugger}}}}}}}}
        .dump();
}

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() {
        std::random_device rd;
        assets_ =
            std::filesystem::temp_directory_path() / ("slicework-svc-" + std::to_string(rd()));
        std::filesystem::create_directories(assets_ / "resources");
        resources_ = std::make_unique<eng::Resources>(assets_);
        gw.world().setResources(resources_.get());
        gw.world().setSceneLoader([this](eng::World&, int index) { loads.push_back(index); });
        observer_ = eng::Log::addObserver(
            [this](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
        eng::Log::setStderr(false);
    }
    ~ServicesTest() override {
        // Removed before the members go, since the observer captures this and appends to lines.
        eng::Log::removeObserver(observer_);
        eng::Log::setStderr(true);
        // The error_code overload keeps a failed cleanup from throwing out of the destructor,
        // which would end the test run.
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // The stand-in SDKs, made on first use so a test can change the settings first.
    sdk::Sdks& sdks() {
        if (!sdks_) {
            sdks_ = std::make_unique<sdk::Sdks>(settings);
            scope_ = std::make_unique<sdk::Sdks::Scope>(*sdks_);
        }
        return *sdks_;
    }
    void writeIds(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // start() runs; a second call replaces the text.
        std::ofstream(assets_ / "resources" / "GameIdsFile.json") << text;
    }
    // Loads a scene with the service manager and runs until the ad SDK has reported ready.
    MornvaleSDKManager& start(bool onScreenLogs = false, bool debugger = false) {
        // Called for its effect: the SDKs must be in scope before the manager's scene loads.
        sdks();
        gw.load(ManagerScene(onScreenLogs, debugger));
        steps(seconds(settings.ads.initLatency) + 2);
        return *MornvaleSDKManager::_instance;
    }
    void steps(int n) { gw.steps(n); }
    // Adding 0.5 rounds to the nearest 0.02 s step, so a quotient just below a whole number does
    // not lose one: 0.3 s is 15 steps.
    static int seconds(double s) { return static_cast<int>(s / 0.02 + 0.5); }
    int count(std::string_view part) const {
        int n = 0;
        // Adds 0 or 1 per line, so a line containing the text twice counts once.
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<nlohmann::json> analytics(const std::string& event) {
        std::vector<nlohmann::json> out;
        for (const auto& r : sdks().analyticsFile.recent()) {
            if (r.value("event", "") == event) out.push_back(r);
        }
        return out;
    }

    sdk::SdkSettings settings = [] {
        sdk::SdkSettings s;
        s.adSdkKey = "secret-sdk-key-0123456789";
        s.ads.initLatency = 0.1;
        s.ads.loadLatency = 0.2;
        s.ads.videoLength = 1.0;
        return s;
    }();
    testsupport::GameWorld gw;
    std::vector<int> loads;
    std::vector<std::string> lines;

  private:
    std::filesystem::path assets_;
    std::unique_ptr<eng::Resources> resources_;
    std::unique_ptr<sdk::Sdks> sdks_;
    // Declared after sdks_ so that it is destroyed first, while the SDKs it refers to still exist.
    std::unique_ptr<sdk::Sdks::Scope> scope_;
    int observer_ = 0;
};

}  // namespace fixtures
