#pragma once
// The window's two fonts (UI text and the large one labels are scaled from) rasterised into one
// Dear ImGui font atlas. Building needs neither an ImGui context nor GL, so the window has it
// done on another thread while it opens.
// - A font file that cannot be read gives ImGui's built-in font for both, with one warning.
// - Run it off the main thread only while no ImGui context exists: ImGui's allocator counts
//   into the current one.
#include <memory>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace eng {

struct UiFontsDeleter {
    void operator()(ImFontAtlas* atlas) const;
};

struct UiFonts {
    std::unique_ptr<ImFontAtlas, UiFontsDeleter> atlas;  // built, pixels ready for upload
    ImFont* ui = nullptr;
    ImFont* label = nullptr;
};

UiFonts BuildUiFonts(const std::string& fontPath, float uiSize, float labelSize);

}  // namespace eng
