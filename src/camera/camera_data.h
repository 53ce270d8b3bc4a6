// The run camera's scene data: the anchor and the animated holder its clips move, the speed
// lines and the result effect, and the framing presets for the street and for flight. Also
// the reader of the camera's transform clips (content/camera/clips.json).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"

// The framing the follow works to: pitch, z behind, height above, field of view.
struct CameraFraming {
    float angle = 15.0f;
    float distance = -4.0f;
    float height = 2.5f;
    float fov = 90.0f;
};

class CameraData : public eng::Component {
public:
    static inline CameraData* instance = nullptr;

    eng::Transform* camPos = nullptr;   // put at a chosen point before each camera clip
    eng::Transform* camAnim = nullptr;  // child of camPos; carries the clips, holds the camera
    eng::GameObject* speedEffect = nullptr;
    eng::GameObject* resultEffect = nullptr;
    float angle_running = 15.0f, distance_running = -4.0f, height_running = 2.5f, fov_running = 90.0f;
    float angle_fly = 19.5f, distance_fly = -3.12f, height_fly = 3.7f, fov_fly = 120.0f;
    eng::Transform* mTransform = nullptr;  // the camera itself

    void Awake() override;
    void OnDestroy() override;
    CameraFraming Running() const { return {angle_running, distance_running, height_running, fov_running}; }
    CameraFraming Fly() const { return {angle_fly, distance_fly, height_fly, fov_fly}; }

    // Builds the rig as the run scene places it: anchor, holder with the clips, the effects
    // under the camera `cam`. Returns the data component.
    static CameraData* Build(eng::Engine& e, eng::GameObject& cam);
};

// Parses the camera clips: {"clips": [{"name", "length", "curves": [{"property": "position" or
// "euler", "keys": [[t, x, y, z], ...]}]}]}; curves move the holder itself. Nothing and a reason
// on failure.
std::optional<std::vector<eng::AnimationClip>> ParseCameraClips(const std::string& text, std::string* why);
// The clips from the content file; logs and returns an empty list on failure.
std::vector<eng::AnimationClip> LoadCameraClips(const std::string& path = "camera/clips.json");
