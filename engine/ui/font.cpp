// Font baking with stb_truetype: each style gets one texture holding two pixel heights.
#include "engine/ui/font.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace eng::ui {
namespace {

// Rasterises two faces at two pixel heights and finds their glyphs by code point. The first
// FindFont call bakes both faces through FontStore::Bake; later calls only choose among the
// results, whose pointers stay valid because the store is a static object. The two sizes of a face
// share one texture, and each BakedFont keeps a sorted code point list with its glyphs in the same
// order. DecodeUtf8 turns text into code points of the kind Glyph looks up.
constexpr int kTexSize = 1024;
constexpr std::array<float, 2> kSizes = {30.0f, 60.0f};
constexpr const char* kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// Printable ASCII, Latin-1 and the symbols the game's texts use.
std::vector<uint32_t> Codepoints() {
    // The list has to stay in ascending order and contain '?', since BakedFont::Glyph does a
    // binary search on it and falls back on that character.
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u,
                       0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x221Eu, 0x2605u, 0x2606u, 0x2665u, 0x266Au, 0x2713u,
                       0x2715u, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

bool ReadFont(const char* file, std::string& bytes) {
    const std::string candidates[] = {Application::ContentFile(std::string("fonts/") + file),
                                      std::string("/usr/share/fonts/truetype/dejavu/") + file};
    // The content folder wins over the system's font folder, and an empty file counts as missing.
    for (const auto& path : candidates)
        if (Application::ReadFile(path, bytes) && !bytes.empty()) return true;
    Log::Error("UI font missing: {}", file);
    return false;
}

}  // namespace

struct FontStore {
    bool tried = false;
    std::array<Texture, 2> textures;
    std::array<std::array<BakedFont, 2>, 2> fonts;  // [style][size]
    bool ok[2] = {false, false};

    bool Bake(int style);
    static FontStore& Get() {
        static FontStore s;
        return s;
    }
};

bool FontStore::Bake(int style) {
    std::string bytes;
    if (!ReadFont(kFiles[style], bytes)) return false;
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        Log::Error("UI font unreadable: {}", kFiles[style]);
        return false;
    }
    std::vector<uint32_t> cps = Codepoints();
    std::vector<int> cpsInt(cps.begin(), cps.end());
    std::vector<unsigned char> gray(static_cast<size_t>(kTexSize) * kTexSize);
    std::array<std::vector<stbtt_packedchar>, 2> packed;
    std::array<stbtt_pack_range, 2> ranges{};
    for (size_t i = 0; i < kSizes.size(); ++i) {
        // The new entries are zeroed, so a glyph that finds no room in the texture ends up as an
        // empty box with no advance.
        packed[i].resize(cps.size());
        ranges[i].font_size = kSizes[i];
        ranges[i].array_of_unicode_codepoints = cpsInt.data();
        ranges[i].num_chars = static_cast<int>(cps.size());
        ranges[i].chardata_for_range = packed[i].data();
    }
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, gray.data(), kTexSize, kTexSize, 0, 2, nullptr)) return false;
    int fit = stbtt_PackFontRanges(&pc, data, 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (!fit) Log::Warning("UI font {}: some glyphs did not fit the texture", kFiles[style]);

    Texture& tex = textures[static_cast<size_t>(style)];
    tex.name = std::string("UIFont/") + kFiles[style];
    tex.width = tex.height = kTexSize;
    // White everywhere with the coverage in alpha, so multiplying by a colour tints the glyph
    // without dark fringes.
    tex.pixels.assign(gray.size() * 4, 255);
    for (size_t i = 0; i < gray.size(); ++i) tex.pixels[i * 4 + 3] = gray[i];
    ++tex.version;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    for (size_t s = 0; s < kSizes.size(); ++s) {
        BakedFont& f = fonts[static_cast<size_t>(style)][s];
        f.pixelHeight = kSizes[s];
        // Font units become pixels: a face with ascent 1900 and descent -500 at height 30 is
        // scaled by 30/2400, which puts the baseline at 23.75.
        f.ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kSizes[s]);
        f.texture = &tex;
        f.codepoints_ = cps;
        f.glyphs_.resize(cps.size());
        for (size_t i = 0; i < cps.size(); ++i) {
            // The call advances x, so the pen starts at the origin again for each glyph and the
            // box comes out relative to the pen.
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[s].data(), kTexSize, kTexSize, static_cast<int>(i), &x, &y, &q, 0);
            f.glyphs_[i] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[s][i].xadvance};
        }
    }
    return true;
}

const GlyphInfo& BakedFont::Glyph(uint32_t cp) const {
    auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
    // The list decides the fallback, not the face: 0x4E2D is not in it, so '?' at index 31 is
    // returned.
    if (it == codepoints_.end() || *it != cp) it = std::lower_bound(codepoints_.begin(), codepoints_.end(), '?');
    return glyphs_[static_cast<size_t>(it - codepoints_.begin())];
}

const BakedFont* FindFont(UIFontStyle style, float screenPixels) {
    FontStore& st = FontStore::Get();
    if (!st.tried) {
        // Set before baking, so missing files are tried and logged once and not on every call.
        st.tried = true;
        for (int s = 0; s < 2; ++s) st.ok[s] = st.Bake(s);
    }
    int s = style == UIFontStyle::Bold ? 1 : 0;
    if (!st.ok[s]) return nullptr;
    // The switch lies at 37.5 pixels: 37 still uses the 30 pixel bake, 38 the 60 pixel one.
    size_t size = screenPixels > kSizes[0] * 1.25f ? 1 : 0;
    return &st.fonts[static_cast<size_t>(s)][size];
}

bool LoadFonts() { return FindFont(UIFontStyle::Normal, 1) && FindFont(UIFontStyle::Bold, 1); }

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // Number of bytes after the lead byte, read from its top bits; -1 marks a byte that cannot
        // start a character. For E2 82 AC it is 2, and cp grows from 0x2 through 0x82 to 0x20AC.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Skipping a single byte lets decoding resume at the next lead byte; a cut-off E2 82 gives
        // two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + static_cast<size_t>(extra);
    }
}

}  // namespace eng::ui
