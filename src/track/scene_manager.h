// The track sequencer: decides which segment (mode id) comes next and where it starts, and
// hands each segment to the item spawner and the block placer once the camera has come
// within the far clip distance of the current segment's end.
#pragma once

#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "src/track/block_catalog.h"
#include "src/track/my_queue.h"

struct ItemPattern;
class PlayerController;

class SceneManager : public eng::Component {
public:
    static inline SceneManager* instance = nullptr;
    static constexpr int GameStartMode = 1000;
    static constexpr int BeginMode = 1001;
    static constexpr int ShootMode = 1002;
    static constexpr int FlyEndMode = 1003;
    static constexpr float FlyXFactor = 2.2222223f;
    // Tries of the random draw before it takes the first entry it may (a list whose rules no
    // entry can meet must not hang the run).
    static constexpr int kMaxDraws = 64;

    std::vector<int> availableModes;
    MyQueue<int> modesQueue{8};
    int lastModeIdx = -1;
    bool isOnSlope = false;
    eng::Vec3 basePos{0.0f, 0.0f, -3.0f};
    float modeLength = 0.0f;
    int currentMode = 0;
    eng::Transform* cameraTransform = nullptr;
    float farPlane = 1000.0f;
    float checkModeEndPos = 0.0f;
    bool buildingMode = false;
    float lastBuildingTime = -120.0f;
    PlayerController* pc = nullptr;
    int laidSegments = 0;
    // The last segments laid, oldest first from history[(laidSegments) % 16] (tests, tools).
    struct Laid {
        int mode = 0;
        float y = 0.0f;
        float z = 0.0f;
    };
    std::array<Laid, 16> history{};
    // Segment `i` counted from the start of the run (0: the opening stretch), if still held.
    const Laid* LaidAt(int i) const {
        return i >= 0 && i < laidSegments && i >= laidSegments - 16 ? &history[static_cast<size_t>(i % 16)] : nullptr;
    }

    // Becomes `instance`; the curved world on.
    void Awake() override;
    // Camera, far clip, mode list, the opening stretch.
    void Start() override;
    // At most one new segment, then the spawner and the placer.
    void Update() override;
    void OnDestroy() override;
    int executionOrder() const override;

    void SetMode(int mode, bool isFirst);
    int GetNextModeID();
    bool IsOk(int index) const;
    void AddToQueue(int modeID) { modesQueue.Enqueue(modeID); }
    void InitMode();
    void Clear();
    void SetBuildingTopItem();
    void SetFallBuildingItem();
    void FinishFallBuilding();
    void StartFlyMode();
    void EndFlyMode();
    // Sweeps away every item and block the camera has passed (the tutorial).
    void TryRemoveThings();
    // The world moved back by dz: so do the z values the sequencer remembers.
    void OnWorldShift(float dz);

    // Length, pattern, block type and x factor of a mode id, as the table of modes gives them.
    struct ModeInfo {
        float length = 0.0f;
        const ItemPattern* pattern = nullptr;
        BuildingType block = BuildingType::CityBuilding;
        float xFactor = 1.0f;
        bool known = false;
    };
    ModeInfo LookUp(int mode) const;

    // Past this camera z, level 1 recycles its track like every other run (its guided course
    // stays laid until then).
    float CourseEnd() const { return courseEnd_; }
    static constexpr float kCourseMargin = 30.0f;

private:
    float CameraZ() const;
    bool RunnerSprints() const;
    bool warnedDraw_ = false;
    bool resumedFromTower_ = false;
    float courseEnd_ = 0.0f;
    bool swept_ = false;  // the tutorial has cleared the passed course
    bool courseDone_ = false;
};
