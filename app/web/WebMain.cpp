// slicework in the browser: the window client's frame on the browser's frame callback, the data
// folder in IndexedDB (WebStorage), sound through Web Audio once the player first taps, and a
// few exported calls for the page and its test (WebProbe).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/client/FramePhases.h"
#include "app/client/ScreenRects.h"
#include "app/client/ServiceOverlays.h"
#include "app/session/GameSession.h"
#include "app/session/Options.h"
#include "app/session/StartupClock.h"
#include "app/web/WebProbe.h"
#include "app/web/WebStorage.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/graphics/SceneView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenButtons.h"
#include "game/presentation/PlayerSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The page's viewport in CSS pixels, which the canvas fills.
EM_JS(int, js_viewport_width, (), { return window.innerWidth | 0; });
EM_JS(int, js_viewport_height, (), { return window.innerHeight | 0; });
EM_JS(void, js_first_frame, (), { Module.sliceworkFirstFrame(); });

class WebClient {
  public:
    WebClient(Options options) : options_(std::move(options)), session_(options_, {}) {
        eng::WindowOptions wo;
        wo.width = std::max(1, js_viewport_width());
        wo.height = std::max(1, js_viewport_height());
        window_ = std::make_unique<eng::Window>(wo);
        renderer_ = std::make_unique<eng::Renderer>(window_->labelFont(),
                                                    std::future<eng::Renderer::TextureChains>{},
                                                    &window_->labelRim());
        list_.items.reserve(4096);
        session_.world().setAudio(&audio_);
        session_.Start();
        // The player closes shown videos, as in the window.
        session_.sdks().ads.SetAutoCloseVideos(false);
        followUiScale(PlayerSettings::Load(session_.prefs()));
        last_ = Clock::now();
    }

    ~WebClient() {
        session_.world().setAudio(nullptr);
        session_.Shutdown();
    }

    void Frame() {
        const auto frameStart = Clock::now();
        const eng::WindowInput& in = window_->pollEvents();
        if (in.escapePressed) session_.Escape();
        eng::World& world = session_.world();
        eng::Pointer& ptr = world.pointer();
        ptr.screenSize = glm::vec2(in.widthPx, in.heightPx);
        ptr.uiScale = uiScale_;
        // Browsers let sound start only after the player's gesture: the first press opens it.
        if (in.primaryPressed && !audio_.attached())
            audio_.attach(eng::OpenSdlAudio(session_.audioClips()));
        session_.BeforeFrame();
        if (!in.uiWantsPointer) {
            if (in.primaryHeld && !in.primaryPressed)
                ptr.axisMouseX += (in.pointer.x - ptr.position.x) * eng::Pointer::kMouseXPerPixel;
            if (in.primaryHeld || in.primaryPressed || in.primaryReleased)
                ptr.position = in.pointer;
            ptr.pressed = ptr.pressed || in.primaryPressed;
            ptr.released = ptr.released || in.primaryReleased;
            ptr.held = ptr.held || in.primaryHeld;
        }
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        eng::PressScreenButtons(world);
        world.Step(dt);
        if (!visible_) {
            window_->skipFrame();
            world.EndFrame();
            afterFrame();
            return;
        }
        FramePhases::Figures figures;
        figures.logicMs =
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        window_->beginFrame();
        eng::FillRenderList(world, list_, ptr.screenSize);
        renderer_->draw(list_, in.widthPx, in.heightPx);
        drawnSize_ = {in.widthPx, in.heightPx};
        overlays_.Draw(world, session_.sdks(), phases_.recentText());
        window_->endFrame();
        world.EndFrame();
        const eng::RenderStats& drawn = renderer_->stats();
        figures.drawCalls = drawn.drawCalls;
        figures.uiDrawCalls = window_->uiDrawCalls();
        figures.items = drawn.items;
        figures.culled = drawn.culled;
        figures.triangles = drawn.triangles;
        phases_.Frame(world.time().time, figures);
        ++drawnFrames_;
        if (drawnFrames_ == 1) js_first_frame();
        afterFrame();
    }

    // The tab was hidden or shown: what is not yet written goes now, and the loop slows down.
    void SetVisible(bool visible) {
        visible_ = visible;
        if (!visible) SaveNow();
        applyPacing();
    }

    void SaveNow() {
        session_.prefs().Flush();
        seenWrites_ = session_.prefs().writeCount();
        web::Sync();
    }

    GameSession& session() { return session_; }
    // Where the last drawn frame put what the player reads and presses (ScreenRects.h).
    std::string screenRects() {
        return ScreenRects(session_.world(), list_, *renderer_, drawnSize_.x, drawnSize_.y).dump();
    }
    eng::Window& window() { return *window_; }
    long drawnFrames() const { return drawnFrames_; }
    // Once the loop exists: its timing can only be set then.
    void StartPacing() { applyPacing(); }

  private:
    void afterFrame() {
        // Each commit of the store goes on to IndexedDB.
        const long long writes = session_.prefs().writeCount();
        if (writes != seenWrites_) {
            seenWrites_ = writes;
            web::Sync();
        }
        const PlayerSettings s = PlayerSettings::Load(session_.prefs());
        if (s.frameCap != cap_ || s.lowLoad != lowLoad_) applyPacing();
        followUiScale(s);
    }

    // The Settings' UI scale (or the page's option) sizes the screen UI, as in the window.
    void followUiScale(const PlayerSettings& s) {
        const float scale = options_.uiScale.value_or(s.uiScale);
        if (scale == uiScale_) return;
        uiScale_ = scale;
        window_->setUiScale(scale);
    }

    void applyPacing() {
        const PlayerSettings s = PlayerSettings::Load(session_.prefs());
        cap_ = s.frameCap;
        lowLoad_ = s.lowLoad;
        if (!visible_) {
            // Hidden tabs get no frame callbacks; timers keep the factory going at a low rate.
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000 / s.inactiveFps());
        } else {
            // Every frame of the display, or every second one for the 30 fps cap.
            emscripten_set_main_loop_timing(EM_TIMING_RAF,
                                            cap_ == PlayerSettings::FrameCap::Fps30 ? 2 : 1);
        }
    }

    Options options_;
    GameSession session_;
    std::unique_ptr<eng::Window> window_;
    std::unique_ptr<eng::Renderer> renderer_;
    eng::RenderList list_;
    glm::ivec2 drawnSize_{0, 0};
    eng::DeferredAudioBackend audio_;
    ServiceOverlays overlays_;
    FramePhases phases_;
    Clock::time_point last_;
    long long seenWrites_ = 0;
    long drawnFrames_ = 0;
    bool visible_ = true;
    PlayerSettings::FrameCap cap_ = PlayerSettings::FrameCap::Fps60;
    bool lowLoad_ = false;
    float uiScale_ = 1.0f;
};

// The one client of the page: the loop and the page's calls reach it here.
WebClient* client = nullptr;

void frame() {
    client->Frame();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (client) client->SetVisible(!e->hidden);
    return EM_FALSE;
}

}  // namespace

extern "C" {

// The page calls this as it goes away (pagehide), where no frame may follow.
EMSCRIPTEN_KEEPALIVE void slicework_save() {
    if (client) client->SaveNow();
}

// A JSON object that the caller frees (WebProbe.h).
EMSCRIPTEN_KEEPALIVE char* slicework_probe(const char* path) {
    const std::string text =
        client ? web::Probe(client->session(), client->window(), client->drawnFrames(),
                            web::StorageAvailable(), path ? path : "")
               : std::string("{}");
    return strdup(text.c_str());
}

// The last frame's screen rectangles, a JSON array that the caller frees.
EMSCRIPTEN_KEEPALIVE char* slicework_screen_rects() {
    return strdup(client ? client->screenRects().c_str() : "[]");
}

}  // extern "C"

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), stderr);
        return parsed.exitCode;
    }
    Options o = *parsed.options;
    if (o.dataDir.empty()) o.dataDir = web::kDataDir;
    try {
        client = new WebClient(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slicework: %s\n", e.what());
        EM_ASM({ Module.sliceworkFailed(UTF8ToString($0)); }, e.what());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    // The client lives as long as the page; main returns and the browser drives the frames.
    emscripten_set_main_loop(frame, 0, 0);
    client->StartPacing();
    return 0;
}
