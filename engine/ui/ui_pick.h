// Picking 3D objects under a touch: a ray from a camera through a screen point, against
// colliders (trigger volumes included) and, if asked, the bounds of mesh renderers. A UI
// target under the point takes the touch first: nothing is picked through a button or panel
// that catches touches.
//
//   eng::PickHit hit;
//   if (eng::PickObject(*mapCamera, touch.position, hit)) hit.object->SendMessage("OnClick");
//
//   auto* picker = mapCamera->gameObject().AddComponent<eng::TouchPicker>();
//   // taps on 3D objects now send them "OnPress" (bool) and "OnClick", as buttons get them
#pragma once

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace eng {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The ray from the camera through a screen pixel (origin bottom-left) of a w x h screen:
// from the near plane outwards.
Ray ScreenPointToRay(const Camera& cam, const Vec2& screenPoint, int screenW, int screenH);
Ray ScreenPointToRay(const Camera& cam, const Vec2& screenPoint);  // on the current screen

enum class PickSource { Colliders, Renderers, Both };

struct PickOptions {
    uint32_t layerMask = 0;  // 0: the camera's culling mask
    PickSource source = PickSource::Colliders;
    bool hitTriggers = true;  // trigger volumes make good touch areas for 3D things
    bool uiFirst = true;      // a UI target under the point wins: nothing is picked
};

struct PickHit {
    GameObject* object = nullptr;  // the collider's or the renderer's object
    Vec3 point{0.0f};
    float distance = 0.0f;  // along the ray from the near plane
    Collider* collider = nullptr;
    MeshRenderer* renderer = nullptr;
};

// The nearest object under the screen point seen through `cam`, within its far plane; false
// when there is none, or when a UI target takes the point.
bool PickObject(const Camera& cam, const Vec2& screenPoint, PickHit& hit, const PickOptions& opt = {});

// Turns taps on 3D objects into the events buttons get: put it on a camera's object. A finger
// that comes down on an object (and not on a UI target) presses it ("OnPress" true); lifting
// it ends the press ("OnPress" false) and, when the finger travelled no more than
// `clickThreshold` screen pixels and is still over the same object, clicks it ("OnClick" and
// onClick). The messages go to the object that was hit; a receiver is not required.
class TouchPicker : public Component {
public:
    PickOptions options;
    float clickThreshold = 0.0f;  // pixels; 0: the UI camera's click threshold on this screen
    EventList<GameObject&> onClick;

    // After the UI camera: the UI has seen the touches of this frame first.
    int executionOrder() const override { return -9000; }
    void OnDisable() override;
    void Update() override;
    // The object the finger is holding down, or null.
    GameObject* pressed(int finger = 0) const;

private:
    struct Held {
        int id = -1;
        Ref<GameObject> object;
        Vec2 start{0.0f};
        float travelled = 0.0f;
    };
    Held held_[10];
    float Threshold() const;
};

}  // namespace eng
