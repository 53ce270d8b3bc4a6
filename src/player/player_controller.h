// The runner's controller: owns its state machine and the movement every state shares
// (lanes, forward speed, gravity and jumps, bumps, invincibility, revive), plus the
// positioning steps that building mode and flight use.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "src/fsm/fsm.h"
#include "src/player/jump_curve.h"
#include "src/player/position.h"
#include "src/run/msg_type.h"

namespace eng {
class CharacterController;
class Collider;
}  // namespace eng
class PlayerAnimation;
class PlayerState;
class Pet;

class PlayerController : public eng::Component {
public:
    static constexpr float MaxSpeed = 20.0f;
    static constexpr float DefaultSideSpeed = 10.0f;
    // Trick lengths: how far the runner lands ahead after each trick.
    static constexpr float kTrickLength[4] = {10.0837f, 11.277f, 14.241f, 17.894f};
    // Whether the track runs on the raised level; set by the track. Unset means ground level.
    static inline std::function<bool()> trackIsRaised;

    PlayerAnimation* playerAnimation = nullptr;
    PlayerState* playerState = nullptr;
    JumpCurve jumpHelperCurve;
    float fallBuildingSpeed = 50.0f;
    float gravity = 20.0f;
    eng::GameObject* invincibleSphere = nullptr;
    Position positionStand = Position::Middle;
    float gameSpeed = 0.0f;
    float targetSpeed = 0.0f;
    float currentSpeed = 0.0f;
    eng::GameObject* failCamera = nullptr;
    eng::GameObject* successCamera = nullptr;
    eng::Transform* magnetEffect = nullptr;
    Pet* pet = nullptr;
    float moveSideTime = 0.18f;
    float lastYPos = 0.0f;
    eng::Vec3 moveDirection{0.0f};
    bool isSkate = false;
    bool isOnSlope = false;
    float jumpUpTime = 0.37f;
    float jumpStartSpeed = 0.0f;
    float jumpHeight = 0.0f;
    bool isBump = false;
    float endBumpTime = 0.0f;
    eng::GameObject* shadowProject = nullptr;
    int modelLayer = 0;  // the layer the loaded model's parts go on (the shadow draws only it)
    eng::Transform* modelTransform = nullptr;
    eng::Vec3 playerStartPos{0.0f};
    FSMSystem fsm;
    eng::Transform* mTransform = nullptr;
    eng::Transform* coinTarget = nullptr;
    eng::CharacterController* characterController = nullptr;
    int currentTrickIdx = 0;
    bool shouldDieChangePos = false;
    eng::Vec3 dieChangePos{0.0f};
    eng::GameObject* effect1 = nullptr;
    eng::GameObject* effect2 = nullptr;
    eng::GameObject* boardRoot = nullptr;
    float lastJumpAdd = 0.0f;
    eng::Vec3 pos{0.0f}, targetPos{0.0f}, endPos{0.0f};
    float targetFlyY = 0.0f;
    float planeYV = 0.0f;

    // Ground height of a jump and the ground distance it covers (coin arcs).
    float JumpHeight() const { return jumpHeight; }
    float JumpLength() const { return jumpUpTime * 2.0f * gameSpeed; }
    // Obstacles do not hurt and input is ignored.
    bool invincible() const { return invincible_; }
    // True shows the invincible sphere at once; false hides it 3 s later.
    void invincible(bool on);

    // Creation: parts of the runner, jump figures, start position, the "OnMessage" handler.
    void Awake() override;
    // First enabled: finds the drone.
    void Start() override;
    // Pickups entering the runner's trigger.
    void OnTriggerEnter(eng::Collider& other) override;

    // Loads the model and the board, the shadow, the clip set, and builds the state machine.
    void Init();
    // One frame: bump timer, then the current state.
    void GameUpdate();
    // A message to the current state (input, hits).
    using eng::Component::OnMessage;
    bool OnMessage(MsgType msg);
    // Lane change, jump, slide, shot and death, as every state handles them by default.
    bool DefaultMsgProcess(MsgType msg);
    // Named transition, then (unless Null) the message to the new state.
    void DoTransition(Transition t, MsgType nextMsg);
    // Straight to a state.
    void DoTransition(StateID nextState);
    // Lane change permission; changes positionStand when allowed.
    bool TryMove(MsgType direction);
    // One frame of ground movement; with isJump the jump curve adds height.
    void Move(bool isJump);
    // One frame of dropping straight down (dead).
    void FallOnGround();
    // A second push upwards in the air: 0.7 to 1.4 times the take-off speed.
    void SecondJump();
    // A push down in the air and a faster clip (a slide from a jump).
    void QuickDown();
    // The capsule touched the ground in its last move.
    bool IsOnGround() const;
    // A hit that only bumps, unless the runner was bumped less than 10 s ago.
    void Bump();
    // A side hit during a lane change: a bump, and the change turns back.
    void BumpBack();
    // A hit from the front that only bumps.
    void BumpForward();
    // A hit during a jump: a bump, and the jump shows the clash.
    void JumpBump();
    // Back to running after a death, on the lane or at the revive point.
    void Revive();
    // Starts trick `id` (0 to 3) on a ramp.
    void DoTrick(int id);
    // Lands the trick ahead by its length.
    void FinishTrick();

    // The chosen character and board under the runner (a plain figure while there is no art).
    void LoadModel();
    // Switches the shadow projector on, unless the device is weak.
    void SetShadow();
    // Shows or hides the hoverboard's jets, unless the device is weak.
    void SetHBEffect(bool isVisible);
    // Board and wheels disappear (the win pose).
    void HideBoard();

    // Building mode: middle lane, then the building state.
    void StartBuildingMode();
    // One frame of walking to a point; true once it is reached.
    bool MoveToBuilding(const eng::Vec3& movePos);
    // Into the elevator at its start point, running.
    void SetInElevator();
    // Out on the roof, running normally.
    void StartTopFloorMove();
    // Back to the building state for the jump off the roof, a little slower.
    void ReadyToJump();
    // The step down from the roof edge.
    void FinishJumpDown();
    // One frame of the rooftop fall, steered by tilting.
    void Fall();
    // Landed on the street: ground height and lane from where it came down.
    void FinishFloor();

    // Flight: the plane rises with the runner, which changes to its flight state.
    void StartFly();
    // Tells the flight state that the flight is over.
    void EndFlyMode();
    // Back to the ground's height, capsule and middle lane.
    void EndFly();
    // One frame of flying forward, pulled onto the sky lane.
    void FlyMove();
    // One frame of flying forward while coming back inside the ground lanes.
    void FlySlowDown();
    // Up to flight height after the summon clip.
    void FinishSummonUp();
    // One frame of easing to flight height; true once there.
    bool LerpToPosition();
    // Down again after the summon-down clip.
    void FinishSummonDown();

    // Lane x on the ground (±1.8) or in the sky (±4.0).
    static float LaneX(Position p, float offset);
    // Builds the runner's states and their named transitions.
    void InitFSM();

private:
    template <class State>
    std::unique_ptr<FSMState> MakeState(std::initializer_list<std::pair<Transition, StateID>> transitions);
    void GroundedReset();
    void MoveCapsule(const eng::Vec3& displacement);
    void ApplyJumpCurve(bool isJump);
    void PlaceAtRevivePoint();
    void ReviveFromRoofFall();
    void ReviveFromBonusFlight();
    float TrackLevel() const;
    void LoadBoard(int n);

    bool invincible_ = false;
};
