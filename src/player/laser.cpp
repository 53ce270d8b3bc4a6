// The drone's bolt.
#include "src/player/laser.h"

void Laser::Awake() { trans = &transform(); }

void Laser::Move(const eng::Vec3& dir, float time) {
    direction = dir;
    // The beam is a solid, not a sprite: it points the way it flies and reads from any side.
    trans->LookAt(trans->position() + direction);
    CancelInvoke("End");
    Invoke("End", time, [this] { End(); });
}

void Laser::End() { gameObject().SetActive(false); }

void Laser::Update() { trans->SetPosition(trans->position() + direction * (eng::Time::deltaTime() * LaserSpeed)); }
