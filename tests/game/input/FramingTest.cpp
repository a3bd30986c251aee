// The shipped game scene's view at 540 x 960: line 1's stations are drawn large enough to tell
// the pizza stages apart, and no screen control covers the hub or the delivery boy anywhere on
// the camera's track.
#include "game/input/CameraController.h"

#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenHit.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Portrait size in pixels. Other positions and rectangles here are fractions of it, so a width of
// 0.1 is 54 pixels.
constexpr glm::vec2 kScreen{540.0f, 960.0f};

// Starts inside out, with min far above max, so the first point added sets both corners and a
// rectangle without points counts as empty.
struct Rect {
    glm::vec2 min{1e9f}, max{-1e9f};
    void add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x >= max.x || min.y >= max.y; }
    // A rectangle wholly off the screen comes out empty: x from 1.2 to 1.5 gives min 1.2 and max
    // 1.0. Callers test for that before comparing.
    Rect clipped() const {
        Rect r;
        r.min = glm::max(min, glm::vec2(0.0f));
        r.max = glm::min(max, glm::vec2(1.0f));
        return r;
    }
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    bool overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class FramingTest : public ::testing::Test {
  protected:
    // Loads the shipped scene file, so a change to its layout can fail these tests without any
    // change in code. The screen size is set before the step so that the frame already runs with
    // it.
    void SetUp() override {
        std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
        std::stringstream text;
        text << in.rdbuf();
        gw.load(text.str());
        gw.world().pointer().screenSize = kScreen;
        gw.steps(1);
    }
    const eng::Camera& camera() { return gw.component<eng::Camera>("Main Camera"); }
    // Normalised screen point, origin bottom left.
    glm::vec2 screen(glm::vec3 world) {
        // A point behind the camera would still give x and y values, but meaningless ones, so its
        // depth is checked first.
        const glm::vec3 p = camera().WorldToScreenPoint(world, kScreen);
        EXPECT_GT(p.z, 0.0f);
        return glm::vec2(p) / kScreen;
    }
    // The bits of i choose the corner: i = 5 takes max x, min y and max z. The rectangle around
    // all eight projected corners is at least as large as the box appears, so an overlap cannot be
    // missed, though a near miss may be reported.
    Rect boxOnScreen(glm::vec3 min, glm::vec3 max) {
        Rect r;
        for (int i = 0; i < 8; ++i) {
            r.add(screen({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z}));
        }
        return r;
    }
    // Every screen control and panel drawn over the factory at start.
    std::vector<std::pair<std::string, Rect>> hud() {
        std::vector<std::pair<std::string, Rect>> out;
        for (const auto& o : gw.world().objects()) {
            if (!o->activeInHierarchy()) continue;
            // An object with both a button and an image is listed once, by the button's area.
            // Inactive objects cover nothing and are left out above.
            if (auto* b = o->GetComponent<eng::Button>()) {
                Rect r;
                r.add(b->screenMin);
                r.add(b->screenMax);
                out.emplace_back(o->path(), r);
            } else if (auto* img = o->GetComponent<eng::Image>()) {
                const eng::ScreenRect s = eng::ImageScreenRect(*img);
                Rect r;
                r.add(s.min);
                r.add(s.max);
                out.emplace_back(o->path(), r);
            }
        }
        return out;
    }
    // Sets the path on the camera itself, past the controller and its limit. The step is needed
    // for the main camera to follow before anything is projected.
    void moveAlongTrack(float position) {
        gw.component<eng::VirtualCamera>("CameraRig/Line1Camera").setPathPosition(position);
        gw.steps(1);
    }
    testsupport::GameWorld gw;
};

TEST_F(FramingTest, EveryStationOfLineOneShowsItsPizzasLarge) {
    // The width is measured between points 4 units to either side of the station and turned into
    // pixels: 22 pixels is about 0.041 of the 540 wide screen.
    for (const char* station :
         {"Dough", "Roller", "Press", "Sauce", "Topping", "Oven", "Table", "Packing"}) {
        const glm::vec3 at =
            gw.object(std::string("Factory/Assembly1/") + station).transform().position();
        // A pizza's tray is 8 units across.
        const float px =
            (screen(at + glm::vec3(4, 0, 0)).x - screen(at - glm::vec3(4, 0, 0)).x) * kScreen.x;
        EXPECT_GE(px, 22.0f) << station;
        const glm::vec2 s = screen(at);
        EXPECT_GT(s.x, 0.1f) << station;
        EXPECT_LT(s.x, 0.9f) << station;
        EXPECT_GT(s.y, 0.08f) << station << ": above the bottom controls";
        EXPECT_LT(s.y, 0.92f) << station << ": below the top bar";
    }
}

// Each line's in-world buttons can all be seen and pressed together at some point of the track
// (line 1's at the start), clear of the screen controls.
TEST_F(FramingTest, EveryLinesButtonsComeIntoViewClearOfTheControls) {
    const auto controls = hud();
    const float limit = gw.component<CameraController>("CameraRig").virtualCameras.at(0).limit;
    for (int line = 1; line <= 4; ++line) {
        const std::string buttons = "Factory/Assembly" + std::to_string(line) + "/Buttons";
        std::vector<const eng::GameObject*> all;
        for (const eng::Transform* child : gw.object(buttons).transform().children()) {
            all.push_back(&child->gameObject());
        }
        // An empty or short list would pass the check below too easily, so the number of buttons
        // is confirmed first.
        ASSERT_GE(all.size(), 10u) << buttons;
        float seenAt = -1.0f;
        // Tries 17 points from 0 to the limit and stops at the first that works, so seenAt is the
        // earliest one. The small tolerance keeps the last point from being lost to rounding as t
        // adds up.
        for (float t = 0.0f; t <= limit + 1e-4f && seenAt < 0.0f; t += limit / 16.0f) {
            moveAlongTrack(t);
            bool allClear = true;
            for (const eng::GameObject* b : all) {
                const glm::vec2 at = screen(b->transform().position());
                // Judges a button by its centre alone, with a margin of 3 percent at the sides,
                // which is about 16 pixels.
                bool clear = at.x > 0.03f && at.x < 0.97f && at.y > 0.0f && at.y < 1.0f;
                for (const auto& [path, r] : controls) {
                    // The edges count as covered here, unlike in Rect::overlaps.
                    if (at.x >= r.min.x && at.x <= r.max.x && at.y >= r.min.y && at.y <= r.max.y) {
                        clear = false;
                    }
                }
                allClear = allClear && clear;
            }
            if (allClear) seenAt = t;
        }
        EXPECT_GE(seenAt, 0.0f) << buttons << " never all in view together";
        if (line == 1) {
            EXPECT_EQ(seenAt, 0.0f) << "line 1's buttons at the start";
        }
    }
}

TEST_F(FramingTest, NoScreenControlCoversTheHubOrTheBoyAlongTheTrack) {
    const auto controls = hud();
    // With too few controls found, the overlap checks would pass without testing much.
    ASSERT_GE(controls.size(), 3u);
    const CameraController& rig = gw.component<CameraController>("CameraRig");
    const float limit = rig.virtualCameras.at(0).limit;
    const eng::Bounds hub = gw.component<eng::Collider>("Factory/Hub").worldBounds();
    const glm::vec3 boy = gw.object("Factory/Hub/DeliveryBoy").transform().position();
    // Nine points along the track, each with the hub and seven places on the boy's walk. The
    // controls were measured once, as they belong to the screen and not to the world.
    for (float t = 0.0f; t <= limit + 1e-4f; t += limit / 8.0f) {
        moveAlongTrack(t);
        std::vector<std::pair<std::string, Rect>> watched;
        watched.emplace_back("hub", boxOnScreen(hub.min, hub.max));
        // The boy walks 150 units along +x and back; his head is 20 up.
        for (float walk = 0.0f; walk <= 150.0f; walk += 25.0f) {
            watched.emplace_back(
                "boy +" + std::to_string(static_cast<int>(walk)),
                boxOnScreen(boy + glm::vec3(walk - 5, 0, -3), boy + glm::vec3(walk + 5, 20, 3)));
        }
        for (const auto& [what, area] : watched) {
            // The part off the screen is cut away first, so that it cannot count as covered.
            const Rect seen = area.clipped();
            if (seen.empty()) continue;  // off the screen at this point of the track
            for (const auto& [path, r] : controls) {
                EXPECT_FALSE(seen.overlaps(r)) << what << " under " << path << " at " << t;
            }
        }
    }
}

// Portrait, landscape and square windows: every corner of the default view looks at the floor.
TEST_F(FramingTest, NoSkyOrFloorEdgeShowsInAnyWindowShape) {
    // The floor's scale is taken as its full size, so half of it reaches from the centre to each
    // edge, and the top face is half a height above the centre.
    const eng::GameObject& floor = gw.object("Floor");
    const glm::vec3 centre = floor.transform().position();
    const glm::vec3 half = 0.5f * floor.transform().lossyScale();
    const float top = centre.y + half.y;
    for (const glm::vec2 size : {kScreen, glm::vec2(1280, 720), glm::vec2(1024, 1024),
                                 glm::vec2(1920, 1080), glm::vec2(720, 1600)}) {
        for (const glm::vec2 corner :
             {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
            // The size is passed to the camera directly, so each window shape is tried without
            // resizing the window or running a frame.
            const eng::Ray ray = camera().ScreenPointToRay(corner * size, size);
            // A level or rising ray never meets the floor from above, and the division below needs
            // a y other than zero, so the test stops here.
            ASSERT_LT(ray.direction.y, 0.0f) << "sky at " << size.x << "x" << size.y;
            // Solves for where the ray reaches the top face: from a height of 100 above it with a
            // y direction of -0.5, t is 200.
            const float t = (top - ray.origin.y) / ray.direction.y;
            const glm::vec3 hit = ray.origin + t * ray.direction;
            EXPECT_LT(std::abs(hit.x - centre.x), half.x) << size.x << "x" << size.y;
            EXPECT_LT(std::abs(hit.z - centre.z), half.z) << size.x << "x" << size.y;
        }
    }
}

}  // namespace
