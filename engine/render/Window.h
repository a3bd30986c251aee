#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context and Dear ImGui on top.
// - One Window at a time per process: ImGui and the GL context are process-wide.
// - The constructor throws std::runtime_error when no window or context can be had; the caller
//   can then fall back to running headless.
// - It owns only the video part of SDL; audio and other subsystems are left to their owners.
// - Its pixel format has no samples (the Renderer multisamples 3D in a target of its own), and
//   its fonts are rasterised on another thread while the window and context are made.
// - A frame is pollEvents(), beginFrame(), drawing, endFrame(). endFrame() sleeps to pace the
//   loop (vsync, or about 60 fps without it, about 5 fps when unfocused, minimised or hidden);
//   the caller must keep game time from a real clock, not from frame counts. While the window
//   cannot be seen (!visible()), skipFrame() in place of drawing and endFrame() paces alike.
// - Closing the window asks to quit; Esc is reported (not while an ImGui text field has the
//   keys) for the game to open its menu; F11 or Alt+Enter toggles desktop fullscreen. The window
//   itself is first made to cover the display, since an X server without a window manager resizes
//   nothing for a fullscreen request, while SDL reports the display's size all the same.
// - widthPx/heightPx are the drawable's size, read every frame and on every size change; the
//   pointer mapping follows them.
// - Anything made with GL (Renderer, textures) must be destroyed before the Window.
#include "engine/render/LabelRim.h"

#include <glm/glm.hpp>

#include <chrono>
#include <string>

struct SDL_Window;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace eng {

struct UiFonts;

struct WindowInput {
    bool quitRequested = false;    // stays set until cancelQuit()
    glm::vec2 pointer{0.0f};       // pixel centres, origin bottom left
    bool primaryPressed = false;   // went down this frame
    bool primaryReleased = false;  // went up this frame (also when focus is lost while held)
    bool primaryHeld = false;
    bool middlePressed = false;
    bool middleReleased = false;
    float wheel = 0.0f;           // notches this frame, positive away from the user
    bool doubleClick = false;     // the primary press this frame was the second of a double click
    bool escapePressed = false;   // this frame
    bool uiWantsPointer = false;  // ImGui is under the pointer: the game should not take clicks
    int widthPx = 0;
    int heightPx = 0;
    bool focused = false;
    bool minimised = false;
    bool hidden = false;  // unmapped: not on screen, though not minimised
};

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Slicework";
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Titles, amounts and buttons: rounded; empty or missing leaves them in fontPath's font.
    std::string titleFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    // The icons on buttons and boosters; missing shows the fallback mark in their place.
    std::string iconFontPath = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    float uiFontSize = 18.0f;
    // Labels are drawn scaled from this size; big enough that headline text stays crisp.
    float labelFontSize = 64.0f;
    bool vsync = true;
    int frameCap = 60;    // frames per second when vsync is off
    int inactiveFps = 5;  // while unfocused, minimised or hidden
    // Off for capture runs, where every frame should be drawn at full speed.
    bool throttleWhenInactive = true;
};

class Window {
  public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL events (ImGui sees them too) and returns this frame's input.
    const WindowInput& pollEvents();
    void cancelQuit() { input_.quitRequested = false; }

    // Starts the ImGui frame; game ImGui calls and Renderer::draw go after this. gui false: the
    // frame shows what was drawn with GL alone and its GUI is dropped, so nothing of the GUI's
    // GL side is made yet (its shaders, which a software rasteriser compiles at the first draw,
    // some 60-90 ms with a cold shader cache, and its font texture): for a first frame that
    // should show at once.
    void beginFrame(bool gui = true);
    // Draws the ImGui frame into the back buffer now (endFrame does it if not yet done). Call it
    // before Renderer::writeScreenshot to have the text in the picture.
    void renderUi();
    // Renders ImGui if needed, swaps and paces.
    void endFrame();
    // Instead of endFrame while nothing can be seen: no drawing, no swap, the same pacing.
    void skipFrame();
    // Neither minimised nor hidden.
    bool visible() const;

    void toggleFullscreen();
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Points of the window when not fullscreen (what it goes back to).
    glm::ivec2 windowedSize() const;
    // frameCap 0: vsync (sleeping to 60 fps where swaps do not wait); else that many frames a
    // second by sleeping. inactiveFps while unfocused, minimised or hidden.
    void setPacing(int frameCap, int inactiveFps);
    // Scales the screen UI drawn with ImGui (overlays, notices): for HiDPI screens.
    void setUiScale(float scale);
    bool vsyncActive() const { return vsync_; }
    // Of the last frame: the GUI pass's draw calls, and the time the swap itself took.
    int uiDrawCalls() const { return uiDrawCalls_; }
    double swapSeconds() const { return swapSeconds_; }
    int widthPx() const { return input_.widthPx; }
    int heightPx() const { return input_.heightPx; }
    ImFont* labelFont() const { return labelFont_; }
    const LabelRim& labelRim() const { return labelRim_; }  // of labelFont()
    SDL_Window* sdlWindow() const { return window_; }

  private:
    void shutdown();
    void setupImGui(UiFonts fonts);
    void refreshSize();
    void pace();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    ImFontAtlas* fonts_ = nullptr;
    bool imguiSdl_ = false;
    bool imguiGl_ = false;
    bool frameOpen_ = false;
    bool guiPass_ = true;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // kept while fullscreen
    bool vsync_ = false;
    bool throttle_ = true;
    int fastFrames_ = 0;
    int uiDrawCalls_ = 0;
    double swapSeconds_ = 0;
    std::chrono::steady_clock::duration cappedFrame_{};
    std::chrono::steady_clock::duration inactiveFrame_{};
    ImFont* labelFont_ = nullptr;
    LabelRim labelRim_;
    WindowInput input_;
    std::chrono::steady_clock::time_point lastFrame_{};  // none before the first frame
};

}  // namespace eng
