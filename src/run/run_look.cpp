// The run's look.
#include "src/run/run_look.h"

eng::SceneLook RunLook() {
    eng::SceneLook look;
    look.offsetOn = 1.0f;
    look.shadowLightness = 0.7f;
    // The fog closes before the far clip, so the track never pops into view; by then the bend
    // has dropped the road well below the horizon.
    look.settings.fogStartDistance = kRunFarClip * 0.4f;
    look.settings.fogEndDistance = kRunFarClip * 0.94f;
    look.settings.skyTopColor = {0.24f, 0.56f, 0.92f};
    look.settings.skyHorizonColor = {0.81f, 0.91f, 1.0f};
    look.settings.fogColor = look.settings.skyHorizonColor;
    look.settings.ambientLight = {0.62f, 0.64f, 0.72f};
    return look;
}

