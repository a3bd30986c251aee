#pragma once
// Runs the slicework binary in a fresh data folder and reads what it prints and summarises.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace e2e {

// A whole file as text ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// How often `part` occurs in `text`, overlaps included.
inline int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The default scene's StartingCoin: what a fresh start tops the balance up to.
inline constexpr double kStartingCoins = 130.0;

// The seven machines of a line by the kind names their keys use.
inline const std::vector<std::string>& MachineKinds() {
    static const std::vector<std::string> kinds{"Dough",   "Rolling", "Press",     "Sauce",
                                                "Topping", "Bake",    "PizzaTable"};
    return kinds;
}

struct RunResult {
    int status = -1;
    std::string out;
};

// The binary with these arguments; with a timeout (seconds) it runs under `timeout`, so a hang
// shows as status 124.
inline RunResult run(const std::string& args, int timeoutSeconds = 0) {
    const std::string limit =
        timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
    const std::string cmd = limit + std::string(SLICEWORK_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class BinaryRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("slicework-e2e-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string data() const { return "--data-dir " + dir.string(); }
    // A headless run with these arguments; its summary.
    nlohmann::json summary(const std::string& args) {
        const auto file = dir / "summary.json";
        RunResult r = run("--headless " + data() + " --summary " + file.string() + " " + args);
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
    // Writes keys into the data folder's store, as an earlier session would have left them.
    void store(const std::vector<std::pair<std::string, int>>& keys) {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        for (const auto& [key, value] : keys) prefs.SetInt(key, value);
        prefs.Flush();
    }
    void storeBalance(double coins) {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        prefs.SetFloat("CoinManager", coins);
        prefs.Flush();
    }
    // Every machine of line `n` unlocked once, at the scene's speed.
    void unlockLine(int n) {
        std::vector<std::pair<std::string, int>> keys;
        const std::string line = "Assembly" + std::to_string(n);
        for (const auto& kind : MachineKinds()) {
            keys.emplace_back(line + kind, 3);
            keys.emplace_back(line + kind + "Unlocked", 1);
        }
        if (n > 1) keys.emplace_back(line + "Unlocked", 1);
        store(keys);
    }
    std::string script(const std::string& text) {
        const auto file = dir / "script.txt";
        std::ofstream(file) << text;
        return file.string();
    }
    std::filesystem::path dir;
};

}  // namespace e2e
