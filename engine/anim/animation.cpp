// Clips and their keyframes, the Animation component (states, play, cross-fade, events, pose
// blending) and the system that advances every Animation at the Animate point of the frame.
#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"

namespace eng {
namespace {
// The destructor empties its slot instead of erasing it, so the other registryIndex_ values, and
// an Animate loop that is under way, stay valid. Compact closes the gaps at the start of the next
// pass. The list is shared by all engines.
std::vector<Animation*> g_animations;  // every woken Animation; null slots until compacted
std::vector<AnimationSystem*> g_systems;
constexpr int kMaxPassesPerStep = 16;  // bounds the events of a very short looping clip

// The lower bound keeps a clip of length 0 from causing a division by zero in ClipTime and
// CollectEvents.
float Len(const AnimationState& s) { return std::max(s.length(), 1e-4f); }

// Where in the clip a state's time falls.
float ClipTime(const AnimationState& s, float time) {
    float L = Len(s);
    if (s.wrapMode != WrapMode::Loop) return std::clamp(time, 0.0f, L);
    // fmod keeps the sign of its input, so a loop running backwards needs L added: time -0.25 in a
    // clip of length 1 falls at 0.75.
    float t = std::fmod(time, L);
    return t < 0.0f ? t + L : t;
}

// Keeps the keys sorted by time, which the binary search in EvaluateKeys depends on.
void InsertKey(std::vector<Vec3Key>& keys, float time, const Vec3& value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Vec3Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;  // a second key at the same time replaces the first
    else
        keys.insert(it, {time, value});
}

bool HasSystemFor(const Engine& e) {
    return std::any_of(g_systems.begin(), g_systems.end(), [&](AnimationSystem* s) { return s && &s->engine() == &e; });
}
}  // namespace

// ---- clips ----

AnimationClip::AnimationClip(std::string n, float len, WrapMode wrap)
    : name(std::move(n)), length(len), wrapMode(wrap) {}

// upper_bound places a new event after those with the same time, so events at equal times keep the
// order in which they were added.
void AnimationClip::AddEvent(float time, std::string functionName, Value parameter) {
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, {time, std::move(functionName), std::move(parameter)});
}

// Finds the curve for a path or adds an empty one. The reference holds only until another path is
// added, since push_back may move the curves.
TransformCurve& AnimationClip::Curve(std::string_view path) {
    for (auto& c : curves)
        if (c.path == path) return c;
    curves.push_back({std::string(path), {}, {}});
    return curves.back();
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vec3& localPosition) {
    InsertKey(Curve(path).position, time, localPosition);
}

void AnimationClip::AddEulerKey(std::string_view path, float time, const Vec3& localEuler) {
    InsertKey(Curve(path).euler, time, localEuler);
}

// Linear between the two keys around t, and held at the first or last value outside them. Keys (0
// s, 0) and (2 s, 10) give 2.5 at 0.5 s. Euler angles go through here component by component, so
// halfway from 350 to 10 degrees is 180, not 0.
Vec3 EvaluateKeys(const std::vector<Vec3Key>& keys, float t) {
    if (keys.empty()) return Vec3(0.0f);
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Vec3Key& k) { return x < k.time; });
    if (it == keys.begin()) return keys.front().value;
    if (it == keys.end()) return keys.back().value;
    const Vec3Key& k0 = *(it - 1);
    const Vec3Key& k1 = *it;
    float span = k1.time - k0.time;
    float u = span > 0.0f ? (t - k0.time) / span : 1.0f;
    return k0.value + (k1.value - k0.value) * u;
}

// wrapMode reads the clip parameter before clip_ takes it over. Members are initialised in the
// order of their declaration, so wrapMode has to be declared ahead of clip_. The clip must not be
// null; AddClip checks that.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : wrapMode(clip->wrapMode), name_(std::move(name)), clip_(std::move(clip)) {}

float AnimationState::normalizedTime() const {
    // A clip without length counts as a very short one rather than dividing by zero.
    return time / std::max(clip_->length, 1e-4f);
}

// Weighted sums for one transform during one ApplyPose. Position and rotation have separate
// weights because a curve may have keys for only one of them.
struct Animation::Accum {
    Transform* target;
    Vec3 pos;
    float posW;
    Quat rot;
    float rotW;
};

// An event found while advancing and sent later. The shared pointer keeps the clip, and with it
// the index, usable even if an earlier handler replaces the clip or removes the Animation.
struct Animation::PendingEvent {
    Ref<GameObject> target;
    std::shared_ptr<const AnimationClip> clip;
    size_t index;
};

// ---- states and playback control ----

Animation::Animation() { accum_.reserve(8); }

Animation::~Animation() {
    if (registryIndex_ >= 0) g_animations[static_cast<size_t>(registryIndex_)] = nullptr;
}

void Animation::Awake() {
    if (registryIndex_ >= 0) return;
    registryIndex_ = static_cast<int>(g_animations.size());
    g_animations.push_back(this);
    static bool warned = false;
    if (!warned && !HasSystemFor(engine())) {
        warned = true;
        Log::Warning("Animation on {}: no AnimationSystem runs for this engine, so its clips will not advance",
                     gameObject().name());
    }
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log::Error("Animation.AddClip on {}: no clip given", gameObject().name());
        return;
    }
    // Copied first, because the clip pointer is moved away in the same call that needs the name.
    std::string name = clip->name;
    AddClip(std::move(clip), std::move(name));
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string newName) {
    if (!clip) {
        Log::Error("Animation.AddClip on {}: no clip given for \"{}\"", gameObject().name(), newName);
        return;
    }
    // A known name gets the new clip in its existing state: time, weight and enabled stay as they
    // were, and pointers to the state remain good. Bind notices the changed clip and looks up its
    // targets again.
    if (AnimationState* s = GetState(newName)) {
        s->clip_ = std::move(clip);
        s->wrapMode = s->clip_->wrapMode;
        return;
    }
    states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(std::move(newName), std::move(clip))));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    AnimationState* s = GetState(name);
    return s ? s->clip_.get() : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

const AnimationClip* Animation::clip() const { return states_.empty() ? nullptr : states_.front()->clip_.get(); }

AnimationState* Animation::Find(std::string_view name, const char* action) const {
    AnimationState* s = GetState(name);
    if (!s) Log::Error("Animation.{} on {}: no clip named \"{}\"", action, gameObject().name(), name);
    return s;
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.fading_ = false;
    s.ended_ = false;
    s.fromStart_ = false;
}

// A state with negative speed begins at the clip's end and runs towards 0. fromStart_ lets
// CollectEvents include events lying exactly on the starting time, which its interval otherwise
// leaves out.
void Animation::StartState(AnimationState& s) {
    s.time = s.speed >= 0.0f ? 0.0f : Len(s);
    s.ended_ = false;
    s.fromStart_ = true;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name, "Play");
    if (!target) return false;
    for (auto& s : states_)
        if (s.get() != target) StopState(*s);
    // A state that is already running keeps its time, so calling Play every frame does not restart
    // it.
    if (!target->enabled || target->ended_) StartState(*target);
    target->enabled = true;
    target->weight = 1.0f;
    target->fading_ = false;
    return true;
}

bool Animation::Play() {
    if (states_.empty()) {
        Log::Error("Animation.Play on {}: there is no clip", gameObject().name());
        return false;
    }
    return Play(states_.front()->name_);
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* target = Find(name, "CrossFade");
    if (!target) return false;
    // Written as a negation so that NaN, as well as zero and negative lengths, switches at once
    // instead of reaching the divisions below.
    if (!(fadeLength > 0.0f)) return Play(name);
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        if (s->weight <= 0.0f) {
            StopState(*s);
            continue;
        }
        s->fadeTarget_ = 0.0f;
        // Each rate depends on the state's present weight, so all of them reach 0 together: weight
        // 0.6 over 0.3 s falls by 2 per second.
        s->fadeRate_ = s->weight / fadeLength;
        s->fading_ = true;
    }
    if (!target->enabled || target->ended_) StartState(*target);
    target->enabled = true;
    target->fadeTarget_ = 1.0f;
    // Starts from the weight the target already has, so reversing a half-done fade does not jump.
    // From 0.25 over 0.5 s the rate is 1.5 per second.
    target->fadeRate_ = std::max(0.0f, 1.0f - target->weight) / fadeLength;
    target->fading_ = target->weight < 1.0f;
    if (!target->fading_) target->weight = 1.0f;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name, "Stop")) StopState(*s);
}

void Animation::Rewind() {
    for (auto& s : states_) {
        s->time = 0.0f;
        s->ended_ = false;
        s->fromStart_ = true;
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Find(name, "Rewind")) {
        s->time = 0.0f;
        s->ended_ = false;
        s->fromStart_ = true;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = GetState(name);
    return s && s->enabled;
}

// Also true for states that are fading out and for a ClampForever state resting at its end, which
// stays enabled until something stops it.
bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

void Animation::Sample() { ApplyPose(nullptr, 0.0f); }

// Poses this state alone at full weight, even if it is stopped, and leaves its time unchanged. On
// a clip of 2 s, 0.5 samples the pose at 1 s.
bool Animation::SampleAt(std::string_view name, float normalizedTime) {
    AnimationState* s = Find(name, "SampleAt");
    if (!s) return false;
    ApplyPose(s, normalizedTime * Len(*s));
    return true;
}

// ---- advancing ----

void Animation::Advance(float dt, std::vector<PendingEvent>& out) {
    for (auto& s : states_)
        if (s->enabled) AdvanceState(*s, dt, out);
    ApplyPose(nullptr, 0.0f);
}

void Animation::AdvanceState(AnimationState& s, float dt, std::vector<PendingEvent>& out) {
    // The frame that reaches the end still has to apply the end pose, so the stop comes one frame
    // later. Until then the state counts as playing.
    if (s.ended_) {  // a Once clip held at its end for one frame
        StopState(s);
        return;
    }
    float from = s.time, L = Len(s);
    // For a loop the time is not wrapped here: it keeps growing, ClipTime wraps it for the pose,
    // and CollectEvents needs the full value to tell the passes apart.
    s.time += dt * s.speed;
    if (s.wrapMode == WrapMode::Once) {
        if (s.speed >= 0.0f && s.time >= L) s.time = L, s.ended_ = true;
        if (s.speed < 0.0f && s.time <= 0.0f) s.time = 0.0f, s.ended_ = true;
    } else if (s.wrapMode == WrapMode::ClampForever) {
        s.time = std::clamp(s.time, 0.0f, L);
    }
    // Must come before the fade below, which may end in StopState and reset time and fromStart_.
    CollectEvents(s, from, s.time, out);
    s.fromStart_ = false;
    if (!s.fading_) return;
    s.weight = MoveTowards(s.weight, s.fadeTarget_, s.fadeRate_ * dt);
    // An exact comparison works because MoveTowards stops on the target itself instead of passing
    // it.
    if (s.weight != s.fadeTarget_) return;
    s.fading_ = false;
    if (s.fadeTarget_ <= 0.0f) StopState(s);
}

// Events whose clip time lies in (from, to] (or [to, from) backwards), every pass for loops.
// A state just started also fires the events at its start time.
void Animation::CollectEvents(const AnimationState& s, float from, float to, std::vector<PendingEvent>& out) const {
    const auto& events = s.clip_->events;
    if (events.empty() || (from == to && !s.fromStart_)) return;
    float L = Len(s);
    bool forward = to >= from;
    // One end is open so that an event on a frame boundary does not fire twice: at 0.5 it fires
    // for the step 0.4 to 0.5 but not for 0.5 to 0.6.
    auto hit = [&](float T) {
        bool atStart = s.fromStart_ && T == from;
        return forward ? (T > from || atStart) && T <= to : (T < from || atStart) && T >= to;
    };
    int p0 = 0, p1 = 0;
    if (s.wrapMode == WrapMode::Loop) {
        // Numbers the passes touched by the step. With length 1 and a step from 0.9 to 2.1 these
        // are 0 to 2; an event at 0.5 is tried at 0.5, 1.5 and 2.5, and only 1.5 lies inside.
        p0 = static_cast<int>(std::floor(from / L));
        p1 = static_cast<int>(std::floor(to / L));
        // Keeps the 16 passes nearest the end of the step and drops the earlier ones: going
        // forward from pass 0 to 40 starts at 25.
        if (std::abs(p1 - p0) >= kMaxPassesPerStep) p0 = p1 + (forward ? 1 - kMaxPassesPerStep : kMaxPassesPerStep - 1);
    }
    int step = forward ? 1 : -1;
    for (int p = p0;; p += step) {
        for (size_t k = 0; k < events.size(); ++k) {
            // Backwards the events are visited last to first, so they are sent in the order the
            // playback meets them.
            size_t i = forward ? k : events.size() - 1 - k;
            if (hit(static_cast<float>(p) * L + events[i].time)) out.push_back({&gameObject(), s.clip_, i});
        }
        if (p == p1) break;
    }
}

// ---- posing ----

void AnimationState::Bind(const Transform& holder) {
    // Path lookups are repeated only when the holder, the clip or the transform tree has changed.
    // The stored target pointers rely on treeEpoch changing whenever the tree does.
    if (boundHolder_ == &holder && boundClip_ == clip_.get() && boundEpoch_ == Transform::treeEpoch()) return;
    const auto& curves = clip_->curves;
    bool sameClip = boundClip_ == clip_.get() && bound_.size() == curves.size();
    // Stored rotations depend on the clip alone, so they survive a change in the tree and are
    // reset only for a different clip.
    if (!sameClip) bound_.assign(curves.size(), Bound{});
    for (size_t i = 0; i < curves.size(); ++i) bound_[i].target = holder.Find(curves[i].path);
    boundHolder_ = &holder;
    boundClip_ = clip_.get();
    boundEpoch_ = Transform::treeEpoch();
}

void Animation::Accumulate(AnimationState& s, float clipTime, float w) {
    s.Bind(transform());
    const auto& curves = s.clip_->curves;
    for (size_t i = 0; i < curves.size(); ++i) {
        const TransformCurve& curve = curves[i];
        AnimationState::Bound& b = s.bound_[i];
        Transform* t = b.target;
        if (!t) continue;  // a path the holder lacks is simply not animated
        auto it = std::find_if(accum_.begin(), accum_.end(), [&](const Accum& a) { return a.target == t; });
        if (it == accum_.end()) it = accum_.insert(accum_.end(), {t, Vec3(0.0f), 0.0f, Quat(0, 0, 0, 0), 0.0f});
        // A curve without position keys adds no weight, so it cannot pull the transform towards
        // zero. The same holds for rotation below.
        if (!curve.position.empty()) {
            it->pos += EvaluateKeys(curve.position, clipTime) * w;
            it->posW += w;
        }
        if (!curve.euler.empty()) {
            Vec3 e = EvaluateKeys(curve.euler, clipTime);
            // The conversion to a quaternion is repeated only when the angles differ from the last
            // ones, which spares held poses the work.
            if (!b.hasRot || e != b.euler) {
                b.euler = e;
                b.rot = EulerToQuat(e);
                b.hasRot = true;
            }
            Quat q = b.rot;
            // q and -q are the same rotation, but summed with equal weights they would cancel to
            // zero and leave nothing to normalise.
            if (it->rotW > 0.0f && glm::dot(it->rot, q) < 0.0f) q = -q;  // same hemisphere
            it->rot += q * w;
            it->rotW += w;
        }
    }
}

// Blends the animated transforms: by weight among the states, and, while the weights add up
// to less than 1 (a fade from nothing), with the pose the transform already has.
void Animation::ApplyPose(AnimationState* only, float onlyTime) {
    accum_.clear();
    if (only) {
        Accumulate(*only, ClipTime(*only, onlyTime), 1.0f);
    } else {
        for (auto& s : states_)
            if (s->enabled && s->weight > 0.0f && !s->clip_->curves.empty()) Accumulate(*s, ClipTime(*s, s->time), s->weight);
    }
    for (const Accum& a : accum_) {
        if (a.posW > 0.0f) {
            // a.pos is already weighted, so it is divided only when the weights reach 1 or more.
            // With weight 0.25, a clip value of 8 and a present position of 4, the result is 4 *
            // 0.75 + 2 = 5.
            Vec3 p = a.posW >= 1.0f ? a.pos / a.posW : a.target->localPosition() * (1.0f - a.posW) + a.pos;
            a.target->SetLocalPosition(p);
        }
        if (a.rotW > 0.0f) {
            // Normalising takes the summed weight out of the rotation; rotW then decides how far
            // to turn from the present one.
            Quat avg = glm::normalize(a.rot);
            Quat q = a.rotW >= 1.0f ? avg : glm::slerp(a.target->localRotation(), avg, a.rotW);
            a.target->SetLocalRotation(q);
        }
    }
}

// ---- the system ----

AnimationSystem::AnimationSystem(Engine& e) : engine_(e) {
    events_.reserve(32);
    g_systems.push_back(this);
    engine_.AddSystem(this);
}

AnimationSystem::~AnimationSystem() {
    engine_.RemoveSystem(this);
    g_systems.erase(std::remove(g_systems.begin(), g_systems.end(), this), g_systems.end());
}

AnimationSystem* AnimationSystem::Current() { return g_systems.empty() ? nullptr : g_systems.back(); }

// Moves the live entries down in order and updates their registryIndex_. It must not run while
// Animate is walking the list, as the entries change places.
void AnimationSystem::Compact() {
    size_t n = 0;
    for (Animation* a : g_animations)
        if (a) {
            a->registryIndex_ = static_cast<int>(n);
            g_animations[n++] = a;
        }
    g_animations.resize(n);
}

void AnimationSystem::Animate() {
    Compact();
    float dt = engine_.time().deltaTime;
    size_t count = g_animations.size();  // animations woken by an event wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time, because an event handler may wake an Animation and make the
        // vector reallocate.
        Animation* a = g_animations[i];
        // A slot can turn null during this loop when a handler destroys an Animation, and the
        // shared list also holds those of other engines.
        if (!a || &a->engine() != &engine_ || !a->isActiveAndEnabled() || a->gameObject().destroyed()) continue;
        events_.clear();
        a->Advance(dt, events_);
        // Sent only after Advance has finished with the states and the pose, so a handler may call
        // Play or Stop, or even destroy the Animation; nothing below uses it again. The target is
        // tested each time because an earlier event may have removed it.
        for (const Animation::PendingEvent& ev : events_)
            if (ev.target) {
                const AnimationEvent& e = ev.clip->events[ev.index];
                ev.target->SendMessage(e.functionName, e.parameter, SendMessageOptions::DontRequireReceiver);
            }
    }
}

}  // namespace eng
