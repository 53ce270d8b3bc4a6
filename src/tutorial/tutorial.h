// The guided first level. It lives on the running tutorial overlay ("UI/TutorialRunning"):
// prompts at fixed distances along level 1's course (jump, lane change, slide, then the drone),
// the game held still at the first targets until the player shoots, and a checkpoint to go
// back to when the runner dies. Also the level-5 shoot button.
#pragma once

#include <bitset>
#include <string>

#include "engine/core/engine.h"

namespace eng {
class UILabel;
class UIButton;
}  // namespace eng

class Tutorial : public eng::Component {
public:
    enum class Lesson { None, Jump, Lane, Slide, Shoot, Done };

    static inline Tutorial* instance = nullptr;
    // A drone shot happened since the flag was last cleared (the shooting lesson waits for it).
    static inline bool hasShoot = false;
    // Shooting lessons already passed; they hold for the rest of the program, across runs.
    static inline bool hasShootTarget1 = false;
    static inline bool hasShootTarget2 = false;
    static inline bool hasShootTarget3 = false;
    static constexpr float Swipe_Time = 0.9f;  // seconds a swipe hint plays
    static constexpr float kHeldClock = 0.0001f;

    // Parts of the overlay, found by name when it starts.
    eng::GameObject* Empty = nullptr;
    eng::GameObject *up = nullptr, *down = nullptr, *left = nullptr, *right = nullptr;
    eng::GameObject *upShow = nullptr, *leftOrRightShow = nullptr, *squatShow = nullptr;
    eng::UILabel* tiptxt = nullptr;
    eng::GameObject* click = nullptr;
    eng::GameObject* shootTxt = nullptr;
    eng::UIButton* clickBt = nullptr;
    // The runner; taken from the run controller (a test may set it when there is none).
    eng::Transform* t = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The runner died: stop the lesson, pick the checkpoint, hand it to the runner and restart
    // that lesson. After the tutorial has ended the runner revives where it fell.
    void PlayerDie();
    // The overlay's shoot button.
    void OnShoot();

    Lesson lesson() const { return lesson_; }
    bool running() const { return lesson_ != Lesson::None && lesson_ != Lesson::Done; }
    // The track behind the camera was cleared after the slide lesson.
    bool swept() const { return swept_; }
    // The game clock is held for a target.
    bool holding() const { return holding_; }
    // The revive point chosen at the last death (course z), -1 before any.
    float lastCheckpoint() const { return lastCheckpoint_; }
    // Checkpoint for a death at course z; once the track is swept nothing before 270 remains.
    static float Checkpoint(float z, bool swept);
    // The prompts showing now, comma-separated ("up,upShow"); "" for none.
    std::string ShownPrompt() const;
    // The runner's z along the course (world shifts added back).
    float RunnerZ() const;
    // A new program: the shooting lessons are to be passed again (tests).
    static void ResetShootingLessons();

private:
    eng::Routine JumpLesson();
    eng::Routine MoveLeftRight();
    eng::Routine Down();
    eng::Routine TryShoot();
    auto AtZ(float z, bool strictlyAbove = false);
    eng::Routine PlaySwipe(eng::GameObject* hint);
    eng::Routine ShootTarget(float z, bool& passed);
    void StartLesson(Lesson l);
    void FindParts();
    void TakeRunner();
    void Step(int step);
    void Release();
    static void Play(eng::GameObject* hint);
    static void Reset(eng::GameObject* hint);
    static void Show(eng::GameObject* o, bool on);

    Lesson lesson_ = Lesson::None;
    eng::RoutineHandle routine_;
    bool swept_ = false;
    bool holding_ = false;
    float lastCheckpoint_ = -1.0f;
    std::bitset<16> stepsSent_;
};

// Level 5's shoot button: the drone shoots.
// The shoot button of level 5's HUD: a tap on it fires the drone.
class TutorialShoot : public eng::Component {
public:
    static inline bool hasShoot = false;
    void Awake() override;
    void OnShoot();
};

// Adds "Tutorial" and "TutorialShoot" to the layout components.
void RegisterTutorialComponents();
