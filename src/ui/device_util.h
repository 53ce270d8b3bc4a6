// Screen figures for layouts made for a 720 x 1280 portrait screen: worked out once from the
// screen, and again by the next Init after a desktop window was resized.
//
// The width used is the part of the window the UI shows: a window wider than the toolkit's
// strip (UISystem::maxAspect) counts as only as wide as the strip.
#pragma once

struct DeviceUtil {
    static inline float fullscreenWidth = 720.0f;
    static inline float fullscreenHeight = 1280.0f;
    static inline float width = 720.0f;    // the screen's width in pixels, as used
    static inline float height = 1280.0f;  // the screen's height in pixels
    static inline float scaleX = 1.0f;
    static inline float scaleY = 1.0f;
    static inline float uiScale = 1.0f;
    static inline float uiScaleHeight = 1280.0f;
    static inline float adjustScaleX = 1.0f;
    static inline float adjustScaleY = 1.0f;
    static inline bool hasInit = false;

    // Works the figures out from the screen: once, and again when the screen's size has changed.
    static void Init();
    // True when the screen is exactly 720 x 1280 (after Init).
    static bool IsStandardScreen();
    // Works the figures out for a w x h screen, whether or not Init ran; they stand until the
    // screen's size changes.
    static void InitFor(float w, float h);
    // Back to the figures above and not yet worked out.
    static void Reset();
};
