// The scale a software rasteriser draws 3D at follows the frame budget and settles.
#include "engine/render/ResolutionBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using eng::ResolutionBudget;
constexpr int kWindow = ResolutionBudget::kWindow;

// Feeds `windows` whole windows of frames whose cost the model gives for the level in effect,
// and returns the level after each window.
std::vector<std::size_t> run(ResolutionBudget& b, int windows,
                             const std::function<double(std::size_t level, int frame)>& cost) {
    std::vector<std::size_t> levels;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < kWindow; ++f) b.Frame(cost(b.level(), f));
        levels.push_back(b.level());
    }
    return levels;
}

TEST(ResolutionBudget, StepsByTheMedianFrameOfEachWindow) {
    struct Case {
        const char* what;
        std::function<double(std::size_t, int)> cost;
        int windows;
        std::size_t want;
    };
    const Case cases[] = {
        {"frames with room stay at full size", [](std::size_t, int) { return 12.0; }, 20, 0},
        {"one slow frame a window is a spike, not a miss",
         [](std::size_t, int f) { return f == 0 ? 400.0 : 10.0; }, 20, 0},
        {"a third of the frames slow is not yet the median",
         [](std::size_t, int f) { return f % 3 == 0 ? 30.0 : 10.0; }, 20, 0},
        {"frames just over nine tenths of the budget step down once a window",
         [](std::size_t, int) { return 15.2; }, 2, 2},
        {"however slow, never below the smallest step", [](std::size_t, int) { return 90.0; }, 50,
         ResolutionBudget::kScales.size() - 1},
        {"half the frames slow: the median decides",
         [](std::size_t, int f) { return f % 2 == 0 ? 30.0 : 10.0; }, 1, 1},
    };
    for (const Case& c : cases) {
        ResolutionBudget b;
        run(b, c.windows, c.cost);
        EXPECT_EQ(b.level(), c.want) << c.what;
        EXPECT_EQ(b.scale(), ResolutionBudget::kScales[b.level()]) << c.what;
    }
}

TEST(ResolutionBudget, NothingMovesBeforeAWholeWindowAndBadTimesAreNoFrames) {
    ResolutionBudget b;
    for (int f = 0; f < kWindow - 1; ++f) b.Frame(50.0);
    EXPECT_EQ(b.level(), 0u);
    // Neither counts as the window's last frame.
    b.Frame(std::numeric_limits<double>::quiet_NaN());
    b.Frame(-3.0);
    EXPECT_EQ(b.level(), 0u);
    b.Frame(50.0);
    EXPECT_EQ(b.level(), 1u);
}

TEST(ResolutionBudget, ComesBackUpOnlyWhenTheStepUpFitsAndItsHoldIsOver) {
    ResolutionBudget b;
    run(b, 1, [](std::size_t, int) { return 20.0; });
    ASSERT_EQ(b.level(), 1u);
    // Quick frames from now on: back to full size once the hold of the step left has passed.
    const std::vector<std::size_t> levels = run(b, 10, [](std::size_t, int) { return 6.0; });
    for (long w = 0; w + 1 < ResolutionBudget::kFirstHold; ++w)
        EXPECT_EQ(levels[static_cast<std::size_t>(w)], 1u) << "window " << w;
    EXPECT_EQ(b.level(), 0u);

    // Frames that would not fit a step up, grown by its pixels, stay where they are.
    ResolutionBudget c;
    run(c, 1, [](std::size_t, int) { return 20.0; });
    run(c, 20, [](std::size_t, int) { return 10.0; });  // 10 x (1 / 0.85)^2 = 13.8 > 12.5
    EXPECT_EQ(c.level(), 1u);
}

TEST(ResolutionBudget, SettlesWhereFramesFitInsteadOfSwinging) {
    // Frames that cost a fixed part plus one in proportion to the pixels: one step down fits.
    {
        ResolutionBudget b;
        const std::vector<std::size_t> levels = run(b, 400, [](std::size_t level, int) {
            const double s = ResolutionBudget::kScales[level];
            return 4.0 + 13.0 * s * s;
        });
        int changes = 0;
        for (std::size_t i = 1; i < levels.size(); ++i) changes += levels[i] != levels[i - 1];
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(levels.back(), 1u);
    }
    // A step up that looks as if it would fit but misses each time it is tried: the tries come
    // ever more seldom, so nearly all the time is spent where frames fit.
    {
        ResolutionBudget b;
        const std::vector<std::size_t> levels =
            run(b, 2000, [](std::size_t level, int) { return level == 0 ? 16.0 : 9.0; });
        int atFull = 0;
        for (std::size_t i = 1000; i < levels.size(); ++i) atFull += levels[i] == 0;
        EXPECT_LE(atFull, 1000 / ResolutionBudget::kLongestHold + 1);
        EXPECT_GT(atFull, 0) << "the step up is still tried now and then";
    }
}

}  // namespace
