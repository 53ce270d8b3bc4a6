// The drone's bolt.
#include "src/player/laser.h"

#include <algorithm>

void Laser::Awake() { trans = &transform(); }

void Laser::Move(const eng::Vec3& dir, float time) {
    direction = dir;
    // The beam is a solid, not a sprite: it points the way it flies and reads from any side.
    trans->LookAt(trans->position() + direction);
    start_ = trans->position();
    StretchBeam();
    CancelInvoke("End");
    Invoke("End", time, [this] { End(); });
}

void Laser::End() { gameObject().SetActive(false); }

void Laser::Update() {
    trans->SetPosition(trans->position() + direction * (eng::Time::deltaTime() * LaserSpeed));
    StretchBeam();
}

void Laser::StretchBeam() {
    if (!beam) return;
    float trail = std::clamp(glm::length(trans->position() - start_), 0.5f, kTrail);
    beam->SetLocalScale({1.0f, 1.0f, trail / beamLength});
    beam->SetLocalPosition({0.0f, 0.0f, -trail * 0.5f});
}
