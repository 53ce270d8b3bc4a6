// The track sequencer.
#include "src/track/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/fsm/state_id.h"
#include "src/items/game_item_manager.h"
#include "src/items/track_keep.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"
#include "src/run/run_order.h"
#include "src/track/building_controller.h"
#include "src/track/data_manager.h"
#include "src/track/item_pattern.h"
#include "src/track/world_shift.h"

namespace {
// Lays the track ahead of the camera one segment at a time, feeding items and scenery blocks to
// their managers. Update watches the camera; when it nears the end of the current segment, basePos
// moves on by modeLength, GetNextModeID supplies an id, and SetMode looks it up and lays it.
// buildingMode suspends this while the tower is played, until FinishFallBuilding lays the next
// segment itself. Bonus flight likewise replaces the track in StartFlyMode and returns through
// EndFlyMode.
bool FlyingLevel() { return GlobalData::startGameMode == GameMode::FLy; }
float FlyItemHeight() { return FlyModeManager::ItemHeight(); }
}  // namespace

int SceneManager::executionOrder() const { return run_order::kTrack; }

void SceneManager::Awake() {
    instance = this;
    eng::Shader::SetGlobalFloat("OffsetOn", 1.0f);
    // The hook reads the static instance and not a captured this, so it answers false when no
    // manager exists.
    PlayerController::trackIsRaised = [] { return SceneManager::instance && SceneManager::instance->isOnSlope; };
    if (eng::TraceWriter* trace = engine().trace()) {
        trace->AddField(this, "mode", [this](eng::TraceOut& o) { o.Int(currentMode); });
        trace->AddField(this, "raised", [this](eng::TraceOut& o) { o.Bool(isOnSlope); });
    }
}

void SceneManager::OnDestroy() {
    // A manager that has already been replaced must not clear the instance and hook of its
    // successor.
    if (instance == this) {
        instance = nullptr;
        PlayerController::trackIsRaised = nullptr;
    }
}

// Each stored world z has to move along with the world. A new field holding one belongs here too,
// or segments would be laid dz away from the rest of the track.
void SceneManager::OnWorldShift(float dz) {
    basePos.z -= dz;
    checkModeEndPos -= dz;
    courseEnd_ -= dz;
    for (Laid& l : history) l.z -= dz;
}

void SceneManager::Start() {
    world_shift::Reset();
    // The camera comes before InitMode, because SetMode needs farPlane to work out when the next
    // segment is due.
    if (eng::Camera* c = eng::Camera::main()) {
        cameraTransform = &c->transform();
        farPlane = c->farClipPlane;
    }
    modesQueue = MyQueue<int>(8);
    availableModes = DataManager::instance ? DataManager::instance->GetAvailableMode() : std::vector<int>{};
    if (availableModes.empty()) eng::Log::Error("The run has no track segments to play");
    basePos = {0.0f, 0.0f, -3.0f};
    lastModeIdx = -1;
    InitMode();
    if (GameController::instance) pc = GameController::instance->playerController;
}

float SceneManager::CameraZ() const { return cameraTransform ? cameraTransform->position().z : 0.0f; }

bool SceneManager::RunnerSprints() const { return pc && pc->fsm.CurrentStateID() == StateID::Sprint; }

void SceneManager::Update() {
    if (pc) world_shift::ShiftIfFar(engine(), pc->transform().position().z);
    if (buildingMode) return;
    // The segment after the tower was set during this frame: its blocks go down before the
    // next one may replace it.
    bool resumed = resumedFromTower_;
    resumedFromTower_ = false;
    // A tower segment does not end by distance; FinishFallBuilding moves on from it. The step
    // below uses modeLength of the segment being left, so it has to come before SetMode overwrites
    // it.
    if (!resumed && CameraZ() > checkModeEndPos && currentMode != GlobalDefine::HighBuildingModeID) {
        basePos.z += modeLength;
        SetMode(GetNextModeID(), false);
    }
    // Keeps passed track in level one until the camera is kCourseMargin beyond the guided course,
    // or until TryRemoveThings has swept it.
    track_keep::keepPassed = GlobalData::IsLevelOne() && !swept_ && CameraZ() < courseEnd_ + kCourseMargin;
    if (GameItemManager* items = GameItemManager::instance) items->GameUpdate();
    if (!FlyingLevel())
        if (BuildingController* blocks = BuildingController::instance) blocks->GameUpdate();
}

// Describes a mode without changing any state. A missing running, flight, begin or shooting
// pattern makes the mode unknown, while a missing bridge pattern still leaves a bridge, just
// without items. The slope's direction depends on isOnSlope as it stands before this segment.
SceneManager::ModeInfo SceneManager::LookUp(int mode) const {
    ModeInfo m;
    m.known = true;
    DataManager* dm = DataManager::instance;
    if (mode >= 1 && mode <= 98) {
        m.pattern = dm ? dm->GetRunning(mode) : nullptr;
        if (!m.pattern) m.known = false;
        else m.length = m.pattern->length;
    } else if (mode == GlobalDefine::BridgeModeID) {
        m.length = GlobalDefine::BridgeLength;
        m.pattern = dm ? dm->GetBridge() : nullptr;
        m.block = BuildingType::Bridge;
    } else if (mode == GlobalDefine::SlopeModeID) {
        m.length = GlobalDefine::SlopeLength;
        m.block = isOnSlope ? BuildingType::SlopeDown : BuildingType::SlopeUp;
    } else if (mode == GlobalDefine::HighBuildingModeID) {
        m.length = GlobalDefine::HighBuildingLength;
        m.block = BuildingType::HighBuilding;
    } else if (mode >= 200 && mode <= 298) {
        m.pattern = dm ? dm->GetFly(mode) : nullptr;
        if (!m.pattern) m.known = false;
        else m.length = m.pattern->length;
        m.block = BuildingType::Cloud;
        m.xFactor = FlyXFactor;
    } else if (mode == GameStartMode) {
        m.length = 35.0f;
    } else if (mode == BeginMode || mode == ShootMode) {
        const ItemPattern* p = dm ? (mode == BeginMode ? &dm->library.beginMode : &dm->library.shootMode) : nullptr;
        if (p && p->length > 0.0f) {
            m.pattern = p;
            m.length = p->length;
        } else {
            m.known = false;
        }
    } else if (mode == FlyEndMode) {
        m.length = 20.0f;
    } else {
        m.known = false;
    }
    return m;
}

void SceneManager::SetMode(int mode, bool isFirst) {
    currentMode = mode;
    // Weak devices get no bridge, slope or tower; a level that asks for a tower keeps it.
    if (QualityManager::CurrentQuality() == Quality::Low &&
        (currentMode == GlobalDefine::BridgeModeID || currentMode == GlobalDefine::SlopeModeID ||
         (currentMode == GlobalDefine::HighBuildingModeID && !DataManager::LevelAsksForTower())))
        currentMode = 1;
    ModeInfo m = LookUp(currentMode);
    if (m.known) modeLength = m.length;  // an unknown id keeps the previous length, and stays empty
    basePos.y = isOnSlope ? GlobalDefine::SlopeHeight : 0.0f;
    if (currentMode >= 200 && currentMode <= 298) basePos.y = FlyItemHeight();
    // The next segment is due once its start comes within the far plane. With a base of 100, a
    // length of 60 and a far plane of 120, that is when the camera passes 40.
    checkModeEndPos = basePos.z + modeLength - farPlane;
    // A ring of the last 16 segments: each new one overwrites the one laid 16 earlier.
    history[static_cast<size_t>(laidSegments % 16)] = {currentMode, basePos.y, basePos.z};
    // Level 1's guided course: the opening stretch and the begin and shooting patterns it starts with.
    bool course = currentMode == GameStartMode || currentMode == BeginMode || currentMode == ShootMode;
    // The course end moves along with each course segment and is fixed once another kind is laid,
    // even if a course mode returns later.
    if (!courseDone_ && course) courseEnd_ = basePos.z + modeLength;
    if (!course) courseDone_ = true;
    ++laidSegments;
    if (GameItemManager* items = GameItemManager::instance)
        items->ChangeMode(m.pattern, modeLength, basePos.x, basePos.y, basePos.z, m.xFactor, isFirst);
    if (!FlyingLevel())
        if (BuildingController* blocks = BuildingController::instance)
            blocks->ChangeMode(m.block, modeLength, basePos.x, basePos.y, basePos.z, isFirst);
    // Flipped last, because the slope itself still starts at the old height and LookUp needed the
    // old value to choose up or down.
    if (currentMode == GlobalDefine::SlopeModeID) isOnSlope = !isOnSlope;
}

// Refills the queue when it is empty. Levels below 6 outside the endless mode queue their whole
// list in order and start over when it runs out; otherwise one id is drawn at a time, so IsOk
// judges the runner's state at that moment.
int SceneManager::GetNextModeID() {
    if (modesQueue.Count() == 0) {
        int n = static_cast<int>(availableModes.size());
        if (n == 0) return 0;  // nothing to play: an empty stretch of the previous length
        if (GlobalData::startGameMode != GameMode::EndlessMode && GlobalData::SelectedLevelIndex < 6) {
            for (int id : availableModes) AddToQueue(id);
        } else if (n == 1) {
            AddToQueue(availableModes.front());
        } else {
            int pick = -1;
            for (int i = 0; i < kMaxDraws && pick < 0; ++i) {
                int idx = eng::Random::Range(0, n);
                if (IsOk(idx)) pick = idx;
            }
            if (pick < 0) {
                if (!warnedDraw_) eng::Log::Warning("No segment of the list may follow now: taking the first plain one");
                warnedDraw_ = true;
                // The fallback ignores sprinting but still avoids repeats, slopes and towers. If
                // that leaves nothing, the first entry is taken: for a slope followed by mode 3,
                // with 3 last and the runner sprinting, both are refused and the slope is laid.
                for (int i = 0; i < n && pick < 0; ++i) {
                    int id = availableModes[static_cast<size_t>(i)];
                    if (id != lastModeIdx && id != GlobalDefine::SlopeModeID && id != GlobalDefine::HighBuildingModeID) pick = i;
                }
                if (pick < 0) pick = 0;
            }
            // Holds a mode id, not an index, which is what IsOk compares against; -1 means nothing
            // was drawn yet.
            lastModeIdx = availableModes[static_cast<size_t>(pick)];
            AddToQueue(lastModeIdx);
        }
    }
    return modesQueue.Dequeue();
}

bool SceneManager::IsOk(int index) const {
    int id = availableModes[static_cast<size_t>(index)];
    if (id == lastModeIdx) return false;
    if (id == GlobalDefine::HighBuildingModeID) {
        if (lastModeIdx == -1) return false;
        // With two entries the other one was just played, so refusing the tower during a sprint
        // would leave no choice.
        if (availableModes.size() == 2) return true;
        return !RunnerSprints();
    }
    if (id == GlobalDefine::SlopeModeID) {
        if (lastModeIdx == -1) return false;
        return !RunnerSprints();
    }
    return true;
}

void SceneManager::InitMode() {
    SetMode(GameStartMode, true);
    if (GameItemManager* items = GameItemManager::instance) items->LoadStartItem();
}

// availableModes is kept, so the emptied queue can be refilled by the next GetNextModeID.
void SceneManager::Clear() {
    basePos = {0.0f, 0.0f, -3.0f};
    lastModeIdx = -1;
    modesQueue.Clear();
    if (BuildingController* blocks = BuildingController::instance) blocks->Clear();
    if (GameItemManager* items = GameItemManager::instance) items->Clear();
}

void SceneManager::SetBuildingTopItem() {
    GameItemManager* items = GameItemManager::instance;
    if (items) items->Clear();
    if (items && DataManager::instance && BuildingModeMgr::instance)
        items->AddBuildingFallItem(DataManager::instance->GetBuildingTop(), BuildingModeMgr::instance->buildingTopItemRoot);
    // From here Update stops laying track and updating items and blocks, until FinishFallBuilding
    // resets the flag.
    buildingMode = true;
    eng::Shader::SetGlobalFloat("OffsetOn", 0.0f);
}

void SceneManager::SetFallBuildingItem() {
    GameItemManager* items = GameItemManager::instance;
    if (items) items->Clear();
    if (items && DataManager::instance && BuildingModeMgr::instance)
        items->AddBuildingFallItem(DataManager::instance->GetBuildingFall(), BuildingModeMgr::instance->fallItemRoot);
    buildingMode = true;
}

void SceneManager::FinishFallBuilding() {
    // The fall items go first, since SetMode below already adds those of the next segment.
    // modeLength is still the tower's, which places that segment right behind it.
    if (GameItemManager* items = GameItemManager::instance) items->Clear();
    buildingMode = false;
    eng::Shader::SetGlobalFloat("OffsetOn", 1.0f);
    basePos.z += modeLength;
    SetMode(GetNextModeID(), false);
    resumedFromTower_ = true;
}

// Lays the bonus pattern directly, without SetMode, so no blocks are placed. Clear resets basePos
// and therefore has to run before the position is taken from the camera. The end is put 1000 units
// ahead whatever the pattern's length, which holds back the next segment meanwhile.
void SceneManager::StartFlyMode() {
    Clear();
    const ItemPattern* p = DataManager::instance ? DataManager::instance->GetFlyBonusMode() : nullptr;
    currentMode = 1;
    basePos.z = CameraZ();
    basePos.y = FlyItemHeight();
    if (GameItemManager* items = GameItemManager::instance)
        items->ChangeMode(p, p ? p->length : 0.0f, basePos.x, basePos.y, basePos.z, FlyXFactor, true);
    checkModeEndPos = basePos.z + 1000.0f - farPlane;
}

void SceneManager::EndFlyMode() {
    if (GameItemManager* items = GameItemManager::instance) items->Clear();
    basePos.y = 0.0f;
    // The track resumes at the camera with a 20 unit stretch, after which Update goes on drawing
    // modes.
    basePos.z = CameraZ();
    SetMode(FlyEndMode, true);
}

void SceneManager::TryRemoveThings() {
    // From here on the track behind is cleared as in any run.
    swept_ = true;
    // Each call removes what it can and returns false when it is done, which ends the loop.
    if (GameItemManager* items = GameItemManager::instance)
        while (items->TryRemoveObj()) {
        }
    if (BuildingController* blocks = BuildingController::instance)
        while (blocks->TryRemoveBuilding()) {
        }
}
