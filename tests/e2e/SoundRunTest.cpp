// The sound choice through the binary: first start, the on-screen control, the next start.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

// The directory lasts for a whole test, so each call of run starts the binary on the data the
// previous call left. That is how a choice is carried to the next start.
class SoundRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("slicework-sound-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    nlohmann::json run(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        const auto summary = dir / "summary.json";
        const std::string cmd = std::string(SLICEWORK_BINARY) + " --headless --seconds 8" +
                                " --data-dir " + dir.string() + " --script " +
                                (dir / "script.txt").string() + " --summary " + summary.string() +
                                " >/dev/null 2>&1";
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If no readable
        // summary is there, the parse throws and the test fails.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(summary);
        return nlohmann::json::parse(in);
    }
    // The stored values are inverted: 0 means sound on, 1 means off. The active button shows the
    // present state, so clicking UI/SoundOn turns the sound off.
    static void expectSound(const nlohmann::json& s, bool on) {
        const int key = on ? 0 : 1;
        EXPECT_EQ(s["prefs"]["bgSound"], key);
        EXPECT_EQ(s["prefs"]["SFXSound"], key);
        EXPECT_EQ(s["buttons"]["UI/SoundOn"]["active"], on);
        EXPECT_EQ(s["buttons"]["UI/SoundOff"]["active"], !on);
        EXPECT_EQ(s["counters"]["errors_logged"], 0);
    }
    std::filesystem::path dir;
};

// The four runs depend on their order: on by default, switched off, still off after a start
// without a click, then switched on again.
TEST_F(SoundRun, TheControlTurnsSoundOffAndTheChoiceIsKept) {
    expectSound(run("# nothing\n"), true);
    expectSound(run("5 click UI/SoundOn\n"), false);
    expectSound(run("# the next start\n"), false);
    expectSound(run("2 click UI/SoundOff\n"), true);
}

}  // namespace
