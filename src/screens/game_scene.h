// The run scene's controller: makes sure the tables and the player record exist, so that the
// run works even when it is the first scene opened.
#pragma once

#include "engine/core/engine.h"

class GameScene : public eng::Component {
public:
    void Awake() override;
};
