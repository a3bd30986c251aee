/*
 * Draws four ImGui overlays once a frame: the frame-rate label, the log console, the ad debugger
 * and the rewarded video. Draw first refreshes two cached references to scene components, then
 * shows whichever overlays exist or are open, with the video last so that it takes focus above the
 * others. Input goes back the same way: clicks, wheel and drags to the label, button presses to
 * the ad SDK. Everything needs an ImGui frame in progress, and without SLICEWORK_HAS_WINDOW only
 * an empty Draw is built.
 */
#include "app/client/ServiceOverlays.h"

#ifdef SLICEWORK_HAS_WINDOW
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/World.h"
#include "game/presentation/FPSLabel.h"
#include "game/presentation/LogConsole.h"
#include "game/services/MornvaleSDKManager.h"
#include "sdk/Sdks.h"

// The counter drops only while a reference is missing. Starting at 0, the first call searches at
// once; after that 60 calls return early and the 61st searches again. The loop has no early exit,
// so with several matches the last one found is kept.
void ServiceOverlays::findOverlays(eng::World& world) {
    // The overlays are made once at start; look again only now and then while one is missing.
    if ((label_ && console_) || framesToSearch_-- > 0) return;
    framesToSearch_ = 60;
    for (const auto& o : world.objects()) {
        if (o->destroyed()) continue;
        if (auto* l = o->GetComponent<FPSLabel>()) label_ = l;
        if (auto* c = o->GetComponent<LogConsole>()) console_ = c;
    }
}

void ServiceOverlays::Draw(eng::World& world, sdk::Sdks& sdks, const char* frameFigures) {
    findOverlays(world);
    if (FPSLabel* l = label_.tryGet()) drawFpsLabel(*l, frameFigures);
    if (const LogConsole* c = console_.tryGet()) drawConsole(*c);
    if (sdks.ads.debuggerOpen()) drawDebugger(sdks);
    if (sdks.ads.IsShowingVideo()) drawVideo(sdks);
}

void ServiceOverlays::drawVideo(sdk::Sdks& sdks) {
    sdk::AdMediationSdk& ads = sdks.ads;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::SetNextWindowFocus();
    ImGui::Begin(
        "##rewarded", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // Read once, so the text and the close button agree within a frame even if the state changes
    // between them.
    const double left = ads.VideoSecondsLeft();
    // Offsets grow with the UI scale, as the text does, so nothing runs off the screen.
    const float u = io.FontGlobalScale > 0.0f ? io.FontGlobalScale : 1.0f;
    // Centres a block about 240 units wide: a 1280 px display at scale 1 gives 520, and a 200 px
    // one would give -20, so it is held at 0.
    const float textX = std::max(0.0f, io.DisplaySize.x * 0.5f - 120.0f * u);
    ImGui::SetWindowFontScale(2.0f);
    ImGui::SetCursorPos(ImVec2(textX, io.DisplaySize.y * 0.4f));
    ImGui::TextUnformatted("Rewarded video");
    ImGui::SetCursorPosX(textX);
    if (left > 0.0) {
        // Rounded up, so 4.2 s left reads 5 and the countdown never shows 0 before the reward.
        ImGui::Text("Reward in %d s", static_cast<int>(std::ceil(left)));
    } else {
        ImGui::TextUnformatted("Reward earned");
    }
    ImGui::SetCursorPosX(textX);
    if (ImGui::Button("Learn more")) ads.ClickVideo();
    ImGui::SetWindowFontScale(1.0f);
    // Closing early is allowed; the close control grows once the reward is earned.
    ImGui::SetCursorPos(ImVec2(io.DisplaySize.x - 90.0f * u, 10.0f * u));
    // ImGui takes a button's identity from its label, so a press begun on "Skip x" does not count
    // as a click on "Close x" if the reward arrives in between.
    if (ImGui::Button(left > 0.0 ? "Skip x" : "Close x",
                      ImVec2(80.0f * u, (left > 0.0 ? 24.0f : 40.0f) * u))) {
        ads.CloseVideo();
    }
    ImGui::End();
}

void ServiceOverlays::drawDebugger(sdk::Sdks& sdks) {
    sdk::AdMediationSdk& ads = sdks.ads;
    ImGui::SetNextWindowPos(ImVec2(20, 120), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 300), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Ad mediation debugger", &open)) {
        // States only: no id or key is ever shown.
        ImGui::Text("SDK: %s", ads.IsInitialized() ? "initialised" : "starting");
        ImGui::Text("SDK key set: %s", ads.hasKey() ? "yes" : "no");
        ImGui::Text("Consent: %s   Age restricted: %s", ads.consent() ? "yes" : "no",
                    ads.ageRestricted() ? "yes" : "no");
        ImGui::Text("Verbose logging: %s", ads.verbose() ? "on" : "off");
        ImGui::Text("Network: %s (%s)", ads.config().networkName.c_str(),
                    sdk::AdsModeName(ads.mode()));
        ImGui::Text(
            "Rewarded ready: %s",
            ads.IsRewardedAdReady(MornvaleSDKManager::myGameIds.rewardedVideoAdId) ? "yes" : "no");
        ImGui::Text("Loads asked: %d   Shows asked: %d", ads.loadRequests(), ads.showRequests());
        ImGui::Separator();
        ImGui::TextUnformatted("Last events:");
        for (std::size_t i = 0; i < ads.recentEventCount(); ++i)
            ImGui::BulletText("%s", ads.recentEvent(i).c_str());
    }
    ImGui::End();
    // ImGui clears the flag when the window's own close box is clicked; the SDK must be told, or
    // the window would return next frame.
    if (!open) ads.HideMediationDebugger();
}

void ServiceOverlays::drawFpsLabel(FPSLabel& label, const char* frameFigures) {
    const ImGuiIO& io = ImGui::GetIO();
    // Comes before the visibility check, so a hidden label still receives the mouse buttons.
    label.PointerButtons(io.MouseClicked[0], io.MouseDown[0], io.MouseClicked[1], io.MouseDown[1]);
    if (!label.m_ShowLabel) return;
    const float fontSize = static_cast<float>(label.FontSize(io.DisplaySize.y));
    const std::string& text = label.FormatText();
    // CalcTextSize measures at ImGui's current font size, so its result is scaled to the label's:
    // at 13 current and 26 wanted, a 100 px text counts as 200.
    const float scale = fontSize / ImGui::GetFontSize();
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    label.SetWindowSize(size.x * scale, size.y * scale);
    // A working copy, taken after the size is handed over; a drag below moves it and SetWindowRect
    // stores it, so the window itself follows in the next frame.
    FPSLabel::Rect r = label.m_WindowRect;
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
    ImGui::SetNextWindowSize(ImVec2(r.width, r.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##fps", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(scale);
    ImGui::SetCursorPos(ImVec2(0, FPSLabel::LABEL_OFFSET_Y));
    const glm::vec4 c = label.m_LabelStyle.color;
    ImGui::TextColored(ImVec4(c.r, c.g, c.b, c.a), "%s", text.c_str());
    // Must be asked before End, as it refers to the window being built.
    const bool hovered = ImGui::IsWindowHovered();
    // The whole window is the drag handle.
    if (hovered && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        r.x += io.MouseDelta.x;
        r.y += io.MouseDelta.y;
    }
    ImGui::End();
    ImGui::PopStyleVar();
    label.SetWindowRect(r);
    // The label's own text stays as it is; the frame's figures go on a smaller line below it.
    if (frameFigures && *frameFigures) {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        // About a third of the label's size but at least 12 px: 60 gives 21, while 20 would give 7
        // and is raised to 12.
        const float size = std::max(12.0f, fontSize * 0.35f);
        const ImVec2 at(r.x, r.y + r.height);
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, frameFigures);
        dl->AddRectFilled(ImVec2(at.x - 3, at.y - 1),
                          ImVec2(at.x + extent.x + 3, at.y + extent.y + 1), IM_COL32(0, 0, 0, 160));
        dl->AddText(nullptr, size, at, ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)),
                    frameFigures);
    }
    FPSLabel::GuiEvent e;
    e.mousePosition = glm::vec2(io.MousePos.x, io.MousePos.y);
    // Clicks are reported wherever they land; used tells the label whether the pointer was over
    // its window.
    for (int b = 0; b < 3; ++b) {
        if (!io.MouseClicked[b]) continue;
        e.type = FPSLabel::GuiEvent::Type::MouseDown;
        e.button = b;
        e.clickCount = io.MouseDoubleClicked[b] ? 2 : 1;
        e.used = hovered;
        label.HandleGuiEvent(e);
    }
    if (io.MouseWheel != 0.0f) {
        // Starts from a fresh event so that no click's fields carry over into the wheel's.
        e = FPSLabel::GuiEvent{};
        e.mousePosition = glm::vec2(io.MousePos.x, io.MousePos.y);
        e.type = FPSLabel::GuiEvent::Type::ScrollWheel;
        e.button = -1;
        e.delta = glm::vec2(0.0f, -io.MouseWheel);  // wheel away from the user grows the text
        label.HandleGuiEvent(e);
    }
}

void ServiceOverlays::drawConsole(const LogConsole& console) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(10, io.DisplaySize.y * 0.65f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 20, io.DisplaySize.y * 0.3f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log console", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        console.ForEachLine([](const std::string& l) { ImGui::TextUnformatted(l.c_str()); });
        // Follows new lines only while the view is already at the bottom, so a reader who has
        // scrolled up keeps their place.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    }
    // ImGui needs End for every Begin, even when Begin returns false for a collapsed window, so it
    // stays outside the condition.
    ImGui::End();
}

#else

void ServiceOverlays::Draw(eng::World&, sdk::Sdks&, const char*) {}

#endif
