// The run controller: opens the run, feeds touches to the runner each frame, ramps the speed,
// checks the level missions, and handles death, revive, game over and the level clear.
// The frame order of a run is in run_order.h.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "src/run/game_mission.h"
#include "src/run/global_data.h"
#include "src/run/msg_type.h"
#include "src/run/run_order.h"

class PlayerController;
class PlayerState;
struct MissionData;

class GameController : public eng::Component {
public:
    struct Gesture {
        eng::Vec3 startPos{0.0f};
        eng::Vec3 endPos{0.0f};
    };

    static inline GameController* instance = nullptr;
    static inline bool hasUseAd = false;
    static inline bool first3Star = false;

    eng::Transform* player = nullptr;
    PlayerController* playerController = nullptr;
    PlayerState* playerState = nullptr;
    bool hasStart = false;
    int timesDied = 0;  // deaths this run, revived or not (a soak revives them on the spot)
    bool hasFinishedMission = false;
    bool hasStopGame = false;
    bool inResultWin = false;
    bool isGameWin = false;
    float gameStartTime = 0.0f;
    float updateSpeedInterval = 30.0f;
    float nextUpdateTime = 0.0f;

    std::vector<GameMission> gameMissions;  // empty in endless mode
    int patchNeedForMission = -1;
    int patchNeedForDailyMission = -1;
    int lastFinishedMission = 0;
    bool isShootMission = false;

    float dpi = 160.0f;
    float MoveThreshod = 0.125f;
    float controlSensitivity = 30.0f;
    std::optional<Gesture> gesture;
    MsgType inputMsg = MsgType::Null;

    // Creation: finds the runner, sets the swipe threshold, becomes `instance`.
    void Awake() override;
    // First enabled: starts the opening sequence.
    void Start() override;
    // The per-frame run loop (only while the run is live).
    void Update() override;
    void OnDestroy() override;
    // The app was sent to the background or came back: pause the run behind the HUD.
    void OnApplicationPause(bool paused) override;
    int executionOrder() const override { return run_order::kRunController; }

    // The runner entered its death state.
    void OnPlayerDie();
    // Puts the runner back into the run after a death.
    void Revive();
    // Ends the run: with `win` the level-clear sequence, else the results window.
    void GameOver(bool win);
    // The chest window's last card was clicked: show the results.
    void AfterShowBox();
    // Game clock back to 1 (pause window).
    void Resume();
    // Gap within which coin pickups continue one rising sound.
    float CoinTime() const;

    // Missions.
    // Number of complete missions (0 to 3).
    int GetStars() const;
    // Mission i (0 to 2) is complete; false without missions.
    bool IsMissionFinished(int i) const;
    // HUD bar value: one third per mission, each measured from the previous target.
    float GetMissionProgress() const;
    // Some mission (level or daily) wants puzzle pieces on the track.
    bool needPatch() const { return patchNeedForMission != -1 || patchNeedForDailyMission != -1; }
    // The largest target among collect missions, 0 when none.
    int MissionNeedNum() const;
    // Builds the three missions from a level row.
    void BuildMissions(const MissionData& level);
    // Picks the daily mission's piece kind when the level wants none.
    void PrepareDailyMissionPiece();
    // The per-frame mission check.
    void CheckGameMission();

    // Input.
    // Sets the swipe threshold from a screen density (below 10 counts as 160).
    void SetupThreshold(float screenDpi);
    // At most one message from this frame's touch state.
    MsgType GetTouchInput();
    // Classifies `gesture` for the given touch phase.
    MsgType AnalyzeGesture(eng::TouchPhase phase) const;
    // Lateral tilt in [-1, 1] for steering the rooftop fall.
    float GetAccelerometerForce() const;
    // The same rule for a given acceleration vector.
    static float AccelerometerForce(const eng::Vec3& acceleration, float sensitivity);

    // Speed of the run (the runner's gameSpeed; 0 without a runner).
    float gameSpeed() const;
    void SetGameSpeed(float speed);
    // Level number of the run (SelectedLevelIndex).
    static int Level() { return GlobalData::SelectedLevelIndex; }

private:
    eng::Routine OpeningSequence();
    eng::Routine MissionBanner();
    eng::Routine DeathSequence();
    eng::Routine LevelClearSequence();
    void FindRunner();
    void SetupMode();
    void SetupLevel();
    void UpdateSpeed();
    void RecordLevelStars(int stars);
    void FinishGameOverScreen();
    void RegisterTraceFields();
    // A level-1 run: the guided first level with its checkpoints.
    static bool InTutorial() { return GlobalData::IsLevelOne(); }

    eng::RoutineHandle deathRoutine_;
};
