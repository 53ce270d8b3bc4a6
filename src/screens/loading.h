// The loading scene's controller: turns the spinner, then loads the scene `nextLevel` in the
// background after a second of game time.
#pragma once

#include <memory>

#include "engine/core/engine.h"

class Loading : public eng::Component {
public:
    // The scene to load next; 1 (the run) at process start.
    static inline int nextLevel = 1;

    eng::Transform* rotationObj = nullptr;
    float speed = 360.0f;  // degrees per second

    void Start() override;
    void Update() override;

private:
    eng::Routine LoadNext();
    std::shared_ptr<eng::AsyncOperation> async;
};

// Builds scene 2: a camera, the spinner and the controller.
void BuildLoadingScene(eng::Engine& e);
