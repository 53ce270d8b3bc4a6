// Turns a 3D model while the player drags on it: about the world's up axis, and unless
// OnlyY also about the world's left axis. On a window's preview part it turns the model the
// preview frames when no transform is set.
#pragma once

#include "engine/core/engine.h"

class DragRotation : public eng::Component {
public:
    bool OnlyY = true;
    eng::Transform* mTransform = nullptr;
    float rotationSpeed = 100.0f;

    void Awake() override;
    void OnDrag(eng::Vec2 delta);
};

// Makes "DragRotation" known to layouts (idempotent).
void RegisterDragRotation();
