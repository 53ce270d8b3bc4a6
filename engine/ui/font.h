// Baked fonts: DejaVu Sans and Sans Bold rasterised at two sizes into glyph textures.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/canvas2d.h"
#include "engine/ui/ui.h"

namespace eng::ui {

struct GlyphInfo {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen on the baseline, y down, pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// One face at one pixel height; metrics are in the baked pixels.
class BakedFont {
public:
    float pixelHeight = 0;
    float ascent = 0;  // baseline below the top of a line
    const Texture* texture = nullptr;
    // The glyph of a code point, or of "?" when the face lacks it.
    const GlyphInfo& Glyph(uint32_t codepoint) const;

private:
    friend struct FontStore;
    std::vector<uint32_t> codepoints_;  // sorted
    std::vector<GlyphInfo> glyphs_;
};

// The face for a style whose baked size suits `screenPixels`; null when the fonts are missing.
const BakedFont* FindFont(UIFontStyle style, float screenPixels);
// Decodes UTF-8; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace eng::ui
