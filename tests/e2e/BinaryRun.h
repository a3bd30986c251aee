#pragma once
// Runs the slicework binary in a fresh data folder and reads what it prints and summarises.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace e2e {

struct RunResult {
    int status = -1;
    std::string out;
};

inline RunResult run(const std::string& args) {
    const std::string cmd = std::string(SLICEWORK_BINARY) + " " + args + " 2>&1";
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
    std::string script(const std::string& text) {
        const auto file = dir / "script.txt";
        std::ofstream(file) << text;
        return file.string();
    }
    std::filesystem::path dir;
};

}  // namespace e2e
