// The software rasteriser's thread count follows the cores the process may use.
#include "engine/render/RasteriserThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(RasteriserThreads, FitsTheUsableCores) {
    struct Case {
        int usable, online;
        std::optional<int> want;
    };
    const Case cases[] = {
        {1, 15, 0},              // pinned to one core: the calling thread rasterises
        {3, 15, 3},              //
        {4, 15, 4},              //
        {8, 15, 4},              // four at most
        {15, 15, 4},             // every processor, more than four
        {4, 4, std::nullopt},    // every processor, four or fewer: the driver's own count
        {1, 1, std::nullopt},    //
        {20, 64, 4},             //
        {0, 15, std::nullopt},   // affinity unknown
        {-1, -1, std::nullopt},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::RasteriserThreadsFor(c.usable, c.online), c.want)
            << c.usable << " of " << c.online;
    }
}

TEST(RasteriserThreads, LeavesTheUsersOwnSetting) {
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::optional<std::string> saved = before ? std::optional(before) : std::nullopt;
    setenv("LP_NUM_THREADS", "3", 1);
    EXPECT_EQ(eng::FitRasteriserThreads(), 3);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    if (saved) {
        setenv("LP_NUM_THREADS", saved->c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

}  // namespace
