// Sound effects of the run. The clips come with the sound issue; until they are loaded every
// call finds no clip and plays nothing.
#pragma once

#include "engine/core/engine.h"

class AudioManager : public eng::Component {
public:
    static inline AudioManager* instance = nullptr;

    bool isMusicOn = true;
    bool isSoundOn = true;

    void Awake() override;
    void OnDestroy() override;

    // A coin was picked up (rising pitch within a coin run).
    void PlayGetCoin(const eng::Vec3& position);
    // The runner landed from a jump.
    void PlayJumpDown();
    // Jump start and lane change make no sound.
    void PlayJumpUp() {}
    void PlayMoveRound() {}
    // The drone fired; a shot target blew up.
    void PlayShoot();
    void PlayBlastTarget();
    // A boost was taken.
    void GetBoost();
    // The runner crashed.
    void Collider();
    // Music on or off.
    void SetMusic(bool on);
};
