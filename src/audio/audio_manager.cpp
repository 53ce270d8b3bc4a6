// The scene's sound manager: which source plays what, the 30 % rule, the coin voices and the
// pitch along a coin run, the music switch, and the names of the sounds started each frame.
#include "src/audio/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "src/run/game_controller.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"

namespace {
// AddToScene builds the object with its child sources and clips, then activates it, so Awake
// claims the static instance and Start applies the saved switches and loads the rest by name.
// Effects and movement sounds pass through PlayOn on one of two sources. Coins take the single
// coin source or, on High quality, a pool of voices that Update frees by game time. Both paths
// report to Note, whose per-frame list the trace field set up in Start prints. A null clip means
// silence, which is how lower quality leaves sounds out.
eng::AudioSource* AddSource(eng::GameObject* parent, const char* name) {
    return eng::GameObject::Create(name, &parent->transform())->AddComponent<eng::AudioSource>();
}

std::shared_ptr<eng::AudioClip> Clip(const std::string& name) { return eng::AudioClip::Load("AudioClip/" + name); }

float Now() { return eng::Time::time(); }
}  // namespace

// Finds the first key at or above t and interpolates from the key before it; outside the range the
// end values hold. With keys (0.25, 0.17) and (0.5, 0.33), t = 0.375 lies halfway and gives 0.25.
// Keys out of order would pick the wrong segment.
float PitchCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].x) {
            float span = keys[i].x - keys[i - 1].x;
            float f = span > 0.0f ? (t - keys[i - 1].x) / span : 1.0f;
            return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * f;
        }
    }
    return keys.back().y;
}

// The clip must not be null, since its length is read here. The pitch does not enter busyUntil:
// the voice stays reserved for the unscaled length.
void Audio::Play(const std::shared_ptr<eng::AudioClip>& clip, float volume, float pitch) {
    audioSource->clip = clip;
    audioSource->volume = volume;
    audioSource->pitch = pitch;
    audioSource->Play();
    available = false;
    busyUntil = Now() + clip->length();
}

void Audio::Tick(float now) {
    if (!available && now >= busyUntil) available = true;
}

AudioManager* AudioManager::AddToScene(eng::Engine& e, bool inRun) {
    eng::GameObject* go = e.CreateObject("AudioManager");
    // The manager wakes after its sources and clips are in place, as a scene object would.
    go->SetActive(false);
    AudioManager* am = go->AddComponent<AudioManager>();
    am->runScene = inRun;
    am->sound = AddSource(go, "Sound");
    am->moveSound = AddSource(go, "MoveSound");
    am->coinSound = AddSource(go, "CoinSound");
    am->buttonClick = Clip("ButtonClick");
    am->getCoin = Clip("GetCoin");
    // Clip and volume are set once here because the path below High quality in PlayGetCoin just
    // stops and plays this source.
    am->coinSound->clip = am->getCoin;
    am->coinSound->volume = 0.6f;
    for (const char* s : {"Star0", "Star1", "Star2"}) am->star.push_back(Clip(s));
    eng::AudioSource* loop = AddSource(go, "Music");
    loop->clip = Clip("Music");
    loop->loop = true;
    loop->volume = 0.45f;
    // The object is kept, not its source, because SetMusic switches the whole object on and off.
    am->music = &loop->gameObject();
    // Gentle at first, steeper later, a fifth up at the end of a long run.
    am->compressCurve.keys = {{0.0f, 0.0f}, {0.25f, 0.17f}, {0.5f, 0.33f}, {1.0f, 0.58f}};
    go->SetActive(true);
    return am;
}

// A second manager logs an error and stays out of `instance`, so the first keeps serving. Below
// High quality the pool stays empty.
void AudioManager::Awake() {
    if (instance && instance != this) {
        eng::Log::Error("Too many AudioManager!");
        return;
    }
    instance = this;
    if (QualityManager::CurrentQuality() != Quality::High) return;
    // A negative size is raised to 0 first; cast directly to size_t it would become a huge count.
    audioList.resize(static_cast<size_t>(std::max(0, audioListSize)));
    for (Audio& a : audioList) {
        a._manager = this;
        a.audioObject = eng::GameObject::Create("3D_Audio", &transform());
        a.audioSource = a.audioObject->AddComponent<eng::AudioSource>();
    }
}

// A rejected duplicate must not clear the pointer to the manager still in use, hence the test.
void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AudioManager::Start() {
    if (instance != this) return;
    if (PlayerDataManager* pdm = PlayerDataManager::instance; pdm && pdm->playerData) {
        isMusicOn = pdm->playerData->isMusicOn;
        isSoundOn = pdm->playerData->isSoundOn;
    }
    // Called even when the flag is unchanged, since this is what starts the loop or switches its
    // object off.
    SetMusic(isMusicOn);
    // On Low the named clips stay null and silent, while the click, coin, star and music clips
    // from AddToScene still work.
    if (QualityManager::CurrentQuality() != Quality::Low) LoadClips();
    if (eng::TraceWriter* trace = engine().trace()) {
        trace->AddField(this, "sounds", [this](eng::TraceOut& o) {
            const Started* s = nullptr;
            // The count is 0 in a frame without starts, so the field then prints as [].
            int n = StartedThisFrame(s);
            char buf[96];
            o.Raw("[");
            for (int i = 0; i < n; ++i) {
                std::snprintf(buf, sizeof buf, "%s{\"clip\":\"%s\",\"pitch\":%.4f}", i ? "," : "", s[i].name,
                              static_cast<double>(s[i].pitch));
                o.Raw(buf);
            }
            o.Raw("]");
        });
    }
}

void AudioManager::Update() {
    float now = Now();
    for (Audio& a : audioList) a.Tick(now);
}

std::shared_ptr<eng::AudioClip> AudioManager::LoadSfx(const char* name) const {
    if (QualityManager::CurrentQuality() == Quality::Low) return nullptr;
    return Clip(name);
}

void AudioManager::LoadClips() {
    auto fill = [this](std::shared_ptr<eng::AudioClip>& field, const char* name) {
        // A clip that was assigned beforehand is kept.
        if (!field) field = LoadSfx(name);
    };
    if (runScene) {
        fill(jumpDown, "JumpDown");
        fill(jumpUp, "JumpUp");
        fill(moveRound, "MoveRound");
        fill(blastTarget, "BlastTarget");
        fill(blast, "Blast");
        fill(shoot, "Shoot");
        fill(getBoost, "GetBoost");
        fill(elevator, "Elevator");
        fill(openBox, "OpenBox");
        fill(getBoxItem, "GetBoxItem");
        int character = 0;
        if (PlayerDataManager* pdm = PlayerDataManager::instance; pdm && pdm->playerData)
            character = pdm->playerData->currentCharacter;
        // Character 1 gets the man's sound; any other value, including the 0 used without player
        // data, gets the woman's.
        fill(collider, character == 1 ? "ManCollider" : "WomanCollider");
    } else {
        fill(openBox, "OpenBox");
        fill(buy, "buy");
        fill(getBoxItem, "GetBoxItem");
        fill(levelUp, "LevelUp");
    }
}

// Counts samples, not time: a clip of 10000 samples may restart from sample 3000 on.
bool AudioManager::Played30(const eng::AudioSource& src, const eng::AudioClip& clip) {
    return static_cast<double>(src.samplesPlayed()) >= 0.3 * clip.samples();
}

void AudioManager::PlayOn(eng::AudioSource* src, const std::shared_ptr<eng::AudioClip>& clip, float volume) {
    if (!isSoundOn || !clip || !src) return;
    // Compares clip pointers, so the hold-off applies to the same clip object; a different clip
    // cuts in at once.
    if (src->isPlaying() && src->clip == clip && !Played30(*src, *clip)) return;
    src->Stop();
    src->volume = volume;
    src->pitch = 1.0f;
    src->clip = clip;
    src->Play();
    Note(clip, 1.0f);
}

void AudioManager::PlaySfx(const std::shared_ptr<eng::AudioClip>& clip, float volume) { PlayOn(sound, clip, volume); }
void AudioManager::PlayMoveSound(const std::shared_ptr<eng::AudioClip>& clip, float volume) {
    PlayOn(moveSound, clip, volume);
}

void AudioManager::ButtonClick() { PlaySfx(buttonClick, 0.8f); }
void AudioManager::PlayStar(int i) {
    if (i >= 0 && i < static_cast<int>(star.size())) PlaySfx(star[static_cast<size_t>(i)], 0.8f);
}
void AudioManager::PlayJumpDown() { PlayMoveSound(jumpDown, 1.0f); }
void AudioManager::PlayBlast() { PlaySfx(blast, 0.8f); }
void AudioManager::PlayBlastTarget() { PlaySfx(blastTarget, 0.4f); }
void AudioManager::PlayShoot() { PlaySfx(shoot, 0.8f); }
void AudioManager::GetBoost() { PlaySfx(getBoost, 0.8f); }
void AudioManager::Elevator() { PlaySfx(elevator, 0.8f); }
void AudioManager::Collider() { PlaySfx(collider, 0.8f); }
void AudioManager::PlayBump() { PlaySfx(collider, 0.45f); }
void AudioManager::PlayOpenBox() { PlaySfx(openBox, 0.8f); }
void AudioManager::PlayGetBoxItem() { PlaySfx(getBoxItem, 0.8f); }

void AudioManager::PlayLevelUp(bool delay) {
    if (!delay) return PlaySfx(levelUp, 0.8f);
    // The clip and the sound switch are read when the timer fires, so turning sound off within the
    // 0.2 s silences it.
    Invoke("PlayLevelUp", 0.2f, [this] { PlaySfx(levelUp, 0.8f); });
}

void AudioManager::PlayBuy(bool delay) {
    if (!delay) return PlaySfx(buy, 0.8f);
    Invoke("PlayBuy", 0.2f, [this] { PlaySfx(buy, 0.8f); });
}

void AudioManager::SetMusic(bool on) {
    isMusicOn = on;
    if (!music) return;
    music->SetActive(on);
    // The isPlaying test keeps a repeated SetMusic(true) from restarting the tune.
    if (auto* src = music->GetComponent<eng::AudioSource>(); on && src && !src->isPlaying()) src->Play();
}

void AudioManager::PlayGetCoin(const eng::Vec3&) {
    if (!isSoundOn) return;
    if (QualityManager::CurrentQuality() != Quality::High) {
        if (!coinSound || !getCoin) return;
        if (coinSound->isPlaying() && !Played30(*coinSound, *getCoin)) return;
        coinSound->Stop();
        coinSound->Play();
        Note(getCoin, 1.0f);
        return;
    }
    PlayCoinHigh();
}

void AudioManager::PlayCoinHigh() {
    auto frame = static_cast<long long>(eng::Time::frameCount());
    if (!getCoin || frame == lastFrame) return;  // two coins in one frame are one sound
    lastFrame = frame;
    float now = Now();
    // The longest gap that still continues a run; 0.2 s stands in when no game controller exists.
    float spacing = GameController::instance ? GameController::instance->CoinTime() : 0.2f;
    float pitch = 1.0f, volume = 0.6f;
    if (now > lastCoinTime + spacing) {
        CoinSequenceID = 0;
        volume = NextVolumeJitter();
    } else {
        // The cap holds the curve's input at 1 or below, so a longer run stays at the top pitch.
        CoinSequenceID = std::min(CoinSequenceID + 1, 64);
        // The curve gives octaves, so the pitch is a power of two: step 16 reads 0.17 and plays at
        // about 1.125, step 64 reads 0.58 and plays at about 1.495.
        pitch = std::exp2(compressCurve.Evaluate(static_cast<float>(CoinSequenceID) / 64.0f));
    }
    // Set before a voice is sought, so a coin left silent because the whole pool is busy still
    // carries the run on.
    lastCoinTime = now;
    for (Audio& a : audioList) {
        if (!a.available) continue;
        a.Play(getCoin, volume, pitch);
        Note(getCoin, pitch);
        return;
    }
}

// The unsigned step wraps at 32 bits by design. Its top 24 bits fit a float exactly and, divided
// by 2^24, spread the volume from 0.55 to about 0.65, around the 0.6 of later coins in a run.
float AudioManager::NextVolumeJitter() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return 0.55f + 0.1f * static_cast<float>(rng_ >> 8) / 16777216.0f;
}

// The first start of a new frame empties the list. Past 16 entries a sound still plays but is not
// listed. The name is kept as a bare pointer, so no string is copied.
void AudioManager::Note(const std::shared_ptr<eng::AudioClip>& clip, float pitch) {
    uint64_t frame = eng::Time::frameCount();
    if (frame != startedFrame_) startedFrame_ = frame, startedCount_ = 0;
    if (startedCount_ >= static_cast<int>(started_.size())) return;
    started_[static_cast<size_t>(startedCount_++)] = {clip->name().c_str(), pitch};
}

// A list left from an earlier frame counts as empty, because Note resets it only at the next
// start.
int AudioManager::StartedThisFrame(const Started*& out) const {
    out = started_.data();
    return startedFrame_ == eng::Time::frameCount() ? startedCount_ : 0;
}
