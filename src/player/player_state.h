// Run statistics of the runner: coins, score and multipliers, the counters the missions read,
// the start items used, and the timed boosts (magnet, double score).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "src/save/subscriber_list.h"

class PlayerController;

// Kind of a pickup.
enum class BoostType {
    Null = 0,
    Magnet = 1,
    DoubleScore = 2,
    SecondJump = 3,   // drone ammunition
    FlyMode = 4,      // super power: a flight
    Patch = 5,        // puzzle piece
    Chest = 6,
    Coin = 7,
    StartDoubleScore = 8,
    Start500m = 9,
    Start1000m = 10,
    OneLife = 11,
};

class PlayerState : public eng::Component {
public:
    // Bits of the boosts that are on.
    enum class BoostState : int { None = 0, DoubleCoin = 1, DoubleScore = 2, Magnet = 4, SecondJump = 8, Start1000 = 16 };

    static inline PlayerState* instance = nullptr;
    // Boost durations, worked out again at every run start.
    static inline float DoubleScoreTime = 20.0f;
    static inline float MagnetTime = 20.0f;
    static inline int SecondJumpTime = 5;
    static inline float FlyTime = 10.0f;
    static constexpr float Start1000Speed = 60.0f;
    static constexpr float Start500Time = 5.0f;
    static constexpr float Start1000Time = 10.0f;

    float currentSprintTime = 5.0f;
    BoostState boostState = BoostState::None;
    eng::GameObject* magnet = nullptr;                 // the magnet's attracting volume
    float nextDistance = 0.0f;
    eng::GameObject* coinCollectedParticle = nullptr;
    eng::GameObject* sprintParticle = nullptr;
    bool canRevive = false;
    bool hasStartRevive = false;
    eng::Transform* player = nullptr;
    PlayerController* pc = nullptr;

    int jumpCnt = 0;
    int boostCnt = 0;
    int patchCnt = 0;
    int doubleScoreCnt = 0;
    int doubleJumpCnt = 0;
    int magnetCnt = 0;
    int superFlyCnt = 0;
    int jumpOverCnt = 0;
    int buildingCnt = 0;
    int trickCnt = 0;
    int shootCnt = 0;
    bool useOneSuperLive = false;
    bool useOneSpeedUp = false;
    bool useOneSuperSpeedUp = false;
    bool useOneDoubleScore = false;
    int currentMissionPatch = 0;

    // Change notifications with the new value (the HUD labels).
    SubscriberList<int> coinNumChanged;
    SubscriberList<int> scoreNumChanged;
    SubscriberList<int> multiplyNumChanged;

    float scoreMultiply = 1.0f;  // factor of the distance score
    float coinMultiply = 1.0f;   // factor of the run's coins at the results

    // Coins of this run; the write notifies coinNumChanged.
    int coin() const { return coin_; }
    void coin(int v);
    // Score of this run; the write notifies scoreNumChanged.
    int score() const { return score_; }
    void score(int v);
    // Score multiplier shown on the HUD; the write notifies multiplyNumChanged.
    int multiply() const { return multiply_; }
    void multiply(int v);

    // True while the boost bit is on.
    bool HasBoost(BoostState b) const;
    // Switches a boost bit on or off.
    void SetBoost(BoostState b, bool on);

    // Becomes `instance`.
    void Awake() override;
    // Run start: free life, multipliers and boost durations from the record and the tables.
    void Start() override;
    // Distance score: at most one unit per frame.
    void Update() override;
    // Leaves `instance` when it was this one.
    void OnDestroy() override;

    // Applies one pickup; `item` is the picked object (null for the start items).
    void GetItem(BoostType type, eng::GameObject* item);
    // The pickup sparkle, unless the device is weak.
    void ShowBoostParticle();
    // Magnet volume (and its effect, unless the device is weak) on.
    void EnableMagnet();
    // Magnet volume and effect off, bit cleared.
    void DisableMagnet();
    // The doubled multiplier halves again, bit cleared.
    void DisableDoubleScore();
    // A stored life was spent: its HUD icon goes.
    void UseOneLife();
    // Extra seconds (or shots) of the item-shop row `index` (9 to 12) at the record's level.
    static int GetBoostTime(int index);
    // Sum of the first `index` entries of `array` (all of them when it is shorter).
    static float GetTotalNum(const std::vector<float>& array, int index);
    // The run-start multipliers and durations (also used by tests without a scene).
    void ComputeMultipliers();
    // Counts a picked piece of kind `itemIdx` for the level or the daily mission.
    void CountPatch(int itemIdx);
    // Adds a picked chest of kind `itemIdx` (0 to 2) to the record.
    void CountChest(int itemIdx);

    // A picked object's boost-item data: its kind and its piece or chest index.
    struct BoostItemInfo {
        BoostType type = BoostType::Null;
        int itemIdx = -1;
    };
    // Read the boost-item component of an object, and tell it it was collected; set by the
    // pickups' library. Unset, or a Null type, means the object has no such component.
    static inline std::function<BoostItemInfo(eng::GameObject&)> readBoostItem;
    static inline std::function<void(eng::GameObject&)> collectBoostItem;

private:
    void GetBoost(BoostType type, eng::GameObject* item);
    void GetMagnet();
    void GetDoubleScore();
    static int BoostItemIndex(eng::GameObject* item);
    void GetPatch(eng::GameObject* item);
    void GetChest(eng::GameObject* item);
    void StartSprint(float seconds);
    void CreateSprintParticle();

    int coin_ = 0;
    int score_ = 0;
    int multiply_ = 1;
};
