// Scale factors of the screen against the 720 x 1280 layouts.
#include "src/ui/device_util.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace {
int seenW = 0, seenH = 0;  // the screen the figures were last worked out for
}  // namespace

void DeviceUtil::Init() {
    int sw = std::max(1, eng::Screen::width()), sh = std::max(1, eng::Screen::height());
    // Once on a phone; a desktop window that was resized since is worked out again.
    if (hasInit && sw == seenW && sh == seenH) return;
    seenW = sw;
    seenH = sh;
    float w = static_cast<float>(sw), h = static_cast<float>(sh);
    // Beyond the toolkit's strip the UI does not widen: fit to the strip.
    if (const eng::UISystem* ui = eng::UISystem::Current()) w = std::min(w, h * ui->maxAspect);
    InitFor(w, h);
}

void DeviceUtil::InitFor(float w, float h) {
    hasInit = true;
    seenW = std::max(1, eng::Screen::width());  // stands until the screen changes
    seenH = std::max(1, eng::Screen::height());
    width = w;
    height = h;
    scaleX = w / fullscreenWidth;
    scaleY = h / fullscreenHeight;
    uiScale = h / uiScaleHeight;
    adjustScaleX = scaleX / uiScale;
    adjustScaleY = scaleY / uiScale;
}

bool DeviceUtil::IsStandardScreen() {
    Init();
    return width == 720.0f && height == 1280.0f;
}

void DeviceUtil::Reset() {
    seenW = seenH = 0;
    width = 720.0f;
    height = 1280.0f;
    scaleX = scaleY = uiScale = adjustScaleX = adjustScaleY = 1.0f;
    hasInit = false;
}
