#include "engine/graphics/SceneView.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace {

TEST(SceneViewTest, AnImageIsARectOnTheCanvasPixelsOfItsObject) {
    eng::World world;
    eng::GameObject& coin = world.CreateObject("Coin");
    coin.transform().setLocalPosition({270.0f, 480.0f, 5.0f});
    coin.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto& image = coin.AddComponent<eng::Image>();
    image.size = {54.0f, 96.0f};
    image.color = {1.0f, 0.8f, 0.1f, 1.0f};
    world.CreateObject("Hidden").AddComponent<eng::Image>().gameObject().SetActive(false);

    eng::RenderList list;
    // The canvas is stretched over the window, whatever its size.
    eng::FillRenderList(world, list, {1080.0f, 1920.0f});
    ASSERT_EQ(list.rects.size(), 1u);
    EXPECT_NEAR(list.rects[0].min.x, 0.4f, 1e-6f);
    EXPECT_NEAR(list.rects[0].min.y, 0.4f, 1e-6f);
    EXPECT_NEAR(list.rects[0].max.x, 0.6f, 1e-6f);
    EXPECT_NEAR(list.rects[0].max.y, 0.6f, 1e-6f);
    EXPECT_EQ(list.rects[0].color, image.color);
}

// Progress bars: the fill keeps the left edge and shortens the rect; an empty bar draws nothing.
TEST(SceneViewTest, AnImageFillsFromTheLeft) {
    eng::World world;
    eng::GameObject& bar = world.CreateObject("Bar");
    bar.transform().setLocalPosition({270.0f, 480.0f, 0.0f});
    auto& image = bar.AddComponent<eng::Image>();
    image.size = {108.0f, 96.0f};
    eng::RenderList list;
    for (const auto& [fill, right] : {std::pair{0.5f, 0.5f}, {0.25f, 0.45f}, {1.5f, 0.6f}}) {
        image.fillAmount = fill;
        eng::FillRenderList(world, list, {540.0f, 960.0f});
        ASSERT_EQ(list.rects.size(), 1u) << fill;
        EXPECT_NEAR(list.rects[0].min.x, 0.4f, 1e-6f) << fill;
        EXPECT_NEAR(list.rects[0].max.x, right, 1e-6f) << fill;
        EXPECT_NEAR(list.rects[0].max.y, 0.55f, 1e-6f) << fill;
    }
    image.fillAmount = 0.0f;
    eng::FillRenderList(world, list, {540.0f, 960.0f});
    EXPECT_TRUE(list.rects.empty());
}

}  // namespace
