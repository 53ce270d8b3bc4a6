// The runner's clip sets (one per board kind): clip names and lengths, the jump clips' and
// the slide clip's frame numbers and the clips' pose curves. Read from content/anim/*.json at
// scene start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"

// A clip of the model by name, with its length in seconds; an empty name means no clip.
struct ClipRef {
    std::string name;
    float length = 0.0f;
    bool loop = false;  // runs on past its end (running, sprinting, falling)
    std::vector<eng::TransformCurve> curves = {};  // limb poses by child path of the model; may be none
    bool empty() const { return name.empty(); }
    // The playable clip: moves hold their last pose, loops run on.
    eng::AnimationClip MakeClip() const;
};

// Frame numbers of the jump clips at 30 frames per second.
struct JumpData {
    int totalFrames = 30;
    int startUpFrame = 0;   // take-off
    int topMostFrame = 0;   // top of the jump
    int OnGroundFrame = 0;  // not read
};

// Frame numbers of the slide clip: the runner is low from the start frame to the end frame.
struct DownData {
    int totalFrames = 30;
    int downStartFrame = 0;
    int downEndFrame = 0;
};

struct PlayerAnimationData {
    ClipRef begin, idle1;
    std::vector<ClipRef> jump;
    ClipRef doubleJump, jumpClash, squat, moveLeft, moveRight, moveLeftBump, moveRightBump;
    ClipRef sprintBegin, sprint, sprintEnd, wait, fallBegin, fall, fallLeft, fallRight, fallEnd;
    ClipRef failForward, failBackward, summonUp, summonDown;
    std::vector<ClipRef> trickAnimation;  // by trick number 0 to 3
    ClipRef win;
    JumpData jumpData;
    DownData squatData;

    // Every clip of the set, once each (for putting them on a model).
    std::vector<const ClipRef*> AllClips() const;
    // Parses a clip set; on failure returns nothing and says why in `failure`.
    static std::optional<PlayerAnimationData> FromJson(const std::string& text, std::string* failure);
    // Reads a clip set from a content file ("anim/skateboard.json"); logs and returns nothing on failure.
    static std::optional<PlayerAnimationData> Load(const std::string& path);
};
