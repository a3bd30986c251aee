#include "app/desktop/WindowClient.h"

#include <cstdio>

#ifndef SLICEWORK_HAS_WINDOW
int RunWindowClient(GameSession&, const Options&) {
    std::fprintf(stderr, "slicework: this build has no window client; run with --headless\n");
    return 2;
}
#else
#include <chrono>
#include <functional>
#include <future>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/client/FramePhases.h"
#include "app/client/SaveNotice.h"
#include "app/client/ScreenRects.h"
#include "app/client/ServiceOverlays.h"
#include "app/desktop/DisplayWatchdog.h"
#include "app/desktop/WindowSettings.h"
#include "app/session/StartupClock.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/graphics/SceneView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenButtons.h"

namespace {

bool ready(const std::future<eng::SdlMixerOpening>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

int RunWindowClient(GameSession& session, const Options& options) {
#if defined(__GLIBC__)
    // A software GL driver frees and takes back megabytes every frame; returned to the system
    // each time, they come back as page faults (a fifth of such a frame). Kept instead.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
    // Texture pixels need no GL: they are made while the window opens.
    std::future<eng::Renderer::TextureChains> textures =
        std::async(std::launch::async, eng::makeAllTextures);
    eng::WindowOptions wo;
    // A capture run draws every frame: no throttling while Xvfb has no focus.
    wo.throttleWhenInactive = options.screenshot.empty();
    WindowSettings settings(session.prefs(), options);
    settings.Configure(wo);
    std::unique_ptr<eng::Window> window;
    try {
        DisplayWatchdog watchdog(session.prefs());
        window = std::make_unique<eng::Window>(wo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slicework: no window (%s); run with --headless\n", e.what());
        return 1;
    }
    settings.Opened(*window);
    int rc = 0;
    eng::World& world = session.world();
    eng::DeferredAudioBackend audio;
    world.setAudio(&audio);
    std::future<eng::SdlMixerOpening> device;
    {
        eng::Renderer renderer(window->labelFont(), std::move(textures), &window->labelRim());
        eng::RenderList list;
        list.items.reserve(4096);
        session.Start();
        // The player closes shown videos here; headless they close themselves.
        session.sdks().ads.SetAutoCloseVideos(false);
        ServiceOverlays overlays;
        SaveNotice saveNotice;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        StartupClock startup;
        FramePhases phases;
        bool multisampled = false;
        bool deviceAsked = false;
        bool drewAFrame = false;
        auto msSince = [](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        };
        while (true) {
            const auto frameStart = Clock::now();
            // The sound device opens beside the frames after the first, which it would slow
            // (libraries to load); sources play into the stand-in meanwhile. SDL's video is up,
            // and audio start-up touches none of what the frame loop calls.
            if (!deviceAsked && world.time().frameCount > 0) {
                deviceAsked = true;
                device = std::async(std::launch::async, eng::OpenSdlMixerDevice,
                                    std::cref(session.audioClips()));
            }
            if (ready(device)) audio.attach(eng::ReportSdlMixerAudio(device.get()));
            const eng::WindowInput& in = window->pollEvents();
            if (in.quitRequested) break;
            // The pause menu where the scene has one; else (loading) Esc quits.
            if (in.escapePressed && !session.Escape()) break;
            settings.Frame(*window);
            eng::Pointer& ptr = world.pointer();
            // Before the script's taps, which count pixels on this size.
            ptr.screenSize = glm::vec2(in.widthPx, in.heightPx);
            ptr.uiScale = settings.uiScale();
            session.BeforeFrame();
            if (session.quitRequested()) break;
            if (!in.uiWantsPointer) {
                // A drag with the mouse or a finger moves the "Mouse X" axis, as a script's does.
                if (in.primaryHeld && !in.primaryPressed) {
                    ptr.axisMouseX +=
                        (in.pointer.x - ptr.position.x) * eng::Pointer::kMouseXPerPixel;
                }
                if (in.primaryHeld || in.primaryPressed || in.primaryReleased) {
                    ptr.position = in.pointer;
                }
                if (in.primaryPressed) ptr.pressPosition = in.pointer;
                ptr.pressed = ptr.pressed || in.primaryPressed;
                ptr.released = ptr.released || in.primaryReleased;
                ptr.held = ptr.held || in.primaryHeld;
            }
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            eng::PressScreenButtons(world);
            startup.FrameStarting(world);
            world.Step(dt);
            const bool done = options.seconds && world.time().unscaledTime >= *options.seconds;
            // Nothing on screen: the game goes on at its pace, the drawing waits.
            if (!window->visible() && options.screenshot.empty()) {
                window->skipFrame();
                world.EndFrame();
                startup.FrameEnded();
                if (done) break;
                continue;
            }
            FramePhases::Figures figures;
            figures.logicMs = msSince(frameStart);
            const auto submitStart = Clock::now();
            // The first frame shows the screen's backdrop at once; its panels and text follow
            // with the next, as a software rasteriser compiles the GUI's shaders at their first
            // draw. A run that ends on its first frame draws it whole.
            const bool whole = drewAFrame || done;
            window->beginFrame(whole);
            drewAFrame = true;
            eng::FillRenderList(world, list, ptr.screenSize);
            renderer.draw(list, in.widthPx, in.heightPx);
            if (done)
                session.SetScreenRects(ScreenRects(world, list, renderer, in.widthPx, in.heightPx));
            overlays.Draw(world, session.sdks(), phases.recentText());
            saveNotice.Draw(session.prefs());
            window->renderUi();
            figures.submitMs = msSince(submitStart);
            if (done && !options.screenshot.empty()) {
                if (!renderer.writeScreenshot(options.screenshot, in.widthPx, in.heightPx)) {
                    std::fprintf(stderr, "slicework: cannot write %s\n",
                                 options.screenshot.c_str());
                    rc = 1;
                }
            }
            window->endFrame();
            world.EndFrame();
            startup.FrameEnded();
            if (whole) startup.WholeFrameEnded();
            const eng::RenderStats& drawn = renderer.stats();
            figures.swapMs = window->swapSeconds() * 1e3;
            // A swap that waits for the display is no work of the frame's.
            renderer.frameTook(figures.logicMs + figures.submitMs +
                               (window->vsyncActive() ? 0.0 : figures.swapMs));
            figures.drawCalls = drawn.drawCalls;
            figures.uiDrawCalls = window->uiDrawCalls();
            figures.items = drawn.items;
            figures.culled = drawn.culled;
            figures.triangles = drawn.triangles;
            figures.renderScale = drawn.scale;
            phases.Frame(world.time().time, figures);
            multisampled = drawn.multisampled;
            if (done) break;
        }
        session.SetWindowFigures(phases.Summary(multisampled));
    }
    settings.Closing(*window);
    // Before SDL's video goes: the device may still be opening.
    if (device.valid()) audio.attach(eng::ReportSdlMixerAudio(device.get()));
    world.setAudio(nullptr);
    window.reset();
    return rc;
}
#endif
