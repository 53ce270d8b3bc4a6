// Labels: text laid out once per change (lines, wrapping, alignment, shrinking) and drawn as
// glyph quads, with an optional shadow or outline copy underneath.
#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_local.h"

namespace eng {
namespace {

// A half-open range of code point indices; the character at `end` is not part of the line.
struct Line {
    size_t begin, end;
    float width;
};

// Splits code points into lines at "\n" and, when wrapWidth > 0, at the last space that fits.
void BreakLines(const std::vector<uint32_t>& cps, const ui::BakedFont& f, float s, float wrapWidth,
                std::vector<Line>& lines) {
    lines.clear();
    // SIZE_MAX means the current line has no space to break at. `widthAtSpace` is the line's width
    // before its last space.
    size_t begin = 0, lastSpace = SIZE_MAX;
    float w = 0.0f, widthAtSpace = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t c = cps[i];
        if (c == '\n') {
            lines.push_back({begin, i, w});
            // The newline belongs to neither line, so text that ends in one gets an empty last
            // line.
            begin = i + 1, w = 0.0f, lastSpace = SIZE_MAX;
            continue;
        }
        float adv = f.Glyph(c).advance * s;
        // `i > begin` keeps at least one glyph on a line even when that glyph alone is wider than
        // the limit. Spaces may overhang, since they are trimmed at the end.
        if (wrapWidth > 0.0f && w + adv > wrapWidth && i > begin && c != ' ') {
            if (lastSpace != SIZE_MAX) {
                lines.push_back({begin, lastSpace, widthAtSpace});
                begin = lastSpace + 1;
                // What is left is the width of the glyphs already placed after the space. With
                // advances of 10 and a limit of 50, "abc def" breaks at "e": w is 50, the space
                // began at 30, so 50 - (30 + 10) = 10, the width of "d".
                w -= widthAtSpace + f.Glyph(' ').advance * s;
            } else {
                lines.push_back({begin, i, w});
                begin = i, w = 0.0f;
            }
            lastSpace = SIZE_MAX;
        }
        if (c == ' ') lastSpace = i, widthAtSpace = w;
        w += adv;
    }
    // The last line is added even when it is empty, so empty text still counts as one line.
    lines.push_back({begin, cps.size(), w});
    if (wrapWidth <= 0.0f) return;
    // Wrapped text: spaces at either end of a line take no room, so runs of spaces that only
    // place a break do not push the line off its alignment.
    float space = f.Glyph(' ').advance * s;
    for (Line& l : lines) {
        while (l.begin < l.end && cps[l.begin] == ' ') ++l.begin, l.width -= space;
        while (l.end > l.begin && cps[l.end - 1] == ' ') --l.end, l.width -= space;
        l.width = std::max(l.width, 0.0f);
    }
}

// The division relies on UIPivot listing three pivots per row, from the top row down: value 4
// gives row 1 and so 0.5.
float RowFactor(UIPivot p) {
    int row = static_cast<int>(p) / 3;  // 0 top, 1 middle, 2 bottom
    return row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
}

}  // namespace

void UILabel::UpdateLayout() {
    UISystem* ui = UISystem::Current();
    // The font is looked up at its size in screen pixels, so a new pixel scale can bring another
    // font and with it a new layout, though no field of the label changed.
    const ui::BakedFont* f = ui::FindFont(fontStyle, static_cast<float>(fontSize) * (ui ? ui->pixelScale() : 1.0f));
    bool freeW = overflow == UIOverflow::ResizeFreely;
    // Width is ignored under ResizeFreely because Relayout computes it; height matters only under
    // ShrinkContent, where it limits the text scale.
    bool same = f == font_ && text == layoutText_ && fontSize == layoutSize_ && fontStyle == layoutStyle_ &&
                alignment == layoutAlign_ && overflow == layoutOverflow_ && spacingY == layoutSpacing_ &&
                (freeW || width == layoutWidth_) && (overflow != UIOverflow::ShrinkContent || height == layoutHeight_);
    if (!same) {
        font_ = f;
        Relayout();
    }
}

void UILabel::Relayout() {
    layoutText_ = text;
    layoutSize_ = fontSize;
    layoutStyle_ = fontStyle;
    layoutAlign_ = alignment;
    layoutOverflow_ = overflow;
    layoutSpacing_ = spacingY;
    // The version is part of the key in Fill, so raising it makes the cached quads be rebuilt.
    ++layoutVersion_;
    glyphs_.clear();
    textScale_ = 1.0f;
    if (!font_ || fontSize <= 0) {
        printed_ = Vec2(0.0f);
        lines_ = 0;
        layoutWidth_ = width, layoutHeight_ = height;
        return;
    }
    // Both vectors are overwritten by the next label's layout, so nothing may keep references into
    // them, and two layouts must not run at once.
    static std::vector<uint32_t> cps;  // scratch, reused across labels
    static std::vector<Line> lines;
    ui::DecodeUtf8(text, cps);
    const ui::BakedFont& f = *font_;
    // Glyph metrics are in baked pixels; a font baked at 48 for a size of 24 gives a factor of
    // 0.5.
    float s = static_cast<float>(fontSize) / f.pixelHeight;
    float lineH = static_cast<float>(fontSize + spacingY);
    BreakLines(cps, f, s, overflow == UIOverflow::ResizeHeight ? static_cast<float>(width) : 0.0f, lines);
    float maxW = 0.0f;
    for (const Line& l : lines) maxW = std::max(maxW, l.width);
    lines_ = static_cast<int>(lines.size());
    // Spacing goes between lines but not after the last: size 20, spacing 4 and three lines give
    // 24 * 3 - 4 = 68.
    printed_ = Vec2(maxW, lineH * static_cast<float>(lines_) - static_cast<float>(spacingY));
    if (overflow == UIOverflow::ResizeFreely) {
        width = static_cast<int>(std::ceil(maxW));
        height = static_cast<int>(std::ceil(printed_.y));
    } else if (overflow == UIOverflow::ResizeHeight) {
        height = static_cast<int>(std::ceil(printed_.y));
    } else if (maxW > 0.0f && printed_.y > 0.0f) {
        // Text is shrunk but never enlarged. A 200 x 50 text in a 100 x 40 box takes min(1, 0.5,
        // 0.8) = 0.5.
        textScale_ = std::min({1.0f, static_cast<float>(width) / maxW, static_cast<float>(height) / printed_.y});
    }
    // Stored after the resizing above, so that the label's own changes to its size do not look
    // like outside changes to UpdateLayout.
    layoutWidth_ = width, layoutHeight_ = height;
    // Glyphs are placed before scaling, so the box is enlarged to match: a width of 100 at scale
    // 0.5 aligns within 200.
    float boxW = static_cast<float>(width) / textScale_;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = alignment == UIAlignment::Left ? 0.0f
                : alignment == UIAlignment::Center ? (boxW - l.width) * 0.5f
                                                   : boxW - l.width;
        // Here y grows downwards from the top of the text; Emit turns it round by subtracting from
        // `top`.
        float base = lineH * static_cast<float>(li) + f.ascent * s;
        for (size_t i = l.begin; i < l.end; ++i) {
            const ui::GlyphInfo& g = f.Glyph(cps[i]);
            if (cps[i] != ' ' && g.x1 > g.x0)
                glyphs_.push_back({{x + g.x0 * s, base + g.y0 * s, x + g.x1 * s, base + g.y1 * s}, {g.u0, g.v0, g.u1, g.v1}});
            x += g.advance * s;
        }
    }
}

Vec2 UILabel::printedSize() {
    UpdateLayout();
    return printed_ * textScale_;
}

int UILabel::lineCount() {
    UpdateLayout();
    return lines_;
}

void UILabel::Fill(const UIDrawContext& ctx) {
    if (!font_ || glyphs_.empty()) return;
    Vec4 r = localRect();
    // The pivot's row shares out the spare height: a 100 high box with 40 of text and a middle
    // pivot starts the text 30 below the top edge.
    float top = r.w - (static_cast<float>(height) - printed_.y * textScale_) * RowFactor(pivot);
    // The key has to hold every input that Emit's quads depend on; one left out would keep stale
    // quads on screen after it changes.
    const FillKey key{ctx.toScreen,  ctx.color, r,          effectColor,    Vec4(ctx.clip.x, ctx.clip.y, ctx.clip.w, ctx.clip.h),
                      effectDistance, top,       textScale_, layoutVersion_, effectStyle,
                      font_->texture};
    if (!(key == filled_)) {
        filled_ = key;
        quads_.Clear();
        UIDrawContext own = ctx;
        // Quads are collected in the label's own canvas, then copied to the caller's on each call,
        // whether or not they were rebuilt.
        own.canvas = &quads_;
        Emit(own, r, top);
    }
    for (const Quad2D& q : quads_.quads()) ctx.canvas->Add(q);
}

void UILabel::Emit(const UIDrawContext& ctx, const Vec4& r, float top) {
    auto emit = [&](const UIDrawContext& c, Vec2 off) {
        for (const Glyph& g : glyphs_) {
            float x0 = r.x + g.rect.x * textScale_ + off.x, x1 = r.x + g.rect.z * textScale_ + off.x;
            float yt = top - g.rect.y * textScale_ + off.y, yb = top - g.rect.w * textScale_ + off.y;
            const Vec2 pos[4] = {{x0, yb}, {x1, yb}, {x1, yt}, {x0, yt}};
            const Vec2 uv[4] = {{g.uv.x, g.uv.w}, {g.uv.z, g.uv.w}, {g.uv.z, g.uv.y}, {g.uv.x, g.uv.y}};
            ui::EmitQuad(c, font_->texture, pos, uv);
        }
    };
    if (effectStyle != UILabelEffect::None) {
        UIDrawContext fx = ctx;
        // The effect's alpha is multiplied by the text's, so both fade together.
        fx.color = Vec4(Vec3(effectColor), effectColor.w * ctx.color.w);
        Vec2 d = effectDistance;
        if (effectStyle == UILabelEffect::Shadow) {
            emit(fx, {d.x, -d.y});
        } else {
            // Eight copies surround the text. The 0.7 is about 1/sqrt(2), which keeps the diagonal
            // copies about as far out as the straight ones when both distances are equal.
            for (Vec2 o : {Vec2(d.x, 0), Vec2(-d.x, 0), Vec2(0, d.y), Vec2(0, -d.y), Vec2(d.x, d.y) * 0.7f,
                           Vec2(-d.x, d.y) * 0.7f, Vec2(d.x, -d.y) * 0.7f, Vec2(-d.x, -d.y) * 0.7f})
                emit(fx, o);
        }
    }
    // The text itself is added last, after its effect copies, so that they lie underneath.
    emit(ctx, {0.0f, 0.0f});
}

}  // namespace eng
