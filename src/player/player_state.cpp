// Run statistics: counting pickups, the score multipliers of the record, the timed boosts.
#include "src/player/player_state.h"

#include "src/host/flurry_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/audio/audio_manager.h"
#include "src/data/csv_data.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/pet.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"
#include "src/ui/ui_manager.h"

namespace {

// Null while the UI manager or its run screen is absent. Callers test for that, so the statistics
// keep working without a HUD.
GameWin* Hud() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->gameWin : nullptr;
}

PlayerData* Record() {
    auto* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

// An index outside the vector, negative included, reads as 0, so a record with a short level list
// counts the missing entries as level 0.
int At(const std::vector<int32_t>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}

bool IsLowQuality() { return QualityManager::CurrentQuality() == Quality::Low; }

}  // namespace

// The field is written before the notification, so a subscriber that reads coin() back gets the
// new value. Writing an equal value still notifies. The score and multiplier setters work the same
// way.
void PlayerState::coin(int v) {
    coin_ = v;
    coinNumChanged.Invoke(v);
}

void PlayerState::score(int v) {
    score_ = v;
    scoreNumChanged.Invoke(v);
}

void PlayerState::multiply(int v) {
    multiply_ = v;
    multiplyNumChanged.Invoke(v);
}

// Tests for a shared bit: with boostState 6 (DoubleScore and Magnet), asking for Magnet gives 6 &
// 4 = 4, which is true.
bool PlayerState::HasBoost(BoostState b) const {
    return (static_cast<int>(boostState) & static_cast<int>(b)) != 0;
}

void PlayerState::SetBoost(BoostState b, bool on) {
    int bits = static_cast<int>(boostState);
    bits = on ? (bits | static_cast<int>(b)) : (bits & ~static_cast<int>(b));
    boostState = static_cast<BoostState>(bits);
}

void PlayerState::Awake() { instance = this; }

void PlayerState::OnDestroy() {
    // Another object may have taken over the registration in its own Awake; clearing without this
    // test would drop it.
    if (instance == this) instance = nullptr;
}

void PlayerState::Start() {
    GameController* gc = GameController::instance;
    player = gc && gc->player ? gc->player : &transform();
    pc = gc && gc->playerController ? gc->playerController : gameObject().GetComponent<PlayerController>();
    jumpCnt = 0;
    nextDistance = player->position().z + 1.0f;
    // Every run starts with one free life.
    canRevive = true;
    if (GameWin* hud = Hud()) hud->SetBoost(GlobalDefine::OneLifeName, 0.0f);
    ComputeMultipliers();
    // This has to follow ComputeMultipliers, which writes both values itself. Level one thus
    // ignores the mission, board and character score bonuses, while coinMultiply keeps its own.
    if (GlobalData::IsLevelOne()) {
        multiply(1);
        scoreMultiply = 1.0f;
    }
    if (!IsLowQuality()) CreateSprintParticle();
}

void PlayerState::CreateSprintParticle() {
    const PlayerData* rec = Record();
    if (!rec || (At(rec->shopStartItems, 2) <= 0 && At(rec->shopStartItems, 3) <= 0)) return;
    // The effect art is optional content: without it the head start simply has no particles.
    const eng::Template* t = eng::Resources::TryLoad("Model/Effect_Sprint");
    if (!t) return;
    sprintParticle = eng::Instantiate(t, &transform());
    if (!sprintParticle) return;
    sprintParticle->transform().SetLocalPosition({-0.08f, 0.8f, 0.0f});
    // Stays hidden until the sprint state shows it on entry; that state hides it again on leaving.
    sprintParticle->SetActive(false);
}

// Bonuses are added to a base of 1, not multiplied together: a board giving 0.1 + 0.2 and a
// character giving 0.05 + 0.15 make 1.5. Without tables or record both factors stay 1, and the
// static durations keep the values they already had.
void PlayerState::ComputeMultipliers() {
    const CSVData* data = CSVData::instance;
    const PlayerData* rec = Record();
    scoreMultiply = 1.0f;
    coinMultiply = 1.0f;
    if (!data || !rec) return;
    // The added 0.1 protects the cast, which cuts off decimals: a stored 2.9999998 would become 2,
    // but with the addition it becomes 3.
    if (const TaskData* task = data->Task(rec->currentMissionLevel))
        multiply(static_cast<int>(task->multiplyScore + 0.1f));
    if (const SkateData* board = CSVData::Row(data->skateData, rec->currentSkate)) {
        float a = GetTotalNum(board->upgradeAddAbilityPerLevel, At(rec->skatesLv, rec->currentSkate));
        scoreMultiply += a + board->score;
        coinMultiply += a + board->coins;
    }
    if (const CharacterData* ch = CSVData::Row(data->characterData, rec->currentCharacter)) {
        float b = GetTotalNum(ch->upgradeAddAbilityPerLevel, At(rec->charactersLv, rec->currentCharacter));
        scoreMultiply += b + ch->score;
        coinMultiply += b + ch->coins;
    }
    // The upgrade sum is cut to whole seconds before it is added: a base of 8, a sum of 2.5 and a
    // shop extra of 3 give 8 + 2 + 3 = 13.
    if (const SuperPowerData* sp = CSVData::Row(data->superPowerData, 0))
        FlyTime = static_cast<float>(sp->superpower) +
                  static_cast<float>(static_cast<int>(GetTotalNum(sp->upgradeAddAbilityPerLevel, rec->superPowerLv))) +
                  static_cast<float>(GetBoostTime(12));
    MagnetTime = 7.0f + static_cast<float>(GetBoostTime(9));
    DoubleScoreTime = 7.0f + static_cast<float>(GetBoostTime(10));
    SecondJumpTime = 2 + GetBoostTime(11);
}

int PlayerState::GetBoostTime(int index) {
    const CSVData* data = CSVData::instance;
    const PlayerData* rec = Record();
    if (!data || !rec) return 0;
    const ItemShopData* row = CSVData::Row(data->itemShopData, index);
    if (!row) return 0;
    // Shop rows 9 to 12 use level entries 0 to 3. Level 1 reads the first time, and a level above
    // the number of prices reads the last priced one: with 5 prices, level 3 reads entry 2 and
    // level 7 reads entry 4.
    int level = At(rec->updateItemsLv, index - 9);
    int n = static_cast<int>(row->upgradePrice.size());
    if (level > n) return At(row->upgradeTime, n - 1);
    if (level < 1) return 0;
    return At(row->upgradeTime, level - 1);
}

float PlayerState::GetTotalNum(const std::vector<float>& array, int index) {
    float sum = 0.0f;
    for (int i = 0; i < index && static_cast<size_t>(i) < array.size(); ++i) sum += array[static_cast<size_t>(i)];
    return sum;
}

void PlayerState::Update() {
    if (!player) return;
    // One unit is paid per frame, and nextDistance moves by exactly 1 instead of jumping to the
    // position, so units passed in a fast frame are paid in later frames. With scoreMultiply 1.25
    // and multiply_ 3, a unit adds 37 (37.5 cut down).
    if (player->position().z > nextDistance) {
        score(score_ + static_cast<int>(scoreMultiply * static_cast<float>(multiply_ * 10)));
        nextDistance += 1.0f;
    }
}

void PlayerState::GetItem(BoostType type, eng::GameObject* item) {
    // Coins leave early, so they neither raise boostCnt nor earn the flat 1000 points, which no
    // multiplier touches.
    if (type == BoostType::Coin) {
        coin(coin_ + (HasBoost(BoostState::DoubleCoin) ? 2 : 1));
        if (AudioManager::instance)
            AudioManager::instance->PlayGetCoin(item ? item->transform().position() : transform().position());
        return;
    }
    ++boostCnt;
    score(score_ + 1000);
    if (AudioManager::instance) AudioManager::instance->GetBoost();
    GetBoost(type, item);
}

void PlayerState::GetBoost(BoostType type, eng::GameObject* item) {
    GameWin* hud = Hud();
    switch (type) {
        case BoostType::Magnet: GetMagnet(); break;
        case BoostType::DoubleScore: GetDoubleScore(); break;
        case BoostType::SecondJump:
            if (pc && pc->pet) pc->pet->AddBulletNum(SecondJumpTime);
            break;
        case BoostType::FlyMode: {
            GameController* gc = GameController::instance;
            if ((pc && pc->invincible()) || (gc && gc->hasFinishedMission)) break;
            // The magnet ends before the flight. Its timer is cancelled first, because a leftover
            // call could later switch off a magnet picked up afterwards.
            if (HasBoost(BoostState::Magnet)) {
                CancelInvoke("DisableMagnet");
                DisableMagnet();
            }
            FlyModeManager* fm = FlyModeManager::instance();
            if (fm && fm->StartFlyMode() && hud) hud->ShowSuperPower();
            break;
        }
        case BoostType::Patch: GetPatch(item); break;
        case BoostType::Chest: GetChest(item); break;
        case BoostType::StartDoubleScore:
            useOneDoubleScore = true;
            // This doubling has no timer and sets no boost bit, so it stacks with the timed one: 3
            // becomes 6, a DoubleScore pickup makes it 12, and its end returns it to 6.
            multiply(multiply_ * 2);
            if (hud) hud->SetBoost(GlobalDefine::doubleScoreSpriteName, 0.0f);
            break;
        case BoostType::Start500m:
            StartSprint(Start500Time);
            useOneSpeedUp = true;
            if (hud) hud->SetBoost(GlobalDefine::Start500mName, Start500Time);
            break;
        case BoostType::Start1000m:
            StartSprint(Start1000Time);
            useOneSuperSpeedUp = true;
            if (hud) hud->SetBoost(GlobalDefine::Start1000mName, Start1000Time);
            break;
        case BoostType::OneLife:
            useOneSuperLive = true;
            hasStartRevive = true;
            if (hud) hud->SetBoost(GlobalDefine::OneLifeName, 0.0f);
            break;
        default: break;
    }
}

void PlayerState::GetMagnet() {
    // A second magnet restarts the full time.
    if (HasBoost(BoostState::Magnet)) CancelInvoke("DisableMagnet");
    SetBoost(BoostState::Magnet, true);
    EnableMagnet();
    // With a MagnetTime of 10, pickups at seconds 0 and 6 end the magnet at 16. The old timer had
    // to be cancelled by the same name, or it would end the boost at 10.
    Invoke("DisableMagnet", MagnetTime, [this] { DisableMagnet(); });
    if (GameWin* hud = Hud()) hud->ShowMagnet();
}

void PlayerState::GetDoubleScore() {
    // A second pickup only restarts the time; the multiplier is not doubled again.
    if (HasBoost(BoostState::DoubleScore)) CancelInvoke("DisableDoubleScore");
    else multiply(multiply_ * 2);
    SetBoost(BoostState::DoubleScore, true);
    Invoke("DisableDoubleScore", DoubleScoreTime, [this] { DisableDoubleScore(); });
    if (GameWin* hud = Hud()) hud->ShowDoubleScore();
}

void PlayerState::StartSprint(float seconds) {
    // Stored before the transition because the sprint state reads it once its opening clip has
    // finished.
    currentSprintTime = seconds;
    if (pc) pc->DoTransition(StateID::Sprint);
}

// Gives -1 when there is no object, no reader or no boost-item data, and logs an error; the
// callers then count nothing.
int PlayerState::BoostItemIndex(eng::GameObject* item) {
    BoostItemInfo info;
    if (readBoostItem && item) info = readBoostItem(*item);
    if (info.type == BoostType::Null)
        eng::Log::Error("GetItem: {} has no BoostItem", item ? item->name() : std::string("null"));
    return info.type == BoostType::Null ? -1 : info.itemIdx;
}

void PlayerState::GetPatch(eng::GameObject* item) {
    int idx = BoostItemIndex(item);
    if (idx >= 0) CountPatch(idx);
}

void PlayerState::CountPatch(int itemIdx) {
    GameController* gc = GameController::instance;
    if (!gc) return;
    // The two tests are independent, so one piece can count for both the level and the daily
    // mission.
    if (itemIdx == gc->patchNeedForMission) {
        ++currentMissionPatch;
        if (GameWin* hud = Hud()) hud->OnCollectItemChange(currentMissionPatch);
    }
    if (itemIdx == gc->patchNeedForDailyMission)
        if (PlayerData* rec = Record()) ++rec->missionHaveNum;
}

void PlayerState::GetChest(eng::GameObject* item) {
    int idx = BoostItemIndex(item);
    if (idx >= 0) CountChest(idx);
}

void PlayerState::CountChest(int itemIdx) {
    PlayerData* rec = Record();
    if (!rec || itemIdx < 0 || static_cast<size_t>(itemIdx) >= rec->chestNum.size() || itemIdx > 2) return;
    ++rec->chestNum[static_cast<size_t>(itemIdx)];
    // The record counts chest kinds from 0, but this call takes them from 1: kind 0 is reported as
    // 1.
    FlurryManager::ChestGet(itemIdx + 1);
}

void PlayerState::ShowBoostParticle() {
    if (!IsLowQuality() && coinCollectedParticle) coinCollectedParticle->SetActive(true);
}

void PlayerState::EnableMagnet() {
    // Low quality drops just the visual effect; the attracting volume below is still switched on,
    // so the magnet works the same. The bit and the timer are left to GetMagnet.
    if (!IsLowQuality() && pc && pc->magnetEffect) pc->magnetEffect->gameObject().SetActive(true);
    if (magnet) magnet->SetActive(true);
}

void PlayerState::DisableMagnet() {
    if (pc && pc->magnetEffect) pc->magnetEffect->gameObject().SetActive(false);
    if (magnet) magnet->SetActive(false);
    SetBoost(BoostState::Magnet, false);
}

void PlayerState::DisableDoubleScore() {
    // Undoes the doubling made by GetDoubleScore, so it must run once per doubling. The integer
    // division loses nothing while the value is still even.
    multiply(multiply_ / 2);
    SetBoost(BoostState::DoubleScore, false);
}

void PlayerState::UseOneLife() {
    if (GameWin* hud = Hud()) hud->HideOneBoostCD(GlobalDefine::OneLifeName);
}
