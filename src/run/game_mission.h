// One level mission: a kind and a target count, complete when the run statistics reach it.
#pragma once

class PlayerState;

enum class GameMissionID {
    CollectThings = 1,
    FlyDistance = 2,
    SuccessBuilding = 3,
    DoTrick = 4,
    CollectCoins = 6,
    ShootTarget = 7,
    GetScore = 8,
    GetSuperPower = 9,
    GetMagnet = 10,
    GetDoubleScore = 11,
    GetDoubleJump = 12,
    DoJump = 13,
    JumpOver = 14,
    UseOneSuperLive = 15,
    UseOneSpeedUp = 16,
    UseSuperSpeedUp = 17,
    UseDoubleScore = 18,
};

class GameMission {
public:
    GameMission() = default;
    GameMission(GameMissionID kind, int target, const PlayerState* state)
        : currentMission(kind), numInt(target), playerState(state) {}

    // True once the counter of this kind reaches the target (or the start item was used).
    bool HasFinishMission() const;
    // (progress - preMissionNum) / (target - preMissionNum); 0 for kinds without a count.
    float GetMissionProgress(int preMissionNum) const;
    // The live counter this kind measures; 0 for kinds without one.
    int ProgressValue() const;

    GameMissionID currentMission = GameMissionID::CollectCoins;
    int numInt = 0;
    const PlayerState* playerState = nullptr;
};
