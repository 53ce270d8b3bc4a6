// Mission rules: which run counter each kind reads.
#include "src/run/game_mission.h"

#include "src/player/player_state.h"

namespace {
// The flag a start-item mission waits for; null for counted kinds.
const bool* FlagOf(GameMissionID kind, const PlayerState& s) {
    switch (kind) {
        case GameMissionID::UseOneSuperLive: return &s.useOneSuperLive;
        case GameMissionID::UseOneSpeedUp: return &s.useOneSpeedUp;
        case GameMissionID::UseSuperSpeedUp: return &s.useOneSuperSpeedUp;
        case GameMissionID::UseDoubleScore: return &s.useOneDoubleScore;
        default: return nullptr;
    }
}

// The counter of a counted kind; -1 for kinds that have none.
int CounterOf(GameMissionID kind, const PlayerState& s) {
    switch (kind) {
        case GameMissionID::CollectThings: return s.currentMissionPatch;
        case GameMissionID::SuccessBuilding: return s.buildingCnt;
        case GameMissionID::DoTrick: return s.trickCnt;
        case GameMissionID::CollectCoins: return s.coin();
        case GameMissionID::ShootTarget: return s.shootCnt;
        case GameMissionID::GetScore: return s.score();
        case GameMissionID::GetSuperPower: return s.superFlyCnt;
        case GameMissionID::GetMagnet: return s.magnetCnt;
        case GameMissionID::GetDoubleScore: return s.doubleScoreCnt;
        case GameMissionID::GetDoubleJump: return s.doubleJumpCnt;
        case GameMissionID::DoJump: return s.jumpCnt;
        case GameMissionID::JumpOver: return s.jumpOverCnt;
        default: return -1;  // FlyDistance and unknown kinds never complete
    }
}
}  // namespace

bool GameMission::HasFinishMission() const {
    if (!playerState) return false;
    if (const bool* flag = FlagOf(currentMission, *playerState)) return *flag;
    int value = CounterOf(currentMission, *playerState);
    return value >= 0 && value >= numInt;
}

int GameMission::ProgressValue() const {
    if (!playerState) return 0;
    int value = CounterOf(currentMission, *playerState);
    return value < 0 ? 0 : value;
}

float GameMission::GetMissionProgress(int preMissionNum) const {
    if (!playerState || CounterOf(currentMission, *playerState) < 0) return 0.0f;
    int span = numInt - preMissionNum;
    // Equal targets leave nothing to measure: the mission is either done or not.
    if (span == 0) return HasFinishMission() ? 1.0f : 0.0f;
    return static_cast<float>(ProgressValue() - preMissionNum) / static_cast<float>(span);
}
