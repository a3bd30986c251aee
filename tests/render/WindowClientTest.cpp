// The window client end to end under Xvfb: a factory view drawn into a real GL context, read back
// as a PNG and judged by its pixels; input mapping through real SDL events; font fallback;
// frame pacing; no heap use in a warm draw.
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include <unistd.h>

namespace {

// Raised just around the call being measured. Both counters are atomic because operator new may
// run on another thread, such as a library's, while the flag is up; such allocations count too.
std::atomic<bool> gCountAllocs{false};
std::atomic<long> gAllocs{0};

}  // namespace

// Counts heap use while a test asks for it. The library's delete frees with free(), and its
// new[] comes through here, so only this one needs replacing.
void* operator new(std::size_t n) {
    // The count covers requests, not bytes, and nothing here subtracts a free, so a block taken
    // and returned inside the measured stretch still shows up as one.
    if (gCountAllocs.load(std::memory_order_relaxed)) gAllocs.fetch_add(1);
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request takes one byte instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

namespace {

namespace fs = std::filesystem;
using eng::DrawItem;
using eng::RenderList;
using eng::Shape;
using eng::TextureId;

// Belt length and slat length together set the texture repeat: 26 / 0.5 gives 52 slats along each
// belt.
constexpr float kBeltLength = 26.0f;
constexpr float kSlat = 0.5f;
constexpr float kBeltX[4] = {-2.25f, -0.75f, 0.75f, 2.25f};
constexpr float kBeltZ = -7.0f;
// The belts are boxes 0.2 tall centred at height 0.5, so their upper face lies at 0.5 + 0.1 = 0.6.
// Goods are placed from this height; change the belt box in buildFactory and this must follow.
constexpr float kBeltTop = 0.6f;

// The scale is applied to the shape first and the move after it, so a large scale does not also
// stretch the position.
glm::mat4 place(glm::vec3 at, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
}

void add(RenderList& list, Shape shape, glm::vec3 at, glm::vec3 scale, glm::vec4 color,
         TextureId tex = TextureId::None, glm::vec2 texScale = glm::vec2(1.0f)) {
    DrawItem d;
    d.model = place(at, scale);
    d.shape = shape;
    d.color = color;
    d.texture = tex;
    d.texScale = texScale;
    list.items.push_back(d);
}

// The layers are nested discs, each narrower than the one below but reaching a little higher: with
// every disc centred on its height, the tops lie at 0.08, 0.0925, 0.10 and 0.103 above the given
// point. Keep these tops distinct and rising, or layers hide each other or flicker where they
// coincide.
void addPizza(RenderList& list, glm::vec3 at, bool sauce, bool cheese, bool toppings) {
    const glm::vec4 crust{0.92f, 0.72f, 0.42f, 1.0f};
    add(list, Shape::Cylinder, at + glm::vec3(0, 0.04f, 0), {0.9f, 0.08f, 0.9f}, crust);
    if (sauce)
        add(list, Shape::Cylinder, at + glm::vec3(0, 0.05f, 0), {0.8f, 0.085f, 0.8f},
            {0.78f, 0.16f, 0.1f, 1});
    if (cheese)
        add(list, Shape::Cylinder, at + glm::vec3(0, 0.055f, 0), {0.74f, 0.09f, 0.74f},
            {1.0f, 0.86f, 0.5f, 1});
    if (toppings)
        add(list, Shape::Cylinder, at + glm::vec3(0, 0.058f, 0), {0.72f, 0.09f, 0.72f},
            glm::vec4(1.0f), TextureId::Toppings);
}

// Four belts running away from the camera, each carrying a different stage of the product.
void buildFactory(RenderList& list, float beltScroll) {
    // Tests rebuild the same list again and again, so the old items, rects and labels must go
    // first or they would pile up from frame to frame.
    list.clear();
    list.clearColor = {0.50f, 0.64f, 0.78f, 1.0f};
    list.lightDirection = {-0.35f, -1.0f, -0.45f};
    const glm::vec3 eye{0.0f, 10.5f, 6.5f};
    list.camera.position = eye;
    list.camera.rotation = glm::quatLookAt(glm::normalize(glm::vec3(0, 0, -4.0f) - eye), {0, 1, 0});
    list.camera.fovYDegrees = 50.0f;

    // The floor must stay the first item and the first belt the second:
    // WarmDrawDoesNotTouchTheHeap scrolls the belt through items[1].
    add(list, Shape::Quad, {0, 0, -10}, {40, 1, 60}, {0.95f, 0.9f, 0.85f, 1}, TextureId::Checker,
        {20, 30});
    for (float x : kBeltX) {
        DrawItem belt;
        belt.model = place({x, 0.5f, kBeltZ}, {1.1f, 0.2f, kBeltLength});
        belt.shape = Shape::Box;
        belt.texture = TextureId::Belt;
        belt.texScale = {1.0f, kBeltLength / kSlat};
        // The offset is counted in texture repeats, not world units, so 1.0 moves the belt by
        // exactly one slat and gives the same picture again.
        belt.texOffset = {0.0f, beltScroll};
        list.items.push_back(belt);
        const glm::vec4 steel{0.62f, 0.64f, 0.68f, 1};
        for (float side : {-0.6f, 0.6f})
            add(list, Shape::Box, {x + side, 0.62f, kBeltZ}, {0.08f, 0.2f, kBeltLength}, steel);
        // Legs stand every 4 units from z = 3 down to the belt's far end at -7 - 13 = -20: 3, -1,
        // -5, -9, -13 and -17, six for each belt.
        for (float z = 3.0f; z > kBeltZ - kBeltLength / 2; z -= 4.0f)
            add(list, Shape::Box, {x, 0.2f, z}, {0.9f, 0.4f, 0.12f}, {0.3f, 0.32f, 0.36f, 1});
    }
    const float zs[3] = {1.2f, -2.3f, -5.8f};
    for (int i = 0; i < 3; ++i) {
        // Only the middle row is shifted, from -2.3 to -1.9, so the rows are not evenly spaced.
        const float z = zs[i] + 0.4f * static_cast<float>(i % 2);
        add(list, Shape::Sphere, {kBeltX[0], kBeltTop + 0.22f, z}, {0.5f, 0.44f, 0.5f},
            {0.97f, 0.9f, 0.74f, 1});
        addPizza(list, {kBeltX[1], kBeltTop, z - 0.5f}, true, false, false);
        addPizza(list, {kBeltX[2], kBeltTop, z}, true, true, true);
        static constexpr TextureId kLooks[3] = {TextureId::Box0, TextureId::Box2, TextureId::Box5};
        add(list, Shape::Box, {kBeltX[3], kBeltTop + 0.08f, z - 0.3f}, {0.9f, 0.16f, 0.9f},
            glm::vec4(1.0f), kLooks[i]);
    }
    // Screen positions are fractions of the window with the origin at the bottom left, so this
    // dark bar covers the top 9.5% and the label at 0.953 sits in its middle. brightInLabelBand
    // relies on that place.
    list.rects.push_back({{0.0f, 0.905f}, {1.0f, 1.0f}, {0.08f, 0.06f, 0.05f, 0.55f}});
    list.labels.push_back({"$1.5K", {0.5f, 0.953f}, 0.06f, {1, 1, 1, 1}, true});
}

struct Image {
    int w = 0, h = 0;
    // The pixels come from stb_image and must go back through its own free function. The
    // unique_ptr also makes Image movable but not copyable, so two images cannot free the same
    // block.
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    // Rows run from the top down with three bytes a pixel: in a picture 540 wide, pixel (2, 1)
    // starts at byte (540 + 2) * 3 = 1626. Nothing checks the range, so callers keep x and y
    // inside w and h.
    const unsigned char* at(int x, int y) const {
        return px.get() + (static_cast<std::size_t>(y) * w + x) * 3;
    }
};

Image load(const fs::path& file) {
    Image img;
    int n = 0;
    // Three channels are requested whatever the file holds, which is what at() counts on. A file
    // that cannot be read leaves px null, so test it before touching any pixel.
    img.px.reset(stbi_load(file.string().c_str(), &img.w, &img.h, &n, 3));
    return img;
}

// Belt rubber is told by being dark and nearly grey: the channels lie within 14 of each other and
// the largest is between 8 and 100. So (60, 62, 66) counts, while pure black and the coloured
// goods do not.
bool beltLike(const unsigned char* p) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return hi - lo <= 14 && hi >= 8 && hi <= 100;
}

bool bright(const unsigned char* p) {
    // Testing the smallest channel means all three must be high, so a saturated colour such as
    // pure yellow does not pass for white text.
    return std::min({p[0], p[1], p[2]}) >= 235;
}

// Bright text pixels in the band at the top where the money label sits.
int brightInLabelBand(const Image& img) {
    int n = 0;
    // Only the top 9% and the middle half of the width are searched: rows 0 to 85 and columns 135
    // to 404 in a 540 by 960 picture, 23220 pixels in all. This stays within the dark bar and
    // clear of the scene below it.
    for (int y = 0; y < img.h * 9 / 100; ++y)
        for (int x = img.w / 4; x < img.w * 3 / 4; ++x) n += bright(img.at(x, y));
    return n;
}

class WindowClient : public ::testing::Test {
  protected:
    void SetUp() override { open({}); }
    void TearDown() override {
        // The renderer goes before the window because it was built from the window's font and rim
        // and draws into the window's GL context.
        renderer.reset();
        window.reset();
        std::error_code ec;
        // The error code overload does not throw, and a folder that is not there is no error,
        // which suits the tests that never create one.
        fs::remove_all(dir, ec);
    }

    // Both old objects are destroyed before the new window is made; assigning over them alone
    // would build the new one while the old still lived. A test may call this again to swap the
    // window SetUp made for one with other options.
    void open(eng::WindowOptions options) {
        renderer.reset();
        window.reset();
        options.throttleWhenInactive = false;  // Xvfb has no window manager to give focus
        window = std::make_unique<eng::Window>(options);
        // The future is default constructed and holds no result, so these tests hand the renderer
        // no texture chains prepared elsewhere.
        renderer = std::make_unique<eng::Renderer>(
            window->labelFont(), std::future<eng::Renderer::TextureChains>{}, &window->labelRim());
    }

    // Runs one client frame in its required order: poll, begin, draw, end. The sizes come from
    // that same poll, so a resize reaches the drawing at once. With a path given, it also saves
    // the picture; with gui false, the frame begins without its GUI pass.
    void frame(const RenderList& list, const fs::path& shot = {}, bool gui = true) {
        const eng::WindowInput& in = window->pollEvents();
        window->beginFrame(gui);
        renderer->draw(list, in.widthPx, in.heightPx);
        if (!shot.empty()) {
            // The picture is read before endFrame, so the text must be rendered by then or the
            // file would show the scene without it.
            window->renderUi();
            // A failed assertion leaves only this helper, not the test that called it: endFrame is
            // then skipped and the test runs on, to fail again when it loads the file.
            ASSERT_TRUE(renderer->writeScreenshot(shot, in.widthPx, in.heightPx));
        }
        window->endFrame();
    }

    SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // Synthetic events carry the real window's id, as events from the system do, so they are
        // addressed to the window under test.
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        e.window.event = what;
        return e;
    }

    // SDL copies the event into its queue, so passing the address of the parameter is fine. A
    // result of 1 means it was queued; 0 means a filter dropped it and a negative value is an
    // error. The event takes effect at the next pollEvents.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window->sdlWindow());
        e.button.button = button;
        // The state follows from the event type, so a press and a release cannot be built with a
        // contradicting state.
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // The process id keeps test processes running side by side apart, even when their seeds are
    // equal. This is only a name: a test that writes pictures creates the folder itself, and
    // TearDown removes it.
    fs::path dir =
        fs::temp_directory_path() /
        ("slicework-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(static_cast<long>(::getpid())));
    // Members are destroyed in reverse order, so keeping the window declared before the renderer
    // preserves the needed order even if TearDown did not run.
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    RenderList list;
};

TEST_F(WindowClient, OpensPortraitWithTheRequestedPixels) {
    const eng::WindowInput& in = window->pollEvents();
    EXPECT_EQ(in.widthPx, 540);
    EXPECT_EQ(in.heightPx, 960);
    EXPECT_FALSE(in.quitRequested);
    EXPECT_NE(window->labelFont(), nullptr);
}

TEST_F(WindowClient, FactoryViewScreenshotShowsBeltsPizzasAndLabel) {
    fs::create_directories(dir);
    const fs::path shot = dir / "factory.png";
    for (int i = 0; i < 30; ++i) {
        // The belt scrolls a twentieth of a slat each frame, so the picture is taken from a scene
        // that has been moving for 29 frames rather than from the very first draw.
        buildFactory(list, -0.05f * static_cast<float>(i));
        frame(list, i == 29 ? shot : fs::path());
    }
    // TearDown deletes the folder, so setting this variable to a file path is the way to keep a
    // copy to look at.
    if (const char* keep = std::getenv("SLICEWORK_KEEP_SCREENSHOT"))
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

    const Image img = load(shot);
    ASSERT_TRUE(img.px) << stbi_failure_reason();
    EXPECT_EQ(img.w, window->widthPx());
    EXPECT_EQ(img.h, window->heightPx());

    std::unordered_set<std::uint32_t> colours;
    long belt = 0;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const unsigned char* p = img.at(x, y);
            // The three channels are packed into one number to count distinct colours: (1, 2, 3)
            // becomes 0x010203.
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            belt += beltLike(p);
        }
    }
    const double total = static_cast<double>(img.w) * img.h;
    EXPECT_GT(colours.size(), 3000u) << "flat or missing shading and textures";
    EXPECT_GT(belt / total, 0.15) << "belt rubber missing from the view";
    EXPECT_LT(belt / total, 0.75) << "belts should not fill the whole view";

    // Text is drawn on the dark bar: bright strokes, but far from a solid bright block.
    const int text = brightInLabelBand(img);
    EXPECT_GT(text, 400);
    // The limit is half the searched band: at 540 by 960 that is 270 * 960 * 9 / 100 / 2 = 11664
    // pixels.
    EXPECT_LT(text, img.w / 2 * img.h * 9 / 100 / 2);
    // Rows must come out top-down: a flipped picture has the label at the bottom.
    int flipped = 0;
    // This is the mirror image of the label band, rows 873 to 959 of 960. Only a tenth of the
    // text's bright pixels may turn up here.
    for (int y = img.h * 91 / 100; y < img.h; ++y)
        for (int x = img.w / 4; x < img.w * 3 / 4; ++x) flipped += bright(img.at(x, y));
    EXPECT_LT(flipped, text / 10);
}

// A start screen of text alone comes before any 3D has been set up; the factory after it draws.
// Beneath a shown panel the scene, the HUD and its text are drawn 45% darker; the panel itself
// keeps its colours.
TEST_F(WindowClient, AShownPanelDimsAllBeneathItButNotItself) {
    fs::create_directories(dir);
    buildFactory(list, 0.0f);
    const glm::vec4 panel{0.2f, 0.5f, 0.9f, 1.0f};
    // The last field marks the rect as belonging to the shown panel; without it the rect would be
    // dimmed like the rest once modalShown is set.
    list.rects.push_back({{0.25f, 0.35f}, {0.75f, 0.65f}, panel, true});
    frame(list, dir / "plain.png");
    // The list is otherwise unchanged between the two shots, so any difference in a pixel comes
    // from the dimming.
    list.modalShown = true;
    frame(list, dir / "dimmed.png");
    const Image plain = load(dir / "plain.png"), dimmed = load(dir / "dimmed.png");
    ASSERT_TRUE(plain.px && dimmed.px);
    ASSERT_EQ(plain.w, dimmed.w);
    int outside = 0;
    for (int y = 4; y < plain.h; y += 16) {
        for (int x = 4; x < plain.w; x += 16) {
            // The pixel's centre is turned into the screen fractions the rects use, and v is
            // flipped because image rows start at the top: row 4 of 960 gives v = 1 - 4.5 / 960,
            // about 0.995.
            const float u = (x + 0.5f) / plain.w, v = 1.0f - (y + 0.5f) / plain.h;
            const bool inPanel = u > 0.25f && u < 0.75f && v > 0.35f && v < 0.65f;
            const bool nearEdge = std::abs(u - 0.25f) < 0.02f || std::abs(u - 0.75f) < 0.02f ||
                                  std::abs(v - 0.35f) < 0.02f || std::abs(v - 0.65f) < 0.02f;
            // Points within 2% of an edge line are left out, as a rounded or blended border pixel
            // would match neither the panel nor the dimmed scene.
            if (nearEdge) continue;
            for (int c = 0; c < 3; ++c) {
                const int got = dimmed.at(x, y)[c];
                if (inPanel) {
                    ASSERT_NEAR(got, panel[c] * 255.0f, 2.0f) << "panel at " << x << "," << y;
                } else if (plain.at(x, y)[c] < 200) {
                    // Darkening by 45% leaves 0.55 of the value: a channel of 100 should come out
                    // as 55, give or take 3 for rounding.
                    ASSERT_NEAR(got, plain.at(x, y)[c] * 0.55f, 3.0f) << "at " << x << "," << y;
                } else {  // highlights the window clips may show brighter, darkened
                    ASSERT_GE(got, plain.at(x, y)[c] * 0.55f - 3.0f) << "at " << x << "," << y;
                    // Plain white would dim to 255 * 0.55, about 140. The limit of 160 leaves room
                    // for highlights that were above full brightness before they were clipped.
                    ASSERT_LE(got, 160) << "at " << x << "," << y;
                }
            }
            outside += inPanel ? 0 : 1;
        }
    }
    // The grid has 34 * 60 = 2040 points at 540 by 960. This makes sure enough of them lay outside
    // the panel for the loop to have proved anything.
    EXPECT_GT(outside, 1000);
}

// A notice answering a panel's button (no video) reads over the shown panel's dimming; other
// screen texts are dimmed with the rest.
TEST_F(WindowClient, ANoticeOverPanelsIsNotDimmed) {
    fs::create_directories(dir);
    list.clearColor = {0.1f, 0.1f, 0.1f, 1.0f};
    list.rects.push_back({{0.25f, 0.35f}, {0.75f, 0.65f}, {0.2f, 0.5f, 0.9f, 1.0f}, true});
    list.modalShown = true;
    // Both texts lie above or below the panel's rect, so only the overPanels flag tells them
    // apart: the one near the top has it, the one at 0.2 does not.
    for (const float y : {0.955f, 0.2f}) {
        eng::LabelItem& l = list.labels.emplace_back();
        l.text = "No video available";
        l.screen = {0.5f, y};
        l.size = 0.05f;
        l.overPanels = y > 0.5f;
    }
    frame(list, dir / "notice.png");
    const Image img = load(dir / "notice.png");
    ASSERT_TRUE(img.px);
    // The brightest red in a band a tenth of the window tall about each text.
    const auto brightest = [&](float centre) {
        int best = 0;
        const int y0 = int((1.0f - centre - 0.05f) * img.h),
                  y1 = int((1.0f - centre + 0.05f) * img.h);
        // The band can reach past the window and is cut to it. For the text at 0.955 in a picture
        // 960 tall, y0 comes out at -4 and becomes 0, and y1 is 91.
        for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
            for (int x = 0; x < img.w; ++x) best = std::max(best, int(img.at(x, y)[0]));
        return best;
    };
    EXPECT_GT(brightest(0.955f), 240);
    // White text dimmed to 0.55 of its value is about 140, well under this limit.
    EXPECT_LT(brightest(0.2f), 160);
}

TEST_F(WindowClient, ATextOnlyFrameThenTheFactory) {
    fs::create_directories(dir);
    list.clearColor = {0.2f, 0.3f, 0.4f, 1.0f};
    list.labels.push_back({"Slicework", {0.5f, 0.955f}, 0.06f, {1, 1, 1, 1}, true});
    frame(list, dir / "text.png");
    const Image text = load(dir / "text.png");
    ASSERT_TRUE(text.px);
    EXPECT_GT(brightInLabelBand(text), 400);
    // A pixel near the bottom left is far from the text and shows the clear colour alone: 0.2, 0.3
    // and 0.4 times 255 round to 51, 77 and 102.
    const unsigned char* corner = text.at(2, text.h - 3);
    EXPECT_NEAR(corner[0], 51, 1);
    EXPECT_NEAR(corner[1], 77, 1);
    EXPECT_NEAR(corner[2], 102, 1);

    buildFactory(list, 0.0f);
    frame(list, dir / "factory.png");
    const Image factory = load(dir / "factory.png");
    ASSERT_TRUE(factory.px);
    long belt = 0;
    for (int y = 0; y < factory.h; ++y)
        for (int x = 0; x < factory.w; ++x) belt += beltLike(factory.at(x, y));
    EXPECT_GT(belt, static_cast<long>(factory.w) * factory.h / 7);
}

// A frame without its GUI pass (the client's first) shows the colour of the screen's topmost
// opaque panel over it all, so the loading screen does not flash the sky first; the next frame
// shows the whole screen.
TEST_F(WindowClient, AFrameWithoutItsGuiShowsTheScreensBackdrop) {
    fs::create_directories(dir);
    const glm::vec4 sky{0.2f, 0.3f, 0.4f, 1.0f}, brown{0.4f, 0.2f, 0.1f, 1.0f};
    struct Case {
        const char* what;
        eng::RectItem rect;
        glm::vec4 want;
    };
    const Case cases[] = {
        {"an opaque panel over the whole screen", {{0, 0}, {1, 1}, brown}, brown},
        {"given corner to corner the other way", {{1, 1}, {0, 0}, brown}, brown},
        {"a see-through one", {{0, 0}, {1, 1}, {0.4f, 0.2f, 0.1f, 0.5f}}, sky},
        {"one short of an edge", {{0, 0}, {1, 0.98f}, brown}, sky},
        {"one of a shown panel", {{0, 0}, {1, 1}, brown, true}, sky},
    };
    for (const Case& c : cases) {
        list.clear();
        list.clearColor = sky;
        list.rects.push_back(c.rect);
        list.labels.push_back({"Slicework", {0.5f, 0.955f}, 0.06f, {1, 1, 1, 1}, true});
        // The GUI pass is turned off here, so the label in the list must not appear and only the
        // backdrop colour is left to judge.
        frame(list, dir / "plain.png", false);
        const Image img = load(dir / "plain.png");
        ASSERT_TRUE(img.px);
        EXPECT_EQ(brightInLabelBand(img), 0) << c.what << ": no GUI, no text";
        const unsigned char* p = img.at(img.w / 2, img.h / 2);
        EXPECT_NEAR(p[0], c.want.r * 255, 1) << c.what;
        EXPECT_NEAR(p[1], c.want.g * 255, 1) << c.what;
        EXPECT_NEAR(p[2], c.want.b * 255, 1) << c.what;
    }
    // The list still holds the last case's rect and label, now drawn with the GUI pass on.
    frame(list, dir / "whole.png");
    const Image whole = load(dir / "whole.png");
    ASSERT_TRUE(whole.px);
    EXPECT_GT(brightInLabelBand(whole), 400) << "the next frame has its text";
}

// While a software rasteriser misses its frames the scene is drawn smaller and stretched over
// the window: the picture keeps the window's size and its belts; a hardware driver is left be.
TEST_F(WindowClient, SlowSoftwareFramesDrawTheSceneSmallerOverTheWholeWindow) {
    fs::create_directories(dir);
    buildFactory(list, 0.0f);
    frame(list);  // makes the GL side and learns the driver
    // Feeding made-up times of 40 ms fills the budget's whole window at once, with no need for the
    // machine to be slow.
    for (int i = 0; i < eng::ResolutionBudget::kWindow; ++i) renderer->frameTook(40.0);
    frame(list, dir / "smaller.png");
    // Only one step down is expected, to the second entry of the scale table; a hardware driver
    // must stay at full scale whatever times it is told.
    const float want = renderer->softwareDriver() ? eng::ResolutionBudget::kScales[1] : 1.0f;
    EXPECT_EQ(renderer->stats().scale, want);
    const Image img = load(dir / "smaller.png");
    ASSERT_TRUE(img.px);
    EXPECT_EQ(img.w, window->widthPx());
    EXPECT_EQ(img.h, window->heightPx());
    long belt = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) belt += beltLike(img.at(x, y));
    EXPECT_GT(belt, static_cast<long>(img.w) * img.h / 7) << "the scene covers the window";
    EXPECT_GT(brightInLabelBand(img), 400) << "the label is drawn at full size on top";
}

// On a hardware driver 3D edges are multisampled: a black square turned against white leaves
// grey steps along its sides, which one sample a pixel cannot make. A software rasteriser
// (llvmpipe under Xvfb) draws one sample a pixel: hard edges, and the frame rate kept.
TEST_F(WindowClient, EdgesAreMultisampledExceptOnSoftwareRasterisers) {
    fs::create_directories(dir);
    list.clearColor = {1.0f, 1.0f, 1.0f, 1.0f};
    list.camera.position = {0.0f, 0.0f, 10.0f};
    // The quaternion's first argument is w, so this is no rotation at all: the camera looks
    // straight down -z at the square around the origin.
    list.camera.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    list.lightDirection = {0.0f, 0.0f, 1.0f};  // from behind: no highlight on the face
    DrawItem square;
    // The 20 degree turn makes each side cross pixels at ever changing places. Sides parallel to
    // the pixel grid could leave no grey steps even with multisampling.
    square.model = glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), {0, 0, 1}),
                              {4.0f, 4.0f, 0.1f});
    square.color = {0.0f, 0.0f, 0.0f, 1.0f};
    list.items.push_back(square);
    frame(list, dir / "square.png");
    const Image img = load(dir / "square.png");
    ASSERT_TRUE(img.px);
    long black = 0, grey = 0;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const int v = img.at(x, y)[0];
            black += v < 8;
            // Values close to black or white are left out, so only pixels clearly covered in part
            // count as grey.
            grey += v >= 24 && v <= 232;
        }
    }
    EXPECT_GT(black, 50000) << "the square is missing";
    EXPECT_EQ(renderer->stats().multisampled, !renderer->softwareDriver());
    if (renderer->stats().multisampled) {
        // Its four sides run some 1300 pixels; most cross their pixels part way.
        EXPECT_GT(grey, 400);
    } else {
        EXPECT_LT(grey, 40) << "one sample a pixel leaves no grey steps";
    }
}

TEST_F(WindowClient, ScrollingTheBeltOffsetMovesItsSlats) {
    fs::create_directories(dir);
    buildFactory(list, 0.0f);
    frame(list, dir / "a.png");
    buildFactory(list, 0.5f);  // half a slat
    frame(list, dir / "b.png");
    buildFactory(list, 1.0f);  // a whole slat: the texture wraps back to the first picture
    frame(list, dir / "c.png");
    const Image a = load(dir / "a.png"), b = load(dir / "b.png"), c = load(dir / "c.png");
    ASSERT_TRUE(a.px && b.px && c.px);
    long movedHalf = 0, movedWhole = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            auto differs = [&](const Image& o) {
                const unsigned char *p = a.at(x, y), *q = o.at(x, y);
                // A pixel counts as moved when its channel differences add up to more than 24, so
                // 8 in each channel is still treated as noise.
                return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
            };
            movedHalf += differs(b);
            movedWhole += differs(c);
        }
    }
    // At 540 by 960, half a slat must change more than 25920 pixels, while a whole slat may change
    // fewer than 1036.
    EXPECT_GT(movedHalf, static_cast<long>(a.w) * a.h / 20);
    EXPECT_LT(movedWhole, static_cast<long>(a.w) * a.h / 500) << "belt texture does not repeat";
}

TEST_F(WindowClient, PointerHasItsOriginBottomLeftAndButtonsGiveEdges) {
    const int h = window->pollEvents().heightPx;
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    const eng::WindowInput* in = &window->pollEvents();
    EXPECT_TRUE(in->primaryPressed);
    EXPECT_TRUE(in->primaryHeld);
    EXPECT_FALSE(in->primaryReleased);
    EXPECT_FALSE(in->doubleClick);
    // SDL counts from the top left in whole pixels; the window reports the pixel's centre from the
    // bottom left. A click at (10, 20) in a window 960 tall becomes (10.5, 939.5).
    EXPECT_FLOAT_EQ(in->pointer.x, 10.5f);
    EXPECT_FLOAT_EQ(in->pointer.y, static_cast<float>(h) - 20.5f);

    in = &window->pollEvents();
    EXPECT_FALSE(in->primaryPressed) << "press is an edge, not a level";
    EXPECT_TRUE(in->primaryHeld);

    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40));
    in = &window->pollEvents();
    EXPECT_TRUE(in->primaryReleased);
    EXPECT_FALSE(in->primaryHeld);
    EXPECT_FLOAT_EQ(in->pointer.y, static_cast<float>(h) - 40.5f);

    // Press and release within one frame still shows both edges.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40, 2));
    // Both events are queued before a single poll, so the held state ends up false although both
    // edges are set. The click count of 2 is what makes it a double click.
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40, 2));
    in = &window->pollEvents();
    EXPECT_TRUE(in->primaryPressed);
    EXPECT_TRUE(in->primaryReleased);
    EXPECT_TRUE(in->doubleClick);
    EXPECT_FALSE(in->primaryHeld);

    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(window->sdlWindow());
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(wheel);
    in = &window->pollEvents();
    EXPECT_TRUE(in->middlePressed);
    EXPECT_FALSE(in->primaryPressed);
    EXPECT_FLOAT_EQ(in->wheel, 2.0f);
    in = &window->pollEvents();
    // The wheel holds the movement of one poll only and falls back to zero when nothing new
    // arrives.
    EXPECT_FLOAT_EQ(in->wheel, 0.0f);
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 5));
    EXPECT_TRUE(window->pollEvents().middleReleased);
}

TEST_F(WindowClient, EscapeIsReportedOnceAndWindowCloseRequestsQuit) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window->sdlWindow());
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(key);
    const eng::WindowInput& in = window->pollEvents();
    // Esc opens the game's menu; it no longer quits by itself.
    EXPECT_TRUE(in.escapePressed);
    EXPECT_FALSE(in.quitRequested);
    EXPECT_FALSE(window->pollEvents().escapePressed) << "one press, one frame";

    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(window->pollEvents().quitRequested);
    EXPECT_TRUE(window->pollEvents().quitRequested) << "a request must not vanish unseen";
    window->cancelQuit();
    EXPECT_FALSE(window->pollEvents().quitRequested);
}

// A bare X server resizes no window for a fullscreen request: the picture must still fill the
// window, in and out of fullscreen, whichever key asked.
TEST_F(WindowClient, FullscreenAndBackDrawOverTheWholeWindow) {
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // This local list hides the fixture's own. It has nothing but a magenta clear colour, so any
    // pixel that is not magenta was never painted.
    RenderList list;
    list.clearColor = {1.0f, 0.0f, 1.0f, 1.0f};
    fs::create_directories(dir);
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        int w, h;
    };
    // The cases share one window and must run in this order: each key toggles the state the one
    // before it left, so every second case returns to 540 by 960.
    const Case cases[] = {{"F11", SDLK_F11, KMOD_NONE, display.w, display.h},
                          {"F11Back", SDLK_F11, KMOD_NONE, 540, 960},
                          {"AltEnter", SDLK_RETURN, KMOD_LALT, display.w, display.h},
                          {"AltEnterBack", SDLK_RETURN, KMOD_LALT, 540, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(window->sdlWindow());
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = c.key;
        key.key.keysym.mod = c.mod;
        push(key);
        // The first of these frames polls the key; the others give the mode change time to settle
        // before the picture is taken.
        for (int i = 0; i < 5; ++i) frame(list);
        const fs::path shot = dir / (std::string(c.name) + ".png");
        frame(list, shot);
        EXPECT_EQ(window->widthPx(), c.w);
        EXPECT_EQ(window->heightPx(), c.h);
        const Image img = load(shot);
        ASSERT_EQ(img.w, c.w);
        ASSERT_EQ(img.h, c.h);
        // The four corners are enough to catch a viewport or buffer left at the old size, which
        // would leave at least one of them unpainted.
        for (auto [x, y] :
             {std::pair{0, 0}, {img.w - 1, 0}, {0, img.h - 1}, {img.w - 1, img.h - 1}}) {
            const unsigned char* p = img.at(x, y);
            EXPECT_TRUE(p[0] > 240 && p[1] < 15 && p[2] > 240)
                << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
}

TEST_F(WindowClient, MissingFontFallsBackToBuiltInWithOneWarning) {
    int warnings = 0;
    const int id = eng::Log::addObserver([&](eng::LogLevel level, std::string_view line) {
        if (level == eng::LogLevel::Warning &&
            line.find("no-such-font.ttf") != std::string_view::npos)
            ++warnings;
    });
    eng::WindowOptions options;
    options.fontPath = "/nonexistent/no-such-font.ttf";
    open(options);
    // The observer holds a reference to the local counter, so it must be gone before the test
    // returns.
    eng::Log::removeObserver(id);
    EXPECT_EQ(warnings, 1);
    ASSERT_NE(window->labelFont(), nullptr);

    // Labels still render with the fallback font.
    fs::create_directories(dir);
    buildFactory(list, 0.0f);
    frame(list, dir / "fallback.png");
    const Image img = load(dir / "fallback.png");
    ASSERT_TRUE(img.px);
    EXPECT_GT(brightInLabelBand(img), 150);
}

TEST_F(WindowClient, WarmDrawDoesNotTouchTheHeap) {
    buildFactory(list, 0.0f);
    // The first frames may allocate while GL objects are set up and buffers grow to the size of
    // the scene; only what comes after them has to be free of heap use.
    for (int i = 0; i < 5; ++i) frame(list);
    long allocs = 0;
    for (int i = 0; i < 10; ++i) {
        // Moving the first belt in place changes what is drawn without changing the number of
        // items, so the list itself needs no memory.
        list.items[1].texOffset.y = 0.1f * static_cast<float>(i);
        window->pollEvents();
        window->beginFrame();
        gAllocs = 0;
        // The flag is up around draw alone, so allocations by event polling, the GUI or the swap
        // are not held against the renderer.
        gCountAllocs = true;
        renderer->draw(list, window->widthPx(), window->heightPx());
        gCountAllocs = false;
        allocs += gAllocs.load();
        window->endFrame();
    }
    EXPECT_EQ(allocs, 0);
}

// The median frame is the cap's own period: a slow frame now and then (a loaded machine) moves
// neither it nor the bounds, which are tight enough that a cap of the wrong rate fails.
TEST_F(WindowClient, WithoutVsyncFramesAreCappedAtTheChosenRate) {
    struct {
        int fps;
        bool bySettings;  // as a settings change does it, after the window is open
    } cases[] = {{60, false}, {30, false}, {60, true}, {30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps" << (c.bySettings ? ", set later" : ""));
        eng::WindowOptions options;
        options.vsync = false;
        // A window whose settings change later opens at 15 frames a second. If setPacing had no
        // effect, its period of about 67 ms would miss the bounds of both rates.
        options.frameCap = c.bySettings ? 15 : c.fps;
        open(options);
        if (c.bySettings) window->setPacing(c.fps, 5);
        buildFactory(list, 0.0f);
        // One frame goes untimed, since the first draw also sets up the renderer and would take
        // longer.
        frame(list);
        std::vector<double> ms;
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < 15; ++i) {
            frame(list);
            const auto now = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        // With 15 samples, index 7 is the median, and nth_element puts just that one in place. At
        // 60 it must lie between about 15.8 and 21.7 ms, at 30 between 31.7 and 43.3 ms, so the
        // two ranges do not overlap.
        std::nth_element(ms.begin(), ms.begin() + 7, ms.end());
        const double period = 1000.0 / c.fps;
        EXPECT_GE(ms[7], 0.95 * period);
        EXPECT_LT(ms[7], 1.3 * period);
    }
}

TEST_F(WindowClient, LosingFocusEndsTheDragAndThrottlesToAboutFiveFrames) {
    renderer.reset();
    window.reset();
    window = std::make_unique<eng::Window>();  // defaults keep the throttle the fixture turns off
    renderer = std::make_unique<eng::Renderer>(window->labelFont());
    buildFactory(list, 0.0f);
    frame(list);

    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
    ASSERT_TRUE(window->pollEvents().primaryHeld);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    const eng::WindowInput& in = window->pollEvents();
    EXPECT_FALSE(in.focused);
    // No button-up event was sent: losing focus must itself end the drag, or the button would stay
    // held when its release goes to another window.
    EXPECT_TRUE(in.primaryReleased);
    EXPECT_FALSE(in.primaryHeld);
    window->beginFrame();
    window->endFrame();

    auto timeFrames = [&](int n) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) frame(list);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto unfocused = timeFrames(3);
    // Five frames a second means 200 ms each. Three frames must take at least 570 ms, which allows
    // for a little timer slack, and less than 1200 ms.
    EXPECT_GE(unfocused, 3 * 190);
    EXPECT_LT(unfocused, 3 * 400);

    // Focus is given back before the window is minimised, so the slow frames that follow can only
    // come from the minimised state.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    frame(list);
    EXPECT_GE(timeFrames(2), 2 * 190) << "minimised windows throttle too";

    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // This frame polls the event and is left out of the timing, as the throttle may still apply to
    // it.
    frame(list);
    EXPECT_LT(timeFrames(3), 3 * 150) << "back in front it should run at full rate";
}

TEST_F(WindowClient, ScreenshotIntoMissingFolderFails) {
    buildFactory(list, 0.0f);
    const eng::WindowInput& in = window->pollEvents();
    window->beginFrame();
    renderer->draw(list, in.widthPx, in.heightPx);
    // The fixture's folder has not been created in this test, so the file cannot be opened. The
    // failure must come back as false, after which the frame is still ended in the normal way.
    EXPECT_FALSE(
        renderer->writeScreenshot(dir / "no" / "such" / "folder.png", in.widthPx, in.heightPx));
    EXPECT_FALSE(renderer->writeScreenshot(dir / "zero.png", 0, in.heightPx));
    window->endFrame();
}

}  // namespace
