/*
 * Checks that a data folder can be held by one lock at a time, that a refused lock says why, and
 * that a lock file which is a link or a folder is turned down. Each test works in a fresh
 * temporary folder, takes locks through Acquire and reads the message it fills in.
 */
#include "engine/prefs/DataFolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using eng::DataFolderLock;

class DataFolderLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slicework-lock-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// flock belongs to the open file, so a second lock in this process stands for a second game.
TEST_F(DataFolderLockTest, ASecondHolderIsRefusedWithTheFirstsProcessIdUntilItLetsGo) {
    std::string message;
    {
        // Both locks end with this block and nothing releases them by name, so the later Acquire
        // succeeds only if the destructor lets go of the folder.
        DataFolderLock first;
        ASSERT_TRUE(first.Acquire(dir_, message)) << message;
        EXPECT_TRUE(first.held());
        EXPECT_TRUE(message.empty());

        DataFolderLock second;
        EXPECT_FALSE(second.Acquire(dir_, message));
        EXPECT_FALSE(second.held());
        EXPECT_NE(message.find(dir_.string()), std::string::npos) << message;
        EXPECT_NE(message.find("(process " + std::to_string(getpid()) + ")"), std::string::npos)
            << message;
    }
    DataFolderLock again;
    EXPECT_TRUE(again.Acquire(dir_, message)) << message;
}

TEST_F(DataFolderLockTest, ALockFileThatIsALinkOrAFolderIsRefused) {
    const fs::path elsewhere = dir_ / "elsewhere.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link to it is made.
    std::ofstream(elsewhere) << "theirs";
    struct Case {
        const char* name;
        void (*make)(const fs::path& lock, const fs::path& target);
        const char* says;
    } cases[] = {
        {"link", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); },
         "is a link"},
        {"folder", [](const fs::path& l, const fs::path&) { fs::create_directories(l); },
         "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        c.make(folder / DataFolderLock::kFileName, elsewhere);
        DataFolderLock lock;
        std::string message;
        EXPECT_FALSE(lock.Acquire(folder, message));
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    std::ifstream in(elsewhere);
    std::string text;
    in >> text;
    // Opening the lock through the link could have emptied or overwritten this file; the old text
    // shows that it did not.
    EXPECT_EQ(text, "theirs");
}

}  // namespace
