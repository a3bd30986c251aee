#include "engine/graphics/SceneView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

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

// A reward coin is a gold face in a rim where its image would be, as wide as the image, before
// a camera turned any way, and it turns as time goes on; its soft shadow falls below it, behind.
TEST(SceneViewTest, ACoinImageIsARoundCoinOverItsRectangleThatTurns) {
    eng::World world;
    eng::GameObject& cam = world.CreateObject("Camera");
    cam.transform().setLocalPosition({10.0f, 175.0f, 155.0f});
    cam.transform().setLocalRotation(glm::quat(glm::radians(glm::vec3(-34.0f, 20.0f, 0.0f))));
    const eng::Camera& camera = cam.AddComponent<eng::Camera>();
    eng::GameObject& coin = world.CreateObject("Coin");
    coin.transform().setLocalPosition({135.0f, 720.0f, 0.0f});
    auto& image = coin.AddComponent<eng::Image>();
    image.size = {26.0f, 26.0f};
    image.coin = true;

    const glm::vec2 screen{540.0f, 960.0f};
    eng::RenderList list;
    eng::FillRenderList(world, list, screen);
    EXPECT_TRUE(list.rects.empty());
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].shape, eng::Shape::Cylinder);
    EXPECT_EQ(list.items[1].shape, eng::Shape::Torus);
    const glm::mat4 rim = list.items[1].model;
    const glm::vec3 centre(rim[3]);
    const glm::vec3 p = camera.WorldToScreenPoint(centre, screen);
    EXPECT_NEAR(p.x, 135.0f, 0.5f);
    EXPECT_NEAR(p.y, 720.0f, 0.5f);
    EXPECT_GT(p.z, 0.0f) << "behind the camera";
    // Round: the rim is as wide across as it is high, and that is the image's 26 pixels.
    EXPECT_NEAR(glm::length(glm::vec3(rim[0])), glm::length(glm::vec3(rim[2])), 1e-4f);
    const glm::vec3 up = cam.transform().rotation() * glm::vec3(0, 1, 0);
    const float across =
        camera.WorldToScreenPoint(centre + up * 0.5f * glm::length(glm::vec3(rim[0])), screen).y -
        p.y;
    EXPECT_NEAR(2.0f * across, 26.0f, 0.5f);
    const eng::DrawItem& shadow = list.items[2];
    EXPECT_EQ(shadow.shape, eng::Shape::Quad);
    EXPECT_EQ(shadow.texture, eng::TextureId::Shadow);
    const glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(shadow.model[3]), screen);
    EXPECT_LT(s.y, p.y - 2.0f) << "the shadow falls below the coin";
    EXPECT_GT(s.z, p.z) << "the shadow lies behind the coin";
    EXPECT_NEAR(s.x, p.x, 13.0f);

    world.time().unscaledTime += 0.2;
    eng::FillRenderList(world, list, screen);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_NEAR(glm::distance(glm::vec3(list.items[1].model[3]), centre), 0.0f, 1e-3f);
    EXPECT_GT(glm::distance(glm::vec3(list.items[1].model[0]), glm::vec3(rim[0])), 0.1f)
        << "not turning";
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

// Labels that follow objects: kept on screen near an edge, dropped when far off or behind the
// view, and hidden while a panel is shown.
TEST(SceneViewTest, LabelsThatFollowObjectsStayWithThemNearTheEdge) {
    eng::World world;
    eng::GameObject& cam = world.CreateObject("Camera");
    cam.AddComponent<eng::Camera>();  // at the origin, looking along -z, 60 degrees
    eng::GameObject& tag = world.CreateObject("Tag");
    auto& label = tag.AddComponent<eng::Label>();
    label.text = "$5";
    label.worldSpace = true;
    eng::GameObject& menu = world.CreateObject("Menu");
    menu.AddComponent<eng::Image>().panel = true;
    menu.SetActive(false);
    struct Case {
        const char* what;
        glm::vec3 at;
        bool drawn;
        glm::vec2 screen;
    };
    const float edge = std::tan(glm::radians(30.0f)) * 10.0f;  // half the view's height at 10
    for (const Case c :
         {Case{"in view", {0, 0, -10}, true, {0.5f, 0.5f}},
          Case{"near the top", {0, edge * 0.9f, -10}, true, {0.5f, 0.95f}},
          Case{"just off the top", {0, edge * 1.1f, -10}, true, {0.5f, 1.05f}},
          Case{"just off the left", {-edge * 0.5625f * 1.1f, 0, -10}, true, {-0.05f, 0.5f}},
          Case{"far off the side", {-edge * 3, 0, -10}, false, {}},
          Case{"behind the view", {0, 0, 10}, false, {}}}) {
        tag.transform().setLocalPosition(c.at);
        eng::RenderList list;
        eng::FillRenderList(world, list, {540.0f, 960.0f});
        ASSERT_EQ(list.labels.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_NEAR(list.labels[0].screen.x, c.screen.x, 1e-3f) << c.what;
            EXPECT_NEAR(list.labels[0].screen.y, c.screen.y, 1e-3f) << c.what;
        }
    }
    tag.transform().setLocalPosition({0, 0, -10});
    menu.SetActive(true);
    auto& screenLabel = world.CreateObject("Balance").AddComponent<eng::Label>();
    screenLabel.text = "$100";
    eng::RenderList list;
    eng::FillRenderList(world, list, {540.0f, 960.0f});
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_EQ(list.labels[0].text, "$100");
}

}  // namespace
