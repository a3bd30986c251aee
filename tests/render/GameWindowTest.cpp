// The real game in its window under Xvfb: ten seconds of play, then a look at the last frame.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#ifdef SLICEWORK_BINARY
TEST(GameWindow, TenSecondsShowBeltsAndPizzas) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto shot = dir / "shot.png";
    const std::string cmd = std::string(SLICEWORK_BINARY) + " --seconds 10 --data-dir " +
                            dir.string() + " --screenshot " + shot.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<int> colours;
    int dark = 0, light = 0;  // belt rubber and pizza trays
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px + 3 * i;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const int sum = p[0] + p[1] + p[2];
        if (sum < 200) ++dark;
        if (p[0] > 170 && p[1] > 170 && p[2] > 170 && std::abs(p[0] - p[2]) < 20) ++light;
    }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 100u);  // a blank frame has one or two
    EXPECT_GT(dark, w * h / 50);      // four belts
    EXPECT_GT(light, w * h / 200);    // the floor and the pizzas on line 1
    std::filesystem::remove_all(dir);
}
#endif
