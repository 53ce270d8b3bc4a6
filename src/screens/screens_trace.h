// Trace fields of the run's screens: the window and pop-up chain, the time scale, what the
// HUD shows, the revive digit and the results' coins (docs/trace.md).
#pragma once

#include "engine/core/engine.h"

class ScreensTrace : public eng::Component {
public:
    void Start() override;
    bool UsesFrameCalls() const override { return false; }
};

// The view kinds of the run's windows and the widgets their layouts name.
void RegisterScreenComponents();
