#include "engine/render/UiFonts.h"

#include "engine/core/Log.h"

#include <imgui.h>

#include <fstream>

namespace eng {
namespace {

// Latin-1 plus the few symbols game text uses (dashes, bullet, ellipsis, euro, arrows, the
// stars, the sound control's note and the close cross).
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193,
                               0x2605, 0x2606, 0x266A, 0x266B, 0x2715, 0x2715, 0};

bool readable(const std::string& path) {
    return !path.empty() && std::ifstream(path).good();
}

}  // namespace

void UiFontsDeleter::operator()(ImFontAtlas* atlas) const {
    IM_DELETE(atlas);
}

UiFonts BuildUiFonts(const std::string& fontPath, float uiSize, float labelSize) {
    UiFonts f;
    f.atlas.reset(IM_NEW(ImFontAtlas)());
    ImFontAtlas& atlas = *f.atlas;
    if (readable(fontPath)) {
        ImFontConfig ui;
        ui.OversampleH = 2;
        f.ui = atlas.AddFontFromFileTTF(fontPath.c_str(), uiSize, &ui, kGlyphs);
        // Large glyphs need no horizontal oversampling; it would only bloat the atlas.
        ImFontConfig label;
        label.OversampleH = 1;
        f.label = atlas.AddFontFromFileTTF(fontPath.c_str(), labelSize, &label, kGlyphs);
    }
    if (!f.ui || !f.label) {
        Log::warn("Font {} could not be loaded, using the built-in font", fontPath);
        atlas.Clear();
        f.ui = atlas.AddFontDefault();
        f.label = f.ui;
    }
    // The GL backend uploads RGBA; converting here keeps that off the first frame too.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    return f;
}

}  // namespace eng
