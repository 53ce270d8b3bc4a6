// The runner's animation player on the model's clip component.
#include "src/player/player_animation.h"

#include <array>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/player/player_controller.h"

namespace {

// Indexed by the numeric value of AnimationType, so names and enumerators must stay in the same
// order. A type inserted in the middle of the enum needs its name at the same place here, or the
// warnings name the wrong animation.
constexpr std::array<const char*, 26> kTypeNames = {
    "Begin", "MoveForward", "idle", "Jump", "DoubleJump", "JumpClash", "Squat", "MoveLeft", "MoveRight",
    "MoveLeftBump", "MoveRightBump", "FaiForward", "FailBackward", "SprintBegin", "Sprint", "SprintEnd",
    "Wait", "FallBegin", "Fall", "FallLeft", "FallRight", "FallEnd", "SummonUp", "SummonDown", "Win", "None",
};

float Now() { return eng::Time::time(); }

// The clip field of each type; null for the types without one (and Jump, which picks).
const ClipRef* FixedClip(const PlayerAnimationData& d, AnimationType t) {
    // MoveForward uses the field called idle1, while the type idle has no field and falls to the
    // default.
    switch (t) {
        case AnimationType::Begin: return &d.begin;
        case AnimationType::MoveForward: return &d.idle1;
        case AnimationType::DoubleJump: return &d.doubleJump;
        case AnimationType::JumpClash: return &d.jumpClash;
        case AnimationType::Squat: return &d.squat;
        case AnimationType::MoveLeft: return &d.moveLeft;
        case AnimationType::MoveRight: return &d.moveRight;
        case AnimationType::MoveLeftBump: return &d.moveLeftBump;
        case AnimationType::MoveRightBump: return &d.moveRightBump;
        case AnimationType::FaiForward: return &d.failForward;
        case AnimationType::FailBackward: return &d.failBackward;
        case AnimationType::SprintBegin: return &d.sprintBegin;
        case AnimationType::Sprint: return &d.sprint;
        case AnimationType::SprintEnd: return &d.sprintEnd;
        case AnimationType::Wait: return &d.wait;
        case AnimationType::FallBegin: return &d.fallBegin;
        case AnimationType::Fall: return &d.fall;
        case AnimationType::FallLeft: return &d.fallLeft;
        case AnimationType::FallRight: return &d.fallRight;
        case AnimationType::FallEnd: return &d.fallEnd;
        case AnimationType::SummonUp: return &d.summonUp;
        case AnimationType::SummonDown: return &d.summonDown;
        case AnimationType::Win: return &d.win;
        // The default also keeps a compiler from pointing out an unhandled enumerator, so a new
        // type with a clip needs its case added by hand or it resolves to null.
        default: return nullptr;
    }
}

}  // namespace

const char* ToString(AnimationType t) {
    // A negative value turns into a huge size_t, so one bounds test covers both ends.
    auto i = static_cast<size_t>(t);
    return i < kTypeNames.size() ? kTypeNames[i] : "Unknown";
}

// The clip set has to be chosen before the two calls at the end: AddMissingClips walks it and
// SetAnimSpeed reads its lengths and frames.
void PlayerAnimation::Init(bool isSkate) {
    playerController = gameObject().GetComponent<PlayerController>();
    mAnimation = nullptr;
    if (playerController && playerController->modelTransform)
        mAnimation = playerController->modelTransform->gameObject().GetComponent<eng::Animation>();
    // Init carries on without the component. StateOf then returns null, so the play calls log and
    // return, and the speeds below can still be worked out from the clip set.
    if (!mAnimation) eng::Log::Error("No animation component!!!");
    currentAnimaitonData = isSkate ? &skateAnimationData : &hoverAnimationData;
    AddMissingClips();
    SetAnimSpeed();
}

void PlayerAnimation::AddMissingClips() {
    // The model's own clips win; clips of the set it lacks are added with their pose curves.
    if (!mAnimation || !currentAnimaitonData) return;
    // Matching is by name. Where the model already has a clip of that name its curves are used,
    // yet GetAnimationLength still reports the length from the clip set.
    for (const ClipRef* c : currentAnimaitonData->AllClips())
        if (!mAnimation->GetState(c->name))
            mAnimation->AddClip(c->MakeClip());
}

// Derives playback speeds that make a clip fill the controller's move time: a 0.36 s side clip
// over a 0.18 s side move gives speed 2. For the jump, the rise from take-off to top frame is what
// gets fitted, not the whole clip. The fallback times apply when there is no controller.
void PlayerAnimation::SetAnimSpeed() {
    float sideTime = playerController ? playerController->moveSideTime : 0.18f;
    moveLeftAnimSpeed = GetAnimationLength(AnimationType::MoveLeft) / sideTime;
    moveRightAnimSpeed = GetAnimationLength(AnimationType::MoveRight) / sideTime;
    jumpAnimSpeed = GetAnimJumpUpTime() / (playerController ? playerController->jumpUpTime : 0.37f);
}

const ClipRef* PlayerAnimation::GetAnimationClip(AnimationType type) {
    if (!currentAnimaitonData) return nullptr;
    if (type != AnimationType::Jump) {
        const ClipRef* c = FixedClip(*currentAnimaitonData, type);
        // An unfilled field counts as no clip, so callers have one null case to handle.
        return c && !c->empty() ? c : nullptr;
    }
    const auto& jumps = currentAnimaitonData->jump;
    if (jumps.empty()) return nullptr;
    int n = static_cast<int>(jumps.size());
    int i = eng::Random::Range(0, n);
    // With a single jump clip the step wraps back to 0 and that clip repeats. lastJumpId starts at
    // -1, so the first pick stands as drawn.
    if (i == lastJumpId) i = (i + 1) % n;  // never the same jump twice in a row
    lastJumpId = i;
    return &jumps[static_cast<size_t>(i)];
}

const ClipRef* PlayerAnimation::ClipOrWarn(AnimationType type) {
    const ClipRef* c = GetAnimationClip(type);
    if (!c) eng::Log::Warning("No such animation : {}", ToString(type));
    return c;
}

eng::AnimationState* PlayerAnimation::StateOf(const ClipRef& clip) const {
    return mAnimation ? mAnimation->GetState(clip.name) : nullptr;
}

// Keeps the address of the clip, so it must be an element of a clip set that outlives its time as
// the current clip, not a temporary.
void PlayerAnimation::MakeCurrent(eng::AnimationState* state, const ClipRef& clip) {
    currentAnimState = state;
    currentClip_ = &clip;
}

// The caller must have found a state for the clip first, since mAnimation is used here without a
// null test.
void PlayerAnimation::StartClip(const ClipRef& clip, float fade) {
    // A clip still fading out from its end would be taken up where it stands, already over:
    // start it again from the beginning instead.
    if (eng::AnimationState* s = StateOf(clip); s && s->wrapMode != eng::WrapMode::Loop && s->normalizedTime() >= 1.0f)
        mAnimation->Rewind(clip.name);
    // The cut branch leaves the window as it is. A fade at 10.0 s sets 10.3; a change at 10.2 cuts
    // in, and one at 10.35 fades again.
    if (Now() > nextReadyChangeTime) {
        mAnimation->CrossFade(clip.name, fade);
        nextReadyChangeTime = Now() + 0.3f;
    } else {
        // A second change within 0.3 s cuts in, so fades never pile up.
        mAnimation->Stop();
        mAnimation->Play(clip.name);
    }
}

// Looks the type up once and hands the clip back with its state. A second lookup of Jump could
// pick another clip, and the state and clip would no longer match. A non-null result also proves
// that mAnimation is set, which the callers rely on.
eng::AnimationState* PlayerAnimation::Resolve(AnimationType type, const ClipRef*& clip) {
    clip = ClipOrWarn(type);
    if (!clip) return nullptr;
    eng::AnimationState* state = StateOf(*clip);
    if (!state) eng::Log::Error("No such animaiton On Model!!!");
    return state;
}

void PlayerAnimation::PlayAnimation(AnimationType type, float speed) {
    const ClipRef* clip = nullptr;
    eng::AnimationState* state = Resolve(type, clip);
    if (!state) return;
    MakeCurrent(state, *clip);
    // The speed stays on the state after the clip ends, and a later TryPlayAnimation of the same
    // clip runs at it.
    state->speed = speed;
    StartClip(*clip, type == AnimationType::Squat ? 0.2f : 0.3f);
}

void PlayerAnimation::TryPlayAnimation(AnimationType type) {
    const ClipRef* clip = nullptr;
    eng::AnimationState* state = Resolve(type, clip);
    if (!state) return;
    // This test must come before MakeCurrent, which would make the two equal and keep any clip
    // from starting.
    if (state == currentAnimState) return;
    MakeCurrent(state, *clip);
    StartClip(*clip, 0.3f);
}

void PlayerAnimation::PlayAnimationInstant(AnimationType type) {
    const ClipRef* clip = nullptr;
    eng::AnimationState* state = Resolve(type, clip);
    if (!state) return;
    // Bypasses StartClip, so the 0.3 s fade window is neither checked nor moved.
    mAnimation->Stop();
    mAnimation->Play(clip->name);
    MakeCurrent(state, *clip);
}

void PlayerAnimation::PlayTrick(int index) {
    const auto* d = currentAnimaitonData;
    // The null and range tests come first because the index is used on the vector directly; a
    // negative index must not reach the cast.
    bool known = d && index >= 0 && static_cast<size_t>(index) < d->trickAnimation.size();
    eng::AnimationState* state = known ? StateOf(d->trickAnimation[static_cast<size_t>(index)]) : nullptr;
    if (!state) {
        eng::Log::Warning("No such animation ! ");
        return;
    }
    const ClipRef& clip = d->trickAnimation[static_cast<size_t>(index)];
    // Fades even inside the 0.3 s window and leaves nextReadyChangeTime untouched.
    mAnimation->CrossFade(clip.name, 0.3f);
    MakeCurrent(state, clip);
}

void PlayerAnimation::Sample(AnimationType type, float time) {
    const ClipRef* clip = ClipOrWarn(type);
    // Posing from the one clip leaves the playing states as they are.
    if (clip && StateOf(*clip)) mAnimation->SampleAt(clip->name, time);
}

void PlayerAnimation::Sample(const std::string& name, float time) {
    if (!mAnimation) return;
    mAnimation->Stop();
    if (mAnimation->GetState(name)) mAnimation->SampleAt(name, time);
}

bool PlayerAnimation::IsPlay(AnimationType type) {
    const ClipRef* clip = ClipOrWarn(type);
    return clip && mAnimation && mAnimation->IsPlaying(clip->name);
}

// Without a current clip the answer is false, so a state waiting for the end keeps waiting.
bool PlayerAnimation::HasFinishAnimation(bool earlyFade) const {
    if (!currentAnimState) return false;
    // Compares seconds, not normalised time: a 1 s clip counts as ending after 0.7 s, a 0.2 s clip
    // after 0.1 s.
    if (earlyFade) return currentAnimState->time > GetStartFadeTime(0.3f);
    return currentAnimState->normalizedTime() > 0.99f;
}

float PlayerAnimation::GetStartFadeTime(float t) const {
    if (!currentAnimState) {
        eng::Log::Error("GetStartFadeTime!");
        return 0.0f;
    }
    float length = currentAnimState->length();
    return length > t ? length - t : length * 0.5f;
}

float PlayerAnimation::GetAnimationNTime() const { return currentAnimState ? currentAnimState->normalizedTime() : 0.0f; }

bool PlayerAnimation::HasStartJumpUP() const {
    if (!currentAnimState || !currentAnimaitonData) return false;
    const JumpData& j = currentAnimaitonData->jumpData;
    // The casts avoid integer division, which would give 0 for a take-off frame below the total.
    // Frame 6 of 30 gives 0.2. The current clip is not checked to be a jump, so ask while one is
    // current.
    return GetAnimationNTime() >= static_cast<float>(j.startUpFrame) / static_cast<float>(j.totalFrames);
}

bool PlayerAnimation::HasDown() const {
    if (!currentAnimState || !currentAnimaitonData) return false;
    const DownData& d = currentAnimaitonData->squatData;
    float nt = GetAnimationNTime();
    float total = static_cast<float>(d.totalFrames);
    // Both ends count as low: frames 10 to 20 of 25 cover normalised times 0.4 to 0.8.
    return nt >= static_cast<float>(d.downStartFrame) / total && nt <= static_cast<float>(d.downEndFrame) / total;
}

void PlayerAnimation::SpeedUpAnimation(float factor) {
    // Repeated calls compound: 1.5 twice gives 2.25 times the speed, until PlayAnimation sets it
    // afresh.
    if (currentAnimState) currentAnimState->speed *= factor;
}

float PlayerAnimation::GetAnimationLength(AnimationType type) {
    const ClipRef* clip = GetAnimationClip(type);
    if (clip) return clip->length;
    eng::Log::Error("No such animation : {}", ToString(type));
    return 1.0f;
}

float PlayerAnimation::GetAnimJumpUpTime() const {
    if (!currentAnimaitonData) return 0.0f;
    const JumpData& j = currentAnimaitonData->jumpData;
    // Frames are turned into seconds at about 30 per second: take-off at 5 and top at 16 give 11 *
    // 0.03333, or about 0.37 s.
    return static_cast<float>(j.topMostFrame - j.startUpFrame) * 0.03333f;
}

void PlayerAnimation::Stop() {
    // The current state and clip are kept, so CurrentClipName still answers after a stop.
    if (mAnimation) mAnimation->Stop();
}

const std::string& PlayerAnimation::CurrentClipName() const {
    // Static because a reference is returned; a local string would be gone by the time the caller
    // reads it.
    static const std::string kNone;
    return currentClip_ ? currentClip_->name : kNone;
}
