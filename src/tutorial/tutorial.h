// The guided first level. It lives in the running tutorial overlay; the run controller tells
// it about deaths so that the runner returns to a checkpoint.
#pragma once

#include "engine/core/engine.h"

class Tutorial : public eng::Component {
public:
    static inline Tutorial* instance = nullptr;
    // A drone shot happened since the flag was last cleared (the shooting lesson waits for it).
    static inline bool hasShoot = false;

    int deaths = 0;  // deaths seen in this tutorial run

    void Awake() override;
    void OnDestroy() override;

    // The runner died during the tutorial: choose the checkpoint to return to.
    void PlayerDie();
};
