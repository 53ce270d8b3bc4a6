// Rays through the screen, picking against colliders and renderer bounds, and taps on 3D objects.
#include "engine/ui/ui_pick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace eng {
namespace {

// Slab test of a ray against an axis-aligned box; t of the entry (or 0 when inside).
bool RayBox(const Ray& r, const Bounds& b, float maxT, float& t) {
    Vec3 mn = b.min(), mx = b.max();
    // The range starts as 0 to maxT, so boxes behind the origin or beyond the limit fail without a
    // separate test.
    float t0 = 0.0f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float d = r.direction[i], o = r.origin[i];
        // A ray parallel to this pair of faces never crosses them, and dividing by d would be
        // meaningless; it can hit only if its origin lies between them.
        if (std::abs(d) < 1e-8f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float a = (mn[i] - o) / d, c = (mx[i] - o) / d;
        if (a > c) std::swap(a, c);
        // Each axis narrows the range. A ray from 0 along +z at a box spanning z 5 to 7 ends with
        // t0 = 5 and t1 = 7, so it enters at 5.
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    t = t0;
    return true;
}

}  // namespace

Ray ScreenPointToRay(const Camera& cam, const Vec2& p, int w, int h) {
    Vec3 nearP = cam.ScreenToWorldPoint(Vec3(p, cam.nearClipPlane), w, h);
    Vec3 farP = cam.ScreenToWorldPoint(Vec3(p, cam.farClipPlane), w, h);
    Vec3 d = farP - nearP;
    float len = glm::length(d);
    // When both points coincide there is no direction to normalise, so the camera's forward vector
    // stands in.
    return {nearP, len > 0.0f ? d / len : cam.transform().forward()};
}

Ray ScreenPointToRay(const Camera& cam, const Vec2& p) { return ScreenPointToRay(cam, p, Screen::width(), Screen::height()); }

bool PickObject(const Camera& cam, const Vec2& p, PickHit& hit, const PickOptions& opt) {
    // Cleared first, so a call that returns false leaves no old hit behind.
    hit = PickHit{};
    if (opt.uiFirst)
        if (UISystem* ui = UISystem::Current(); ui && ui->TargetUnder(p)) return false;
    int w = Screen::width(), h = Screen::height();
    Ray ray = ScreenPointToRay(cam, p, w, h);
    // Measured along this ray, since a slanted ray through a corner of a perspective view runs
    // farther to the far plane than the central one.
    float maxDist = glm::length(cam.ScreenToWorldPoint(Vec3(p, cam.farClipPlane), w, h) - ray.origin);
    uint32_t mask = opt.layerMask ? opt.layerMask : cam.cullingMask;
    bool any = false;
    // Both searches share this limit, so a renderer must be nearer than the collider already
    // found; on a tie the collider stays.
    float best = maxDist;
    if (opt.source != PickSource::Renderers) {
        RaycastHit rh;
        if (Physics::Raycast(ray.origin, ray.direction, best, rh, mask, opt.hitTriggers) && rh.collider) {
            best = rh.distance;
            hit.object = &rh.collider->gameObject();
            hit.collider = rh.collider;
            hit.point = rh.point;
            hit.distance = rh.distance;
            any = true;
        }
    }
    if (opt.source != PickSource::Colliders) {
        for (MeshRenderer* r : MeshRenderer::All()) {
            GameObject& go = r->gameObject();
            if (&go.engine() != &cam.engine() || !r->mesh) continue;
            int layer = go.layer();
            // Layers outside 0 to 31 have no bit in the mask and are not filtered out.
            if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
            float t = 0.0f;
            if (!RayBox(ray, r->worldBounds(), best, t) || (any && t >= best)) continue;
            best = t;
            // Resetting drops the collider of an earlier, farther hit, so `collider` and
            // `renderer` are never both set.
            hit = PickHit{};
            hit.object = &go;
            hit.renderer = r;
            // The point lies on the bounding box, not on the mesh surface; from inside the box it
            // is the ray's origin, at distance 0.
            hit.point = ray.origin + ray.direction * t;
            hit.distance = t;
            any = true;
        }
    }
    return any;
}

// ---- taps on 3D objects ----

float TouchPicker::Threshold() const {
    if (clickThreshold > 0.0f) return clickThreshold;
    UISystem* ui = UISystem::Current();
    // The threshold grows with the pixel scale: 30 pixels at scale 1, 60 at scale 2.
    return 30.0f * (ui ? ui->pixelScale() : 1.0f);
}

GameObject* TouchPicker::pressed(int finger) const {
    for (const Held& h : held_)
        if (h.id == finger) return h.object.get();
    return nullptr;
}

void TouchPicker::OnDisable() {
    for (Held& h : held_) {
        GameObject* go = h.object.get();
        // The slot is cleared before the message, so a receiver that asks pressed() no longer sees
        // this finger.
        h = Held{};
        if (go) go->SendMessage("OnPress", Value(false), SendMessageOptions::DontRequireReceiver);
    }
}

void TouchPicker::Update() {
    if (Input::touchCount() == 0) return;
    const Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam || !cam->isActiveAndEnabled()) return;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        Held* h = nullptr;
        for (Held& x : held_)
            if (x.id == t.fingerId) h = &x;
        // An end without a held slot is a tap that began and ended between two updates; it is
        // pressed here and released further down in the same pass.
        if (t.phase == TouchPhase::Began || (!h && t.phase == TouchPhase::Ended)) {
            if (!h)
                for (Held& x : held_)
                    if (x.id < 0 && !h) h = &x;
            // With all ten slots in use, a further finger is ignored.
            if (!h) continue;
            *h = Held{};
            // The slot is taken even if nothing is hit; otherwise the finger's end would find no
            // slot and be treated as a new tap.
            h->id = t.fingerId;
            h->start = t.position;
            PickHit hit;
            if (PickObject(*cam, t.position, hit, options)) {
                h->object = hit.object;
                hit.object->SendMessage("OnPress", Value(true), SendMessageOptions::DontRequireReceiver);
            }
        }
        if (!h) continue;
        // The farthest distance counts, not the last one, so a finger that moves 50 pixels away
        // and comes back does not click with a threshold of 30.
        h->travelled = std::max(h->travelled, glm::length(t.position - h->start));
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
        GameObject* go = h->object.get();
        float travelled = h->travelled;
        *h = Held{};
        if (!go) continue;
        go->SendMessage("OnPress", Value(false), SendMessageOptions::DontRequireReceiver);
        // A cancelled touch still ends the press above, but never clicks.
        if (t.phase == TouchPhase::Canceled || travelled > Threshold()) continue;
        PickHit again;
        PickOptions o = options;
        o.uiFirst = false;  // the press began off the UI; a lift over a widget still counts as a lift
        // A second pick at the lifting point makes sure the finger is still over the object it
        // pressed.
        if (!PickObject(*cam, t.position, again, o) || again.object != go) continue;
        onClick.Invoke(*go);
        if (Ref<GameObject> alive = go; alive) go->SendMessage("OnClick", Value{}, SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace eng
