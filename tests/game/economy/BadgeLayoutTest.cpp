// The in-world buttons of the game scene laid out in each window shape, from a new factory to
// four full lines: no two badges (with their prices) overlap, none leaves the screen, and the
// point at the centre of each picks that badge and no other.
#include "game/economy/BadgeLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Label.h"
#include "support/GameWorld.h"

namespace {

// One window to lay out: its size in pixels and how far the factory has been built.
struct Shape {
    const char* name;
    glm::vec2 size;
    int lines;  // lines with every machine bought
};
// GoogleTest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class BadgeLayoutTest : public ::testing::TestWithParam<Shape> {
  protected:
    // Writes the preferences of a factory whose first lines are fully bought. The scene reads them
    // while loading, so this has to run before gw.load. With 0 lines no machine key is written,
    // which is the new factory.
    void unlock(int lines) {
        static const char* kinds[] = {"Dough",   "Rolling", "Press",     "Sauce",
                                      "Topping", "Bake",    "PizzaTable"};
        for (int n = 1; n <= lines; ++n) {
            const std::string line = "Assembly" + std::to_string(n);
            for (const char* k : kinds) {
                gw.prefs().SetInt(line + k, 3);
                gw.prefs().SetInt(line + k + "Unlocked", 1);
            }
            if (n > 1) gw.prefs().SetInt(line + "Unlocked", 1);
        }
        gw.prefs().SetFloat("CoinManager", 3e9);
    }
    testsupport::GameWorld gw;
};

TEST_P(BadgeLayoutTest, BadgesKeepApartOnScreenAndEachCentrePicksItsOwn) {
    const Shape& s = GetParam();
    unlock(s.lines);
    // Set before the load, so that the layout works with this window from its first frame. The
    // camera conversions below take the same size.
    gw.world().pointer().screenSize = s.size;
    gw.load(testsupport::GameSceneText());
    gw.steps(120);  // past the loading of the view
    const BadgeLayout& layout = gw.component<BadgeLayout>("Factory");
    const std::size_t n = layout.badgesLaidOut();
    // Without this, an empty layout would pass the loops below unchecked.
    ASSERT_GT(n, 0u);
    for (std::size_t i = 0; i < n; ++i) {
        const BadgeLayout::Box& a = layout.laidOut(i);
        // Half a pixel of slack on each edge allows for rounding.
        EXPECT_GE(a.min.x, -0.5f) << i;
        EXPECT_GE(a.min.y, -0.5f) << i;
        EXPECT_LE(a.max.x, s.size.x + 0.5f) << i;
        EXPECT_LE(a.max.y, s.size.y + 0.5f) << i;
        // Starting at i + 1 compares each pair once and no badge with itself.
        for (std::size_t j = i + 1; j < n; ++j) {
            EXPECT_FALSE(a.overlaps(layout.laidOut(j))) << "badges " << i << " and " << j;
        }
    }
    // The pick: a ray through each shown badge's centre meets that badge's collider first.
    const eng::Camera& cam = *eng::Camera::main(gw.world());
    int picked = 0;
    for (const auto& o : gw.world().objects()) {
        // A badge that can be picked is recognised by its parts: an active object with a sprite
        // and an enabled collider.
        if (!o->activeInHierarchy() || !o->GetComponent<eng::SpriteRenderer>()) continue;
        const auto* collider = o->GetComponent<eng::Collider>();
        if (!collider || !collider->enabled()) continue;
        const glm::vec3 at = cam.WorldToScreenPoint(o->transform().position(), s.size);
        // A depth of zero or less lies behind the camera, where the screen position means nothing;
        // centres outside the window cannot be clicked.
        if (at.z <= 0.0f || at.x < 0 || at.y < 0 || at.x > s.size.x || at.y > s.size.y) continue;
        // The same pixel taken on the near and on the far plane gives two points of the click ray,
        // whatever the camera's projection.
        const glm::vec3 nearP = cam.ScreenToWorldPoint({glm::vec2(at), cam.nearClip}, s.size);
        const glm::vec3 farP = cam.ScreenToWorldPoint({glm::vec2(at), cam.farClip}, s.size);
        const auto hit =
            gw.world().physics().Raycast(nearP, glm::normalize(farP - nearP), 100000.0f);
        ASSERT_TRUE(hit) << o->path();
        // Compares addresses: the first thing hit must be this very object, not merely one like
        // it.
        EXPECT_EQ(&hit->collider->gameObject(), o.get()) << o->path();
        ++picked;
    }
    // Guards against a filter that skips every object and so tests nothing.
    EXPECT_GT(picked, 0);
}

// What the badges take on screen, laid out: the sum of their boxes' widths.
float laidOutWidth(const BadgeLayout& layout) {
    float w = 0.0f;
    for (std::size_t i = 0; i < layout.badgesLaidOut(); ++i)
        w += layout.laidOut(i).max.x - layout.laidOut(i).min.x;
    return w;
}

// The layout stands while nothing it reads changes; a longer price, or a label that a badge
// gains as a new child or loses, has it laid out again.
TEST_F(BadgeLayoutTest, ALongerPriceOrANewLabelLaysTheBadgesOutAgain) {
    unlock(1);
    gw.world().pointer().screenSize = {540, 960};
    gw.load(testsupport::GameSceneText());
    gw.steps(120);
    const BadgeLayout& layout = gw.component<BadgeLayout>("Factory");
    ASSERT_GT(layout.badgesLaidOut(), 0u);
    // A shown badge with a shown world label under it.
    eng::GameObject* badge = nullptr;
    eng::Label* price = nullptr;
    for (const auto& o : gw.world().objects()) {
        if (!o->activeInHierarchy() || !o->GetComponent<eng::SpriteRenderer>()) continue;
        for (const eng::Transform* child : o->transform().children()) {
            auto* label = child->gameObject().GetComponent<eng::Label>();
            if (label && label->worldSpace && !label->text.empty() &&
                child->gameObject().activeInHierarchy() && !badge) {
                badge = o.get();
                price = label;
            }
        }
    }
    ASSERT_NE(badge, nullptr);
    gw.steps(2);
    const float before = laidOutWidth(layout);

    price->text += " 000 000 000";
    gw.steps(2);
    const float longer = laidOutWidth(layout);
    EXPECT_GT(longer, before);

    eng::GameObject& caption = gw.world().CreateObject("Caption", &badge->transform());
    auto& label = caption.AddComponent<eng::Label>();
    label.worldSpace = true;
    label.size = price->size;
    label.text = "A CAPTION WIDER THAN ANY PRICE ON THE BADGES";
    gw.steps(2);
    EXPECT_GT(laidOutWidth(layout), longer);

    // The caption goes while its badge is hidden: shown again, the badge is laid out without it
    // (the layout keeps the labels it found, and must not read a gone one).
    badge->SetActive(false);
    gw.steps(2);
    gw.world().Destroy(caption);
    gw.steps(2);
    badge->SetActive(true);
    gw.steps(2);
    EXPECT_FLOAT_EQ(laidOutWidth(layout), longer);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, BadgeLayoutTest,
                         ::testing::Values(Shape{"Portrait540New", {540, 960}, 0},
                                           Shape{"Portrait540Line1", {540, 960}, 1},
                                           Shape{"Portrait540Full", {540, 960}, 4},
                                           Shape{"Portrait360Full", {360, 640}, 4},
                                           Shape{"Landscape1280Full", {1280, 720}, 4},
                                           Shape{"Landscape900Full", {900, 600}, 4},
                                           Shape{"Wide1200Full", {1200, 500}, 4},
                                           Shape{"Landscape1920Full", {1920, 1080}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
