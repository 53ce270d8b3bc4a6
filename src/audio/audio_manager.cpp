// Sound effects of the run: no clips are loaded in this build, so nothing plays.
#include "src/audio/audio_manager.h"

#include "engine/core/log.h"

void AudioManager::Awake() {
    if (instance && instance != this) {
        eng::Log::Error("Too many AudioManager!");
        return;
    }
    instance = this;
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AudioManager::PlayGetCoin(const eng::Vec3&) {}
void AudioManager::PlayJumpDown() {}
void AudioManager::PlayShoot() {}
void AudioManager::PlayBlastTarget() {}
void AudioManager::GetBoost() {}
void AudioManager::Collider() {}
void AudioManager::SetMusic(bool on) { isMusicOn = on; }
