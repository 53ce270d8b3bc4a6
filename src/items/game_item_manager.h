// The item spawner of the run: pools of track items made at scene start. This build lays no
// items yet; the spawner's pools and per-frame placing grow here.
#pragma once

#include "engine/core/engine.h"

class GameItemManager : public eng::Component {
public:
    static inline GameItemManager* instance = nullptr;

    int liveItems = 0;  // items placed ahead of the runner

    void Awake() override;
    void OnDestroy() override;

    // Clears the items in front of the runner after a revive.
    void Revive();
};
