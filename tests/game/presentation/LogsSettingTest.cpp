/*
 * Checks when the on-screen overlays are created and what the log console keeps. The first test
 * runs the scene-load hook in a fresh world, once with the manager's switch off and once with it
 * on. The second fills a small console past its limit. Both silence stderr around their own log
 * lines and turn it back on afterwards.
 */
#include "game/presentation/LogsSetting.h"

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "game/presentation/FPSLabel.h"
#include "game/presentation/LogConsole.h"
#include "game/services/MornvaleSDKManager.h"
#include "support/GameWorld.h"

namespace {

TEST(LogsSetting, OverlaysOnlyWithOnScreenLogsAndOnlyOnce) {
    for (bool logs : {false, true}) {
        // The frame rate is static and outlives the world, so each round resets it, and so does
        // the end of the test.
        Application::targetFrameRate = -1;
        testsupport::GameWorld gw;
        eng::Resources resources(SLICEWORK_ASSETS_DIR);
        gw.world().setResources(&resources);
        // Start is not reached: the overlays need only the manager's switch.
        gw.load(std::string(R"({"objects":[{"name":"Services","components":[
            {"type":"MornvaleSDKManager","OnScreenLogs":)") +
                (logs ? "true" : "false") + "}]}]}");
        LogsSetting::OnAfterSceneLoadRuntimeMethod(gw.world());
        // The repeated call must find the existing overlays and add no second pair.
        LogsSetting::OnAfterSceneLoadRuntimeMethod(gw.world());
        int labels = 0, consoles = 0;
        for (const auto& o : gw.world().objects()) {
            // Each comparison adds 0 or 1, so these count the objects carrying the component.
            labels += o->GetComponent<FPSLabel>() != nullptr;
            consoles += o->GetComponent<LogConsole>() != nullptr;
        }
        EXPECT_EQ(labels, logs ? 1 : 0);
        EXPECT_EQ(consoles, logs ? 1 : 0);
        EXPECT_EQ(Application::targetFrameRate, logs ? 60 : -1);
        if (!logs) continue;
        EXPECT_NE(gw.world().Find("FPS Label"), nullptr);
        eng::Log::setStderr(false);
        eng::Log::info("console line {}", 1);
        eng::Log::setStderr(true);
        const auto lines = gw.component<LogConsole>("IngameDebugConsole").Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "console line 1");
    }
    Application::targetFrameRate = -1;
}

TEST(LogConsole, KeepsTheNewestLinesOnly) {
    testsupport::GameWorld gw;
    gw.load(R"({"objects":[{"name":"C","components":[{"type":"LogConsole","maxLines":3}]}]})");
    eng::Log::setStderr(false);
    for (int i = 0; i < 5; ++i) eng::Log::info("l{}", i);
    eng::Log::warn("w");
    eng::Log::setStderr(true);
    // Six lines go into room for three, so l0 to l2 are dropped. Warnings get a prefix, info lines
    // do not.
    EXPECT_EQ(gw.component<LogConsole>("C").Lines(),
              (std::vector<std::string>{"l3", "l4", "[warning] w"}));
}

}  // namespace
