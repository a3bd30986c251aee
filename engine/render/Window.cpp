/*
 * Opens an SDL window with a GL context, runs Dear ImGui on it and drives the frame loop. The
 * constructor starts the font build on another thread, makes the window and context, then hands
 * the finished atlas to ImGui. In a frame, pollEvents turns SDL events into the shared input_
 * record, beginFrame opens the ImGui frame, and endFrame draws it, swaps and sleeps as needed. The
 * size and visibility kept in input_ also steer the viewport and the pacing. Failed construction
 * and the destructor both end in shutdown, which copes with a half-built window.
 */
#include "engine/render/Window.h"

#include "engine/core/Background.h"
#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/RasteriserThreads.h"
#include "engine/render/UiFonts.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <future>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

// The time one frame lasts at this rate: 60 gives about 16.67 ms, 5 gives 200 ms. The rate must be
// above zero; setPacing sees to that before calling.
Clock::duration frameOf(int fps) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
}
// Some drivers accept a swap interval yet never block (no display, hidden windows); a run of
// frames faster than any real monitor means the sleep cap has to take over.
constexpr auto kImplausiblyFast = std::chrono::milliseconds(3);
// The fast frames must come in a row, since one slower frame sets the count back to zero, so a few
// quick swaps do not turn vsync off.
constexpr int kFastFramesBeforeCap = 30;

// The GL attributes must be set before SDL_CreateWindow, which picks the pixel format from them.
// Gives null on failure, with the reason left in SDL_GetError for the constructor.
SDL_Window* createWindow(const WindowOptions& o) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 on the page's canvas.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // macOS gives a core context of this version only when it is forward compatible.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // No samples here: the renderer draws 3D into a multisampled target of its own.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // A remembered size from a bigger screen (or a hand-edited store) would open off screen.
    int width = o.width, height = o.height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        if (width > usable.w || height > usable.h) {
            Log::info("Window size {}x{} is larger than the screen; {}x{} is used", width, height,
                      std::min(width, usable.w), std::min(height, usable.h));
        }
        // Width and height are cut separately, so the shape may change: 540x960 on a usable area
        // of 1366x728 becomes 540x728. If the bounds cannot be read, the requested size stands.
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                            height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

}  // namespace

// The order matters here: the context must be current before setPacing and the GL queries, and the
// font build must be over before setupImGui creates the ImGui context. A throwing constructor
// never reaches the destructor, so the failure paths past SDL's start call shutdown themselves.
Window::Window(const WindowOptions& options) : throttle_(options.throttleWhenInactive) {
    // Before any thread that might read the environment, and before the driver is loaded.
    const std::optional<int> rasteriserThreads = FitRasteriserThreads();
    // Rasterising the glyphs overlaps making the window and its context.
    std::future<UiFonts> fonts =
        std::async(kBackground, BuildUiFonts,
                   UiFontFiles{options.fontPath, options.titleFontPath, options.iconFontPath},
                   options.uiFontSize, options.labelFontSize);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video init failed: ") + SDL_GetError());

    window_ = createWindow(options);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!window_ || !context_) {
        // Copied before shutdown, whose own SDL calls could replace the error text.
        std::string why = SDL_GetError();
        shutdown();
        throw std::runtime_error("No OpenGL 3.3 (or WebGL 2) window: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    setPacing(options.vsync ? 0 : options.frameCap, options.inactiveFps);
    Log::info("OpenGL {} on {}{}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              GlRendererName(), vsync_ ? "" : " (no vsync, capped by sleeping)");
    const char* device = GlRendererName();
    if (rasteriserThreads && device &&
        std::string_view(device).find("llvmpipe") != std::string_view::npos)
        Log::info("llvmpipe rasterises on {} threads (LP_NUM_THREADS)", *rasteriserThreads);

    try {
        // get() waits for the font thread and rethrows whatever the build threw, which is why it
        // stands inside the try.
        setupImGui(fonts.get());
    } catch (...) {
        shutdown();
        throw;
    }
    // beginFrame and the size getters may be used before the first pollEvents, so the drawable
    // size is read once here.
    refreshSize();
    // Events keep these current from here on.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    input_.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    input_.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    input_.hidden = (flags & SDL_WINDOW_HIDDEN) != 0;
}

void Window::setupImGui(UiFonts fonts) {
    IMGUI_CHECKVERSION();
    // Ownership passes to the raw fonts_ pointer at once, so shutdown can free the atlas even if a
    // later step throws. A context given an atlas from outside does not delete it.
    fonts_ = fonts.atlas.release();
    imgui_ = ImGui::CreateContext(fonts_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps its own settings; no imgui.ini in the cwd
    ImGui::StyleColorsDark();
    io.FontDefault = fonts.ui;
    labelFont_ = fonts.label;
    labelRim_ = std::move(fonts.labelRim);

    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    // The GL backend starts only if the SDL one did. The two flags tell shutdown which of them to
    // undo.
    imguiGl_ = imguiSdl_ && ImGui_ImplOpenGL3_Init(kGlslVersion);
    if (!imguiGl_) throw std::runtime_error("Dear ImGui backends failed to start");
}

Window::~Window() {
    shutdown();
}

// Takes things down in reverse order of making: backends while the GL context still lives, then
// the ImGui context, then the atlas it used, then GL and the window. Handles and flags are cleared
// as it goes, and those still unset are skipped.
void Window::shutdown() {
    if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext(imgui_);
    imgui_ = nullptr;
    UiFontsDeleter()(fonts_);  // the context only borrowed it
    fonts_ = nullptr;
    imguiGl_ = imguiSdl_ = false;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    // SDL counts starts of a subsystem, so this gives back only the one made by the constructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::refreshSize() {
    SDL_GL_GetDrawableSize(window_, &input_.widthPx, &input_.heightPx);
}

// Clears what lasts a single frame, then applies the queued events in order. primaryHeld, focused,
// minimised, hidden and quitRequested carry over between calls, as only their own events change
// them.
const WindowInput& Window::pollEvents() {
    WindowInput& in = input_;
    in.primaryPressed = in.primaryReleased = false;
    in.middlePressed = in.middleReleased = false;
    in.doubleClick = false;
    in.escapePressed = false;
    in.wheel = 0.0f;

    int winW = 1, winH = 1;
    float sx = 1.0f, sy = 1.0f;
    // Mouse events come in window points; HiDPI drawables have more pixels than points.
    auto measure = [&] {
        SDL_GetWindowSize(window_, &winW, &winH);
        refreshSize();
        // A 540 point wide window with 1080 pixels gives 2. A zero size falls back to 1 rather
        // than dividing by zero.
        sx = winW > 0 ? static_cast<float>(in.widthPx) / winW : 1.0f;
        sy = winH > 0 ? static_cast<float>(in.heightPx) / winH : 1.0f;
    };
    measure();
    auto setPointer = [&](int x, int y) {
        // Moves to the pixel centre and flips y, since SDL counts from the top. With a scale of 2
        // and a height of 960 points, the point (10, 0) becomes (21, 1919).
        in.pointer = {(x + 0.5f) * sx, (winH - (y + 0.5f)) * sy};
    };

    // ImGui works this out when a frame starts, so it is the last frame's answer and holds for the
    // whole batch of events.
    const bool typing = ImGui::GetIO().WantTextInput;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui gets the event first, whether or not the game then uses it.
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT:
                in.quitRequested = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        in.quitRequested = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        measure();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        in.focused = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        in.focused = false;
                        // A release outside a lost window never arrives; end the drag here.
                        if (in.primaryHeld) {
                            in.primaryHeld = false;
                            in.primaryReleased = true;
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        in.minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        in.minimised = false;
                        break;
                    // Unmapped (another workspace, a window manager's hide, xdotool windowunmap):
                    // as unseen as a minimised window.
                    case SDL_WINDOWEVENT_HIDDEN:
                        in.hidden = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        in.hidden = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Holding a key sends repeats; without this, holding F11 would keep flipping
                // fullscreen.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE && !typing) in.escapePressed = true;
                if (e.key.keysym.sym == SDLK_F11 ||
                    ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                     (e.key.keysym.mod & KMOD_ALT))) {
                    toggleFullscreen();
                    // The toggle changes the size, and later mouse events in this batch need the
                    // new scale.
                    measure();
                }
                break;
            case SDL_MOUSEMOTION:
                setPointer(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                setPointer(e.button.x, e.button.y);
                if (e.button.button == SDL_BUTTON_LEFT) {
                    in.primaryPressed = in.primaryHeld = true;
                    // SDL counts quick presses in a row, so a third one also sets this.
                    if (e.button.clicks >= 2) in.doubleClick = true;
                } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                    in.middlePressed = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                setPointer(e.button.x, e.button.y);
                // Checking primaryHeld keeps a release from being reported twice when losing focus
                // has already ended the drag.
                if (e.button.button == SDL_BUTTON_LEFT && in.primaryHeld) {
                    in.primaryHeld = false;
                    in.primaryReleased = true;
                } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                    in.middleReleased = true;
                }
                break;
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                // Flipped means the system's natural scrolling has reversed the sign; turning it
                // back keeps positive as away from the user.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                // Several wheel events can arrive in one frame, so they add up.
                in.wheel += y;
                break;
            }
            default:
                break;
        }
    }
    refreshSize();
    in.uiWantsPointer = ImGui::GetIO().WantCaptureMouse;
    return in;
}

// A second call before the frame is closed does nothing, so the first call's gui choice stands.
// The choice is kept in guiPass_ for renderUi and endFrame.
void Window::beginFrame(bool gui) {
    if (frameOpen_) return;
    guiPass_ = gui;
    if (gui) ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    frameOpen_ = true;
}

void Window::renderUi() {
    if (!frameOpen_) return;
    // Cleared first, so that endFrame's own call does nothing when the caller has already drawn
    // the UI.
    frameOpen_ = false;
    // Needed even when the GUI is dropped, because it also closes the ImGui frame.
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    uiDrawCalls_ = 0;
    if (!guiPass_) return;
    for (int i = 0; i < data->CmdListsCount; ++i) uiDrawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    // Earlier drawing may have left another framebuffer bound; the UI belongs in the window's back
    // buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, input_.widthPx, input_.heightPx);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::endFrame() {
    renderUi();
    const Clock::time_point before = Clock::now();
    SDL_GL_SwapWindow(window_);
    swapSeconds_ = std::chrono::duration<double>(Clock::now() - before).count();
    pace();
    // A frame without its GUI stands in for the whole one, which follows it unpaced.
    if (!guiPass_) lastFrame_ = Clock::time_point{};
}

void Window::skipFrame() {
    if (frameOpen_) {
        // Closes the ImGui frame without building draw data, so that the next beginFrame can open
        // a new one.
        ImGui::EndFrame();
        frameOpen_ = false;
    }
    pace();
}

bool Window::visible() const {
    return !input_.minimised && !input_.hidden;
}

void Window::pace() {
#ifdef __EMSCRIPTEN__
    // The browser's frame callback paces the loop; a sleep here would only spin.
    return;
#endif
    const Clock::time_point now = Clock::now();
    // Pacing spaces frames apart; the first one has none before it to wait for.
    if (lastFrame_ == Clock::time_point{}) {
        // Also reached after a frame without its GUI, since endFrame sets the mark back to none.
        lastFrame_ = now;
        return;
    }
    const auto spent = now - lastFrame_;
    Clock::duration minimum = Clock::duration::zero();
    // Being inactive comes before both vsync and the cap: at 5 fps a frame that took 20 ms waits
    // another 180.
    if (throttle_ && (!input_.focused || !visible())) {
        minimum = inactiveFrame_;
    } else if (!vsync_) {
        minimum = cappedFrame_;
    } else {
        fastFrames_ = spent < kImplausiblyFast ? fastFrames_ + 1 : 0;
        if (fastFrames_ >= kFastFramesBeforeCap) {
            // This call still does not sleep; the cap applies from the next one, until setPacing
            // tries vsync again.
            vsync_ = false;
            Log::info("Swaps do not wait for the display; capping frames by sleeping");
        }
    }
    if (spent < minimum) std::this_thread::sleep_for(minimum - spent);
    // Read anew after the sleep, so a sleep that ran long is not made up for by a shorter next
    // frame.
    lastFrame_ = Clock::now();
}

void Window::setPacing(int frameCap, int inactiveFps) {
    inactiveFrame_ = frameOf(std::max(1, inactiveFps));
    // Set even when vsync is asked for, as pace falls back on it if swaps turn out not to wait.
    cappedFrame_ = frameOf(frameCap > 0 ? frameCap : 60);
    fastFrames_ = 0;
    if (frameCap > 0) {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    } else {
        // SDL returns 0 when the interval was accepted; otherwise the sleeping cap is used from
        // the start.
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    }
}

void Window::setUiScale(float scale) {
    ImGui::GetIO().FontGlobalScale = scale;
}

void Window::setFullscreen(bool on) {
    if (on != fullscreen()) toggleFullscreen();
}

glm::ivec2 Window::windowedSize() const {
    // SDL would report the fullscreen size here, so the size saved on entering is given.
    if (fullscreen()) return {windowedW_, windowedH_};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Entering saves the window's place and size before anything alters them; leaving drops fullscreen
// first, then puts back border, size and position.
void Window::toggleFullscreen() {
    if (fullscreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    } else {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(window_);
        // An unknown display index falls back to display 0. If the bounds cannot be read, only the
        // plain fullscreen request below is made.
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            // A window manager makes these moot; without one, they are the fullscreen.
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    refreshSize();
}

bool Window::fullscreen() const {
    // The desktop flag includes SDL's plain fullscreen bit, so this is true for either kind.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace eng
