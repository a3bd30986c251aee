#pragma once
// The window's two fonts (UI text and the large one labels are scaled from) rasterised into one
// Dear ImGui font atlas. Building needs neither an ImGui context nor GL, so the window has it
// done on another thread while it opens.
// - Labels (titles, amounts, buttons) use the rounded title font; the body font fills in the
//   glyphs it lacks and is the UI text's font; the icon font adds the icons of kIconGlyphs.
// - A body font that cannot be read gives ImGui's built-in font for both, with one warning. A
//   title font that cannot be read leaves labels in the body font; without the icon font the
//   icons show the fallback mark. Each gives one warning.
// - The label font's rim (LabelRim) is baked here too, off the main thread.
// - Run it off the main thread only while no ImGui context exists: ImGui's allocator counts
//   into the current one.
#include "engine/render/LabelRim.h"

#include <memory>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace eng {

struct UiFontsDeleter {
    void operator()(ImFontAtlas* atlas) const;
};

struct UiFontFiles {
    std::string body;
    std::string title;  // empty: labels in the body font
    std::string icons;  // empty: no icons
};

struct UiFonts {
    std::unique_ptr<ImFontAtlas, UiFontsDeleter> atlas;  // built, pixels ready for upload
    ImFont* ui = nullptr;
    ImFont* label = nullptr;
    bool icons = false;  // the icon glyphs are in the label font
    LabelRim labelRim;   // baked from the label font's glyphs
};

UiFonts BuildUiFonts(const UiFontFiles& files, float uiSize, float labelSize);

}  // namespace eng
