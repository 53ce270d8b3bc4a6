// Scale factors of the screen against the 720 x 1280 layouts.
#include "src/ui/device_util.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

void DeviceUtil::Init() {
    if (hasInit) return;
    float w = static_cast<float>(std::max(1, eng::Screen::width()));
    float h = static_cast<float>(std::max(1, eng::Screen::height()));
    // Beyond the toolkit's strip the UI does not widen: fit to the strip.
    if (const eng::UISystem* ui = eng::UISystem::Current()) w = std::min(w, h * ui->maxAspect);
    InitFor(w, h);
}

void DeviceUtil::InitFor(float w, float h) {
    hasInit = true;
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
    width = 720.0f;
    height = 1280.0f;
    scaleX = scaleY = uiScale = adjustScaleX = adjustScaleY = 1.0f;
    hasInit = false;
}
