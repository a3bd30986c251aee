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

// The icons the screen shows, in the icon font's private-use area: star, cog, lock, volume off
// and up, play, pause, gift, bar chart, sign-out, trophy, bars, truck, money, bolt, play circle,
// building, industry.
constexpr ImWchar kIconGlyphs[] = {0xF005, 0xF005, 0xF013, 0xF013, 0xF023, 0xF023, 0xF026, 0xF026,
                                   0xF028, 0xF028, 0xF04B, 0xF04B, 0xF04C, 0xF04C, 0xF06B, 0xF06B,
                                   0xF080, 0xF080, 0xF08B, 0xF08B, 0xF091, 0xF091, 0xF0C9, 0xF0C9,
                                   0xF0D1, 0xF0D1, 0xF0D6, 0xF0D6, 0xF0E7, 0xF0E7, 0xF144, 0xF144,
                                   0xF1AD, 0xF1AD, 0xF275, 0xF275, 0};

bool readable(const std::string& path) {
    return !path.empty() && std::ifstream(path).good();
}

// The label font: the title font with the body font's glyphs merged in where it has none (the
// first source of a glyph wins), then the icons. Null when the first file fails.
ImFont* addLabelFont(ImFontAtlas& atlas, const std::string& first, const std::string& body,
                     const std::string& icons, float size) {
    // Large glyphs need no horizontal oversampling; it would only bloat the atlas.
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    ImFont* font = atlas.AddFontFromFileTTF(first.c_str(), size, &cfg, kGlyphs);
    if (!font) return nullptr;
    ImFontConfig merge = cfg;
    merge.MergeMode = true;
    if (first != body) atlas.AddFontFromFileTTF(body.c_str(), size, &merge, kGlyphs);
    if (!icons.empty()) {
        // Icons a little smaller than capitals, centred on the text's middle.
        merge.GlyphOffset.y = size * 0.02f;
        atlas.AddFontFromFileTTF(icons.c_str(), size * 0.9f, &merge, kIconGlyphs);
    }
    return font;
}

}  // namespace

void UiFontsDeleter::operator()(ImFontAtlas* atlas) const {
    IM_DELETE(atlas);
}

UiFonts BuildUiFonts(const UiFontFiles& files, float uiSize, float labelSize) {
    UiFonts f;
    f.atlas.reset(IM_NEW(ImFontAtlas)());
    ImFontAtlas& atlas = *f.atlas;
    if (readable(files.body)) {
        ImFontConfig ui;
        ui.OversampleH = 2;
        f.ui = atlas.AddFontFromFileTTF(files.body.c_str(), uiSize, &ui, kGlyphs);
        const bool title = readable(files.title);
        if (!title && !files.title.empty())
            Log::warn("Font {} could not be loaded, labels use {}", files.title, files.body);
        f.icons = readable(files.icons);
        if (!f.icons && !files.icons.empty())
            Log::warn("Font {} could not be loaded, the screen shows no icons", files.icons);
        if (f.ui) {
            f.label = addLabelFont(atlas, title ? files.title : files.body, files.body,
                                   f.icons ? files.icons : std::string(), labelSize);
        }
    }
    if (!f.ui || !f.label) {
        Log::warn("Font {} could not be loaded, using the built-in font", files.body);
        atlas.Clear();
        f.ui = atlas.AddFontDefault();
        f.label = f.ui;
        f.icons = false;
    }
    // The GL backend uploads RGBA; converting here keeps that off the first frame too.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    f.labelRim = BakeLabelRim(*f.label, pixels, w, h);
    return f;
}

}  // namespace eng
