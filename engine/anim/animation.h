// Clip playback: one state per clip with time, speed and weight; play at once, cross-fades,
// events at clip times, and transform clips that move a holder object along keyframes.
//
//   eng::AnimationSystem animation{engine};          // one per engine: advances every Animation
//   auto clip = std::make_shared<eng::AnimationClip>("SummonUP", 2.0f, eng::WrapMode::Once);
//   clip->AddPositionKey("", 0.0f, {0, 0, 0});       // "" is the holder itself, "Camera" a child
//   clip->AddPositionKey("", 2.0f, {0, 30, 5});
//   clip->AddEvent(1.0f, "OnHalfWay");               // SendMessage to the holder, no receiver is fine
//   auto* anim = holder->AddComponent<eng::Animation>();
//   anim->AddClip(clip);
//   anim->Rewind("SummonUP");
//   anim->Play("SummonUP");                          // or CrossFade("SummonUP", 0.3f)
//   if (anim->GetState("SummonUP")->normalizedTime() > 0.99f) ...
//
// Advancing: in the engine's Animate step every enabled Animation on an active object moves
// each enabled state by deltaTime (game time) x speed, fires the events passed, moves cross-fade
// weights, and poses the transforms its clips animate (after the routines, before LateUpdate).
//
// Wrap modes, for a state of length L:
//   Loop         time runs on past L (normalizedTime keeps growing: 1 after one pass, 2 after
//                two); the pose and events repeat every L.
//   ClampForever time stops at L (normalizedTime 1) and the state keeps playing the last pose.
//   Once         on the step that reaches L, time is held at L: normalizedTime reads exactly 1,
//                the end pose applies, events up to L fire, and the state is still playing until
//                the next Animate step. That step stops it: disabled, time 0, weight 0, so
//                IsPlaying turns false and normalizedTime reads 0. A check made once per frame
//                in Update or LateUpdate therefore sees normalizedTime 1 on one frame.
// Negative speeds play backwards (a Once state then ends at time 0).
//
// Stopping a state (Stop, Play of another, the end of a fade-out or of a Once clip) disables
// it and resets its time and weight to 0. Play and CrossFade start a stopped state from its
// beginning and leave a playing one where it is. Events fire on every enabled state, fading
// ones included; a state just started also fires the events at its start time.
//
// Missing clip names: actions (Play, CrossFade, Stop, Rewind, SampleAt) log an error with the
// name and do nothing; queries (GetState, GetClip, IsPlaying) return null or false quietly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

namespace eng {

enum class WrapMode { Once, Loop, ClampForever };

// A named call at a clip time, sent to the holder object (no receiver is fine).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    Value parameter;
};

struct Vec3Key {
    float time = 0.0f;
    Vec3 value{0.0f};
};

// Keyframes of one transform: local position and local Euler angles (degrees), each optional,
// interpolated linearly and held beyond the first and last key.
struct TransformCurve {
    std::string path;  // child path from the holder; "" is the holder itself
    std::vector<Vec3Key> position;
    std::vector<Vec3Key> euler;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

    std::string name;
    float length;
    WrapMode wrapMode;
    std::vector<AnimationEvent> events;  // kept in time order
    std::vector<TransformCurve> curves;

    // Adds an event, keeping the list in time order.
    void AddEvent(float time, std::string functionName, Value parameter = {});
    // Adds a key to the curve of `path` (created when absent), keeping keys in time order.
    void AddPositionKey(std::string_view path, float time, const Vec3& localPosition);
    void AddEulerKey(std::string_view path, float time, const Vec3& localEuler);
    // The curve of `path`, created when absent.
    TransformCurve& Curve(std::string_view path);
};

// Interpolated value of keys at time t (the first / last value outside their range).
Vec3 EvaluateKeys(const std::vector<Vec3Key>& keys, float t);

// The playback of one clip on one Animation.
class AnimationState {
public:
    float time = 0.0f;  // seconds
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;
    WrapMode wrapMode;

    const std::string& name() const { return name_; }
    // The clip's length in seconds.
    float length() const { return clip_->length; }
    // time / length: 0 at the start, 1 at the end of one pass.
    float normalizedTime() const;
    void SetNormalizedTime(float t) { time = t * length(); }
    // The clip this state plays.
    const AnimationClip& clip() const { return *clip_; }

private:
    friend class Animation;
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);
    // Each curve's target and its last rotation, looked up by path once and again only when
    // the holder's hierarchy may have changed; a rotation is converted only when it changed.
    struct Bound {
        Transform* target = nullptr;
        Vec3 euler{0.0f};
        Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasRot = false;
    };
    void Bind(const Transform& holder);
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Bound> bound_;
    const Transform* boundHolder_ = nullptr;
    const AnimationClip* boundClip_ = nullptr;
    uint64_t boundEpoch_ = 0;
    float fadeTarget_ = 0.0f;
    float fadeRate_ = 0.0f;  // weight per second; 0 when not fading
    bool fading_ = false;
    bool ended_ = false;      // a Once state held at its end until the next step
    bool fromStart_ = false;  // the next step also fires events at the start time
};

class Animation final : public Component {
public:
    Animation();
    ~Animation() override;
    // Joins the animations the system advances.
    void Awake() override;

    // Adds a clip under its own name (or `newName`); an existing name gets the new clip and
    // keeps its state.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string newName);
    void AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }
    // The clip added under that name; null when none.
    const AnimationClip* GetClip(std::string_view name) const;
    // The state of that clip name; null when none. States live as long as the component.
    AnimationState* GetState(std::string_view name) const;
    // The same as GetState.
    AnimationState* State(std::string_view name) const { return GetState(name); }
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    // Every state, in the order their clips were added.
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }
    // The first clip added (Play() plays it); null when none.
    const AnimationClip* clip() const;

    // Plays the clip at once at full weight and stops every other state.
    bool Play(std::string_view name);
    // Plays the first clip added.
    bool Play();
    // Fades the clip in to weight 1 and every other playing state out to 0 over fadeLength
    // seconds (linearly); a state whose weight reaches 0 stops.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Stops every state / the named one.
    void Stop();
    void Stop(std::string_view name);
    // Puts every state / the named one back to time 0 (playing ones go on from there).
    void Rewind();
    void Rewind(std::string_view name);
    // The named state is enabled (fading out counts as playing).
    bool IsPlaying(std::string_view name) const;
    // Some state is enabled.
    bool isPlaying() const;
    // Poses the animated transforms from the enabled states as they stand (no time passes, no
    // events fire).
    void Sample();
    // Poses the animated transforms from one clip alone at a normalised time, leaving every
    // state as it is.
    bool SampleAt(std::string_view name, float normalizedTime);

private:
    friend class AnimationSystem;
    struct Accum;
    struct PendingEvent;
    void Advance(float dt, std::vector<PendingEvent>& out);
    void AdvanceState(AnimationState& s, float dt, std::vector<PendingEvent>& out);
    void CollectEvents(const AnimationState& s, float from, float to, std::vector<PendingEvent>& out) const;
    void ApplyPose(AnimationState* only, float onlyTime);
    void Accumulate(AnimationState& s, float clipTime, float w);
    AnimationState* Find(std::string_view name, const char* action) const;
    static void StopState(AnimationState& s);
    static void StartState(AnimationState& s);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Accum> accum_;  // reused each pose
    int registryIndex_ = -1;
};

// Advances every Animation of one engine at the Animate point of the frame.
class AnimationSystem final : public System {
public:
    explicit AnimationSystem(Engine& e);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The system created last and still alive; null when none.
    static AnimationSystem* Current();
    // The engine it advances.
    Engine& engine() const { return engine_; }
    // Advances every Animation of the engine and delivers their events.
    void Animate() override;

private:
    static void Compact();
    Engine& engine_;
    std::vector<Animation::PendingEvent> events_;
};

}  // namespace eng
