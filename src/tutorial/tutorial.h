// The guided first level. It lives in the running tutorial overlay; the run controller tells
// it about deaths so that the runner returns to a checkpoint.
#pragma once

#include "engine/core/engine.h"

class Tutorial : public eng::Component {
public:
    static inline Tutorial* instance = nullptr;

    int deaths = 0;  // deaths seen in this tutorial run

    void Awake() override;
    void OnDestroy() override;

    // The runner died during the tutorial: choose the checkpoint to return to.
    void PlayerDie();
};
