// Every sound of a scene: one shared effects source (a new effect cuts the old one, but the
// same effect is not restarted in its first 30 %), a movement source, the coin voices (a pool
// with a pitch that rises along a run of coins on High quality) and the music switch.
//
//   AudioManager* am = AudioManager::AddToScene(engine, /*runScene=*/true);   // scene set-up
//   if (AudioManager::instance) AudioManager::instance->PlayShoot();
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"

class AudioManager;

// The pitch rise of a coin run: octaves over the run's fraction 0..1, linear between keys.
struct PitchCurve {
    std::vector<eng::Vec2> keys;  // (fraction, octaves), in fraction order
    float Evaluate(float t) const;
};

// One extra coin voice: its own source on a child "3D_Audio", busy for the clip's length.
class Audio {
public:
    AudioManager* _manager = nullptr;
    eng::AudioSource* audioSource = nullptr;
    bool available = true;
    eng::GameObject* audioObject = nullptr;
    float busyUntil = 0.0f;  // game time the clip ends

    void Play(const std::shared_ptr<eng::AudioClip>& clip, float volume, float pitch);
    // Idle again once the clip's length has passed.
    void Tick(float now);
};

class AudioManager : public eng::Component {
public:
    static inline AudioManager* instance = nullptr;

    std::shared_ptr<eng::AudioClip> buttonClick, getCoin, moveRound, jumpDown, jumpUp, blastTarget, shoot, blast,
        getBoost, elevator, collider, getBoxItem, buy, levelUp, openBox;
    std::vector<std::shared_ptr<eng::AudioClip>> star;
    int audioListSize = 5;
    std::vector<Audio> audioList;
    PitchCurve compressCurve;
    eng::GameObject* music = nullptr;
    eng::AudioSource* sound = nullptr;
    eng::AudioSource* coinSound = nullptr;
    eng::AudioSource* moveSound = nullptr;
    bool isMusicOn = true;
    bool isSoundOn = true;
    float lastCoinTime = 0.0f;
    int CoinSequenceID = 0;
    long long lastFrame = -1;
    bool runScene = true;  // which clips Start loads by name

    // The manager as a scene places it: the three sources, the music loop and the clips a
    // scene assigns itself (click, coin, stars), then the component. Sources are children.
    static AudioManager* AddToScene(eng::Engine& e, bool runScene);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ButtonClick();
    void PlayStar(int i);
    // A coin was picked up; the position does not change the sound.
    void PlayGetCoin(const eng::Vec3& position);
    void PlayJumpDown();
    // Jump start and lane change are silent on purpose: they happen too often to bear a sound.
    void PlayJumpUp() {}
    void PlayMoveRound() {}
    void PlayBlast();
    void PlayBlastTarget();
    void PlayShoot();
    void GetBoost();
    void Elevator();
    // The runner crashed.
    void Collider();
    // A glancing hit: the crash sound, quieter.
    void PlayBump();
    void PlayOpenBox();
    void PlayGetBoxItem();
    // With `delay` the sound comes 0.2 s of game time later (after the button's own click).
    void PlayLevelUp(bool delay);
    void PlayBuy(bool delay);
    void PlaySfx(const std::shared_ptr<eng::AudioClip>& clip, float volume);
    void PlayMoveSound(const std::shared_ptr<eng::AudioClip>& clip, float volume);
    void SetMusic(bool on);

    // Sounds started in the current frame, for the trace (a fixed ring: never allocates).
    struct Started {
        const char* name;
        float pitch;
    };
    int StartedThisFrame(const Started*& out) const;

private:
    std::shared_ptr<eng::AudioClip> LoadSfx(const char* name) const;
    void LoadClips();
    void PlayOn(eng::AudioSource* src, const std::shared_ptr<eng::AudioClip>& clip, float volume);
    void PlayCoinHigh();
    void Note(const std::shared_ptr<eng::AudioClip>& clip, float pitch);
    float NextVolumeJitter();
    static bool Played30(const eng::AudioSource& src, const eng::AudioClip& clip);

    std::array<Started, 16> started_{};
    int startedCount_ = 0;
    uint64_t startedFrame_ = 0;
    uint32_t rng_ = 0x2545f491u;  // its own numbers: sounds never move the run's random draws
};
