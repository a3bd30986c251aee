// Runs the binary headless and checks what the services leave behind: the start scene starts
// them and loads the game scene once, their records are written, and no id, key or token of
// the build shows anywhere.
#include <gtest/gtest.h>

#include "e2e/BinaryRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::countOf;
using e2e::slurp;

// Each test works in a fresh directory under the system's temp directory: the records go to
// dir/data and the summary stays beside it. No test can read what another left, and TearDown
// removes it all, copied assets included.
class ServicesRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir =
            std::filesystem::temp_directory_path() / ("slicework-svc-e2e-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs with stdout and stderr captured together; returns them.
    std::string run(const std::string& args, const std::string& env = "") {
        // The shell takes env as an assignment before the command, so the variable reaches this
        // one process and not the test itself. Both strings go in as they are and must already be
        // split and quoted as a shell expects.
        const std::string cmd = env + " " + SLICEWORK_BINARY + " --headless --data-dir " +
                                (dir / "data").string() + " --summary " +
                                (dir / "summary.json").string() + " " + args + " 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        // Without a pipe, status keeps its earlier value, -1 before the first run, so the caller's
        // check for 0 fails.
        if (!p) return out;
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        // The output is read to its end first, since a child facing a full pipe would block.
        // pclose then waits for the exit and gives a wait status, from which the exit code has to
        // be taken.
        status = WEXITSTATUS(pclose(p));
        return out;
    }
    // The installed assets with the diagnostics switch of the start scene turned on.
    std::filesystem::path assetsWithDiagnostics() {
        // The switches are changed in a copy, so the installed assets stay as they are for the
        // other tests.
        const auto assets = dir / "assets";
        std::filesystem::copy(SLICEWORK_ASSETS_DIR, assets,
                              std::filesystem::copy_options::recursive);
        std::string start = slurp(assets / "scenes" / "start.json");
        // The switches are matched as exact text, down to the space after the colon. If the scene
        // file is laid out differently, the expectation fails, rather than the test running on
        // with the diagnostics off.
        for (const char* sw : {"\"OnScreenLogs\": false", "\"MaxMediationDebugger\": false"}) {
            const auto at = start.find(sw);
            EXPECT_NE(at, std::string::npos) << sw;
            if (at != std::string::npos) {
                std::string on(sw);
                on.replace(on.find("false"), 5, "true");
                start.replace(at, std::string(sw).size(), on);
            }
        }
        std::ofstream(assets / "scenes" / "start.json") << start;
        return assets;
    }
    std::filesystem::path dir;
    int status = -1;
};

TEST_F(ServicesRun, TheStartSceneStartsTheServicesAndLoadsTheGameSceneOnce) {
    const std::string out = run("--seconds 10");
    ASSERT_EQ(status, 0) << out;
    const std::string log = slurp(dir / "data" / "log.txt");
    EXPECT_EQ(countOf(log, "Scene 1 loaded"), 1) << log;
    // Diagnostic lines carry this mark. The switches are off here, so none may appear; the next
    // test turns them on and demands more than three.
    EXPECT_EQ(countOf(log, ":* "), 0) << log;
    const std::string analytics = slurp(dir / "data" / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"event\":\"initialize\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"action\":\"loaded\""), std::string::npos) << analytics;
    EXPECT_NE(slurp(dir / "data" / "attribution.jsonl").find("production"), std::string::npos);
    const auto summary = nlohmann::json::parse(slurp(dir / "summary.json"));
    EXPECT_EQ(summary["counters"]["errors_logged"], 0);
}

TEST_F(ServicesRun, NoIdKeyOrTokenShowsAnywhere) {
    const auto assets = assetsWithDiagnostics();
    // Ads are off from 0 s, fail from 4 s and work from 8 s, so the 30 s run passes through all
    // three states.
    std::ofstream(dir / "script.txt") << "0 ads off\n4 ads fail\n8 ads on\n";
    const std::string envKey = "EnvKey-" + std::string(80, 'q');
    const std::string out = run(
        "--seconds 30 --assets " + assets.string() + " --script " + (dir / "script.txt").string(),
        "SLICEWORK_AD_SDK_KEY=" + envKey);
    ASSERT_EQ(status, 0) << out;

    std::vector<std::string> secrets{envKey};
    const auto ids = nlohmann::json::parse(slurp(assets / "resources" / "GameIdsFile.json"));
    for (const auto& record : ids["id"]) {
        // Every field except these two counts as a secret, so a field added to the ids file is
        // searched for without a change here.
        for (const auto& [field, value] : record.items()) {
            if (field != "platform" && field != "gameName") secrets.push_back(value);
        }
    }
    secrets.push_back(nlohmann::json::parse(slurp(assets / "config" / "ads.json"))["sdkKey"]);

    const std::string log = slurp(dir / "data" / "log.txt");
    ASSERT_GT(countOf(log, ":* "), 3) << log;  // the diagnostics ran, so there was much to leak
    EXPECT_EQ(countOf(log, "ads off"), 1);
    const std::string outputs[] = {out, log, slurp(dir / "data" / "analytics.jsonl"),
                                   slurp(dir / "data" / "attribution.jsonl"),
                                   slurp(dir / "summary.json")};
    for (const std::string& text : outputs) {
        // An empty text would pass the search below without proving anything.
        ASSERT_FALSE(text.empty());
        for (const std::string& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << s;
    }
    // Index 3 is the attribution record, so the order of the array matters. With the diagnostics
    // on it must say sandbox, where the plain run above expects production.
    EXPECT_NE(outputs[3].find("sandbox"), std::string::npos);
}

}  // namespace
