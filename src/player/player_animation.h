// The runner's animation player: maps animation types to the clips of the board's clip set,
// cross-fades without letting fades pile up, and answers the states' timing questions.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "src/player/player_animation_data.h"

namespace eng {
class Animation;
class AnimationState;
}  // namespace eng
class PlayerController;

enum class AnimationType {
    Begin = 0,
    MoveForward = 1,
    idle = 2,
    Jump = 3,
    DoubleJump = 4,
    JumpClash = 5,
    Squat = 6,
    MoveLeft = 7,
    MoveRight = 8,
    MoveLeftBump = 9,
    MoveRightBump = 10,
    FaiForward = 11,
    FailBackward = 12,
    SprintBegin = 13,
    Sprint = 14,
    SprintEnd = 15,
    Wait = 16,
    FallBegin = 17,
    Fall = 18,
    FallLeft = 19,
    FallRight = 20,
    FallEnd = 21,
    SummonUp = 22,
    SummonDown = 23,
    Win = 24,
    None = 25,
};

// The member's name ("MoveForward"), as the warnings spell it.
const char* ToString(AnimationType t);

class PlayerAnimation : public eng::Component {
public:
    // Filled with the runner object, before Init; the current clip points into them.
    PlayerAnimationData skateAnimationData;
    PlayerAnimationData hoverAnimationData;
    const PlayerAnimationData* currentAnimaitonData = nullptr;
    eng::AnimationState* currentAnimState = nullptr;
    eng::Animation* mAnimation = nullptr;
    float nextReadyChangeTime = -1.0f;
    float moveLeftAnimSpeed = 1.0f;
    float moveRightAnimSpeed = 1.0f;
    float jumpAnimSpeed = 1.0f;
    PlayerController* playerController = nullptr;
    int lastJumpId = -1;

    // Takes the model's animation component and the clip set of the board kind.
    void Init(bool isSkate);
    // The clip of a type in the current set, or null; a jump picks one of the jump clips.
    const ClipRef* GetAnimationClip(AnimationType type);
    // Starts a clip with a cross-fade (at once when the last change was under 0.3 s ago).
    void PlayAnimation(AnimationType type, float speed);
    // Starts a clip unless it is already the current one; the speed is left alone.
    void TryPlayAnimation(AnimationType type);
    // Stops everything and plays the clip at once.
    void PlayAnimationInstant(AnimationType type);
    // Cross-fades over 0.3 s to trick clip `index`.
    void PlayTrick(int index);
    // Poses the model at normalised `time` of the type's clip without playing it.
    void Sample(AnimationType type, float time);
    // Stops everything, then poses the model at normalised `time` of the named clip.
    void Sample(const std::string& name, float time);
    // True while the type's clip plays.
    bool IsPlay(AnimationType type);
    // The current clip is over (normalised time above 0.99), or with earlyFade near its end.
    bool HasFinishAnimation(bool earlyFade) const;
    // Clip time at which an early finish starts: length - t, or half the length for short clips.
    float GetStartFadeTime(float t) const;
    // Normalised time of the current clip (0 without one).
    float GetAnimationNTime() const;
    // The jump clip has reached its take-off frame.
    bool HasStartJumpUP() const;
    // The slide clip is in its low part.
    bool HasDown() const;
    // Multiplies the current clip's speed.
    void SpeedUpAnimation(float factor);
    // Length of the type's clip in seconds; 1 (with an error) when there is none.
    float GetAnimationLength(AnimationType type);
    // Seconds from the jump clips' take-off frame to their top frame.
    float GetAnimJumpUpTime() const;
    // Stops every clip.
    void Stop();
    // Name of the clip last started (empty before any).
    const std::string& CurrentClipName() const;

private:
    void SetAnimSpeed();
    void AddMissingClips();
    eng::AnimationState* StateOf(const ClipRef& clip) const;
    void MakeCurrent(eng::AnimationState* state, const ClipRef& clip);
    void StartClip(const ClipRef& clip, float fade);
    const ClipRef* ClipOrWarn(AnimationType type);
    // The clip of a type and its playing state; null (logged) when either is missing.
    eng::AnimationState* Resolve(AnimationType type, const ClipRef*& clip);

    const ClipRef* currentClip_ = nullptr;  // points into the clip set; no copy per change
};
