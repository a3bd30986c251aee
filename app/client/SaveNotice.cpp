/*
 * Draw asks the store for its current problem each frame and paints it as a centred banner,
 * keeping the formatted sentence between frames. Without the window build Draw does nothing, while
 * Text still works.
 */
#include "app/client/SaveNotice.h"

#include "engine/prefs/PreferenceStore.h"

std::string SaveNotice::Text(const std::string& problem) {
    if (problem.empty()) return {};
    return "Progress is not being saved (" + problem + ")";
}

#ifdef SLICEWORK_HAS_WINDOW
#include <imgui.h>

#include <algorithm>
#include <cfloat>

void SaveNotice::Draw(const eng::PreferenceStore& prefs) {
    const std::string& problem = prefs.saveProblem();
    if (problem.empty()) return;
    // Made when the cause changes, not every frame.
    if (problem != problem_) {
        // Kept when the problem clears, so the same cause coming back reuses the text.
        problem_ = problem;
        text_ = Text(problem);
    }
    const ImGuiIO& io = ImGui::GetIO();
    // A 1000 px high window gives 24 px; the limits take over below about 583 and above about 1667
    // px.
    const float size = std::clamp(io.DisplaySize.y * 0.024f, 14.0f, 40.0f);
    const float pad = size * 0.5f;
    const float wrap = std::max(100.0f, io.DisplaySize.x - 4.0f * pad);
    ImFont* font = ImGui::GetFont();
    // Measured with the same size and wrap width as the drawing below, so the band fits the
    // wrapped lines.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text_.c_str());
    // Below the balance bar, centred; a red band that reads on every part of the factory.
    const ImVec2 at((io.DisplaySize.x - extent.x) * 0.5f, io.DisplaySize.y * 0.11f);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(at.x - pad, at.y - pad * 0.6f),
                      ImVec2(at.x + extent.x + pad, at.y + extent.y + pad * 0.6f),
                      IM_COL32(150, 20, 20, 225), pad * 0.6f);
    dl->AddText(font, size, at, IM_COL32(255, 255, 255, 255), text_.c_str(), nullptr, wrap);
}

#else

void SaveNotice::Draw(const eng::PreferenceStore&) {}

#endif
