// Private helpers shared by the toolkit's files: rectangles, the screen matrix, quad output.
#pragma once

#include "engine/ui/ui.h"

namespace eng::ui {

// The rectangle (left, bottom, right, top) of a w x h box around its pivot.
Vec4 PivotRect(UIPivot p, float w, float h);
// The current UI system's reference-to-screen matrix (a 720 x 1280 screen when none).
Mat4 ScreenMatrix();
// Adds a quad with local corners (anticlockwise from bottom-left) to the canvas.
void EmitQuad(const UIDrawContext& ctx, const Texture* tex, const Vec2 pos[4], const Vec2 uv[4]);
// Adds a local rectangle with the image part uv0 (top-left) .. uv1 (bottom-right).
void EmitRect(const UIDrawContext& ctx, const Texture* tex, const Vec4& rect, Vec2 uv0, Vec2 uv1);
// The texture coordinate of local point p in `rect` mapped onto uv0 .. uv1.
Vec2 MapUV(const Vec4& rect, Vec2 uv0, Vec2 uv1, Vec2 p);

}  // namespace eng::ui
