/*
 * Drives a sink that appends JSON records to a size-bound file and reads the files back to judge
 * it. Every test has its own temporary folder, and the sinks share the fixture's set of secrets,
 * which must outlive them if it is held by reference. The cases cover blanking, moving a full file
 * to ".1", and what happens to a file that an earlier run left behind.
 */
#include "sdk/JsonlSink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // parse throws on a line that is not exactly one JSON value, so a torn or blank line fails the
    // test. A missing file gives an empty list.
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
}

class JsonlSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("slicework-sink-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    sdk::Secrets secrets;
};

TEST_F(JsonlSinkTest, OneObjectALineWithSecretsBlankedDeepInside) {
    secrets.add("tok-123456");
    sdk::JsonlSink sink(dir / "a.jsonl", secrets);
    sink.Append({{"event", "x"}, {"params", {{{"value", "unit tok-123456 here"}}}}});
    sink.Append({{"event", "y"}, {"n", 2}});
    const auto lines = readLines(dir / "a.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["params"][0]["value"], "unit <redacted> here");
    EXPECT_EQ(lines[1]["n"], 2);
}

TEST_F(JsonlSinkTest, PastItsBoundTheFileMovesToDotOneAndBeginsAnew) {
    sdk::JsonlSink sink(dir / "b.jsonl", secrets, 2000);
    // Bare records take 8 to 10 bytes with their newline, about 4890 in all, so the 2000-byte
    // bound is passed more than once and the oldest records are lost.
    for (int i = 0; i < 500; ++i) sink.Append({{"i", i}});
    EXPECT_LE(std::filesystem::file_size(dir / "b.jsonl"), 2000u);
    EXPECT_LE(std::filesystem::file_size(dir / "b.jsonl.1"), 2000u);
    // The two files read in order give the newest records without a gap.
    auto lines = readLines(dir / "b.jsonl.1");
    const auto current = readLines(dir / "b.jsonl");
    ASSERT_FALSE(current.empty());
    lines.insert(lines.end(), current.begin(), current.end());
    EXPECT_EQ(lines.back()["i"], 499);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k]["i"].get<int>(), lines[k - 1]["i"].get<int>() + 1);
    }
    EXPECT_EQ(sink.recent().size(), sdk::JsonlSink::kRecent);
}

TEST_F(JsonlSinkTest, AFileLeftOverItsBoundIsMovedAsideAtTheFirstWrite) {
    const auto file = dir / "c.jsonl";
    {
        // The inner block closes both streams, so everything is on disk before the size is taken.
        // The 400 records come to 4690 bytes, well past the bound.
        std::ofstream old(file);
        for (int i = 0; i < 400; ++i) old << nlohmann::json{{"old", i}}.dump() << '\n';
        std::ofstream stale(dir / "c.jsonl.1");
        stale << "{\"stale\":true}\n";
    }
    const auto oldSize = std::filesystem::file_size(file);
    ASSERT_GT(oldSize, 2000u);
    sdk::JsonlSink sink(file, secrets, 2000);
    sink.Append({{"new", 1}});
    const auto now = readLines(file);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["new"], 1);
    // The earlier run's records replace the older file whole; nothing was rewritten.
    EXPECT_EQ(std::filesystem::file_size(dir / "c.jsonl.1"), oldSize);
    EXPECT_EQ(readLines(dir / "c.jsonl.1").back()["old"], 399);
}

TEST_F(JsonlSinkTest, AFileUnderItsBoundIsAppendedTo) {
    const auto file = dir / "d.jsonl";
    // The temporary stream closes at the end of the statement, before the sink opens the file.
    std::ofstream(file) << "{\"old\":0}\n";
    sdk::JsonlSink(file, secrets, 2000).Append({{"new", 1}});
    EXPECT_EQ(readLines(file).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "d.jsonl.1"));
}

}  // namespace
