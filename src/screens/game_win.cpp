// The run HUD: labels redrawn at most once per quality gap, mission progress with its star pop
// and sliding panels, six boost icons, the head-start offer and the drone's ammunition.
#include "src/screens/game_win.h"

#include "src/run/run_clock.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/menus/dialog_win.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/screens/mission_text.h"
#include "src/ui/widgets.h"
#if __has_include("src/player/pet.h")
#include "src/player/pet.h"
#include "src/player/player_controller.h"
// Defined when the pet header exists; GiveAmmo tests it before touching the drone, so the HUD
// still compiles without that header.
#define RUNNER_HUD_HAS_PET 1
#endif

namespace {

// Several effects below return early on this, but they usually record their state flag first, so
// the flags stay right even when nothing is drawn.
bool LowQuality() { return QualityManager::CurrentQuality() == Quality::Low; }

bool StreetLevelOne() { return GlobalData::IsLevelOne(); }

// Accepts null because a template may lack a part; callers can pass FindPart results straight in
// without a check of their own.
void SetActive(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

template <class T>
T* PartOf(const WindowView& v, const std::string& name) {
    return v.Part<T>(name);
}

// Width of the reference space on this screen (the UI's height is always 1280).
float UIWidth() {
    // Converts the UI area's width from pixels to reference units: 1080 pixels at a scale of 1.5
    // gives 720. With no UI system, or a scale of zero or less, it falls back to 720, which also
    // avoids a division by zero.
    eng::UISystem* ui = eng::UISystem::Current();
    if (!ui || ui->pixelScale() <= 0.0f) return 720.0f;
    return ui->area().w / ui->pixelScale();
}

// The panel numbers are for an 800-unit-high screen; ours is 1280 high.
constexpr float kUnit = 1280.0f / 800.0f;

}  // namespace

// Looks up the parts by their names in the template and keeps raw pointers to them. Register calls
// this before it attaches handlers, since those loops read the arrays filled here. The code that
// uses the parts treats them as possibly null.
void GameWinView::Bind() {
    coinLabel = Part<eng::UILabel>("coinLabel");
    multiply = Part<eng::UILabel>("multiply");
    scoreLabel = Part<eng::UILabel>("scoreLabel");
    starCollected = FindPart("starCollected");
    star2Collected = FindPart("star2Collected");
    pauseButton = FindPart("pauseButton");
    startPropRoot = FindPart("startPropRoot");
    // Slot numbers are part of the template's names: startPropBt0 to startPropBt3, with propTex0
    // to propTex3 beside them.
    for (int i = 0; i < 4; ++i) {
        startPropBt[static_cast<size_t>(i)] = FindPart(fmt::format("startPropBt{}", i));
        propTex[static_cast<size_t>(i)] = Part<eng::UISprite>(fmt::format("propTex{}", i));
    }
    for (int i = 0; i < 6; ++i) boostCDArray[static_cast<size_t>(i)] = Part<BoostCD>(fmt::format("boostCD{}", i));
    missionPanel = FindPart("missionPanel");
    for (int i = 0; i < 3; ++i) {
        auto k = static_cast<size_t>(i);
        contentTxt[k] = Part<eng::UILabel>(fmt::format("contentTxt{}", i));
        stars[k] = FindPart(fmt::format("stars{}", i));
        unStars[k] = FindPart(fmt::format("unStars{}", i));
        progressStars[k] = FindPart(fmt::format("progressStars{}", i));
    }
    collectItem = FindPart("collectItem");
    collectTxt = Part<eng::UILabel>("collectTxt");
    itemNeedTxt = Part<eng::UILabel>("itemNeedTxt");
    itemNeedIcon = Part<eng::UISprite>("itemNeedIcon");
    missionCompleteTex = FindPart("missionCompleteTex");
    uavObj = FindPart("uavObj");
    uavNeed = Part<eng::UILabel>("uavNeed");
    uavHave = Part<eng::UILabel>("uavHave");
    tweenStartPropObj = FindPart("tweenStartPropObj");
    progressObj = FindPart("progressObj");
    progressBar = Part<ProgressBar>("progressBar");
    missionObj = FindPart("missionObj");
    missionLabel = Part<eng::UILabel>("missionLabel");
    clickObj = FindPart("clickObj");
    bulletCD = Part<CDEffect>("bulletCD");
    noAmmo = FindPart("noAmmo");
    buyAmmoBt = FindPart("buyAmmoBt");
    AllStarsCollected = FindPart("AllStarsCollected");
    boxSprite = Part<eng::UISprite>("boxSprite");
}

GameWin::GameWin() {
    viewTemplatePath = "UI/GameWin";
    // Indexed like shopStartItems and spriteNameArr: entry j is the boost granted when an item of
    // kind j is spent. Reordering one of the three without the others would hand out the wrong
    // boost.
    boostTypeArr = {static_cast<int>(BoostType::StartDoubleScore), static_cast<int>(BoostType::OneLife),
                    static_cast<int>(BoostType::Start500m), static_cast<int>(BoostType::Start1000m)};
}

// Picks the shortest time in seconds between two redraws of the coin, score and progress displays.
// The lower the quality, the rarer the text changes: once a second on Low, up to ten times on
// High.
void GameWin::Awake() {
    switch (QualityManager::CurrentQuality()) {
        case Quality::Low: updateGap = 1.0f; break;
        case Quality::Medium: updateGap = 0.2f; break;
        case Quality::High: updateGap = 0.1f; break;
        default: break;
    }
}

// If the view is of another type, gameView stays null and no handlers are attached. The other
// methods check gameView, so the HUD then keeps its state without drawing it.
void GameWin::Register() {
    gameView = view ? dynamic_cast<GameWinView*>(view) : nullptr;
    if (view && !gameView) eng::Log::Error("GameWin: the view \"{}\" is not a GameWinView", viewTemplatePath);
    if (!gameView) return;
    gameView->Bind();
    gameView->OnClick("pauseButton", [this] { Pause(); });
    // The slot number is captured by value, so each handler keeps its own i after the loop has
    // moved on.
    for (int i = 0; i < 4; ++i)
        if (gameView->startPropBt[static_cast<size_t>(i)])
            gameView->OnClick(fmt::format("startPropBt{}", i), [this, i] { UseStartProp(i); });
    gameView->OnClick("buyAmmoBt", [this] { BuyAmmo(); });
    // When a boost timer ends, OnBoostEnd forgets the icon. Without this, the next pickup of that
    // boost would restart an icon that may already serve another one.
    for (BoostCD* cd : gameView->boostCDArray)
        if (cd) cd->onEnd = [this](BoostCD* c) { OnBoostEnd(c); };
}

// Resets what belongs to one showing, subscribes to the player's counters, then brings the view in
// line with the current run. collectedItems and isUavOn are deliberately left out of the reset:
// the code below draws from them, so those counters survive a Hide and a new Show.
void GameWin::Show() {
    WindowBase::Show();
    startPropShown = false;
    missionBannerShown = false;
    missionStateShown = false;
    missionCompleteShown = false;
    clickShown = false;
    buyAmmoShown = false;
    allStarsBoxIndex = -1;
    for (bool& star : progressStars) star = false;

    // The flag keeps a second Show without a Hide from subscribing twice. That would overwrite the
    // tokens, and the first handlers could no longer be removed.
    if (PlayerState* ps = PlayerState::instance; ps && !subscribed_) {
        subscribed_ = true;
        tokens_[0] = ps->coinNumChanged.Add([this](int n) { ChangeCoinsLabel(n); });
        tokens_[1] = ps->scoreNumChanged.Add([this](int n) { ChangeScoreLabel(n); });
        tokens_[2] = ps->multiplyNumChanged.Add([this](int n) { ChangeMultiplyLabel(n); });
        // What the run has so far (after a revive, say).
        ChangeCoinsLabel(ps->coin());
        ChangeScoreLabel(ps->score());
        ChangeMultiplyLabel(ps->multiply());
        // A time in the past lets the next Update through its gap check, so the values just read
        // appear at once rather than after updateGap.
        nextUpdateTime = -1.0f;
    }
    GameWinView* v = gameView;
    if (!v) return;
    SetActive(v->startPropRoot, false);
    SetActive(v->tweenStartPropObj, false);
    // Level 5 teaches the drone with a button of its own.
    SetActive(v->TryPart("shootBt"), GlobalData::startGameMode != GameMode::EndlessMode && GameController::Level() == 5);
    SetActive(v->missionObj, false);
    GameController* gc = GameController::instance;
    bool endless = GlobalData::startGameMode == GameMode::EndlessMode;
    if (!endless) {
        // A null row (no table, or no entry for the level) leaves the mission texts as they are;
        // the progress bar and stars are still set.
        const MissionData* row = CSVData::instance ? CSVData::instance->Level(GameController::Level()) : nullptr;
        if (row) {
            SetContent(0, row->mission1, row->mission1_need, row->star1_number);
            SetContent(1, row->mission2, row->mission2_need, row->star2_number);
            SetContent(2, row->mission3, row->mission3_need, row->star3_number);
        }
        if (v->progressBar) v->progressBar->SetProgress(gc ? gc->GetMissionProgress() : 0.0f);
        for (int i = 0; i < 3; ++i) {
            // Stars are counted, not flagged one by one: with two stars won, i = 0 and i = 1 are
            // lit and i = 2 stays dark.
            bool lit = gc && gc->GetStars() > i;  // a star won before a revive stays lit
            progressStars[i] = lit;
            SetActive(v->progressStars[static_cast<size_t>(i)], lit);
        }
        SetActive(v->progressObj, !LowQuality());
    } else {
        SetActive(v->progressObj, false);
    }
    SetActive(v->missionPanel, false);
    // -1 means that the mission asks for no item. A missing controller gives the same value, which
    // is why gc can be used without a check in the other branch.
    int need = gc ? gc->patchNeedForMission : -1;
    if (need == -1) {
        SetActive(v->collectItem, false);
    } else {
        SetActive(v->collectItem, true);
        // need is used as an index into FivePatchName, so values outside 0 to 4 keep the icon's
        // present sprite.
        if (v->itemNeedIcon && need >= 0 && need < 5)
            v->itemNeedIcon->spriteName = std::string(GlobalDefine::FivePatchName[static_cast<size_t>(need)]);
        if (v->itemNeedTxt) v->itemNeedTxt->text = "/" + std::to_string(gc->MissionNeedNum());
        if (v->collectTxt) v->collectTxt->text = std::to_string(collectedItems);
    }
    SetActive(v->uavObj, isUavOn);
    SetActive(v->missionCompleteTex, false);
    SetActive(v->clickObj, false);
    SetActive(v->buyAmmoBt, false);
    SetActive(v->AllStarsCollected, false);
    SetActive(v->starCollected, false);
    SetActive(v->star2Collected, false);
    SetActive(v->noAmmo, false);
}

// Undoes the subscriptions made in Show, with each token going back to the event that issued it.
// If the player state is already gone there is nothing to remove from, and clearing the flag is
// enough for the next Show to subscribe afresh.
void GameWin::Hide() {
    WindowBase::Hide();
    if (subscribed_) {
        subscribed_ = false;
        if (PlayerState* ps = PlayerState::instance) {
            ps->coinNumChanged.Remove(tokens_[0]);
            ps->scoreNumChanged.Remove(tokens_[1]);
            ps->multiplyNumChanged.Remove(tokens_[2]);
        }
    }
}

// Stores the value and raises a flag; Update writes the text. Picking up ten coins between two
// redraws therefore costs one text change, not ten.
void GameWin::ChangeCoinsLabel(int n) {
    coinNum = n;
    hasNewCoin = true;
}

void GameWin::ChangeScoreLabel(int n) {
    scoreNum = n;
    hasNewScore = true;
}

// Written straight away, unlike coins and score, which wait for Update.
void GameWin::ChangeMultiplyLabel(int n) {
    shownMultiply = n;
    if (gameView && gameView->multiply) gameView->multiply->text = "x" + std::to_string(n);
}

// Draws the pending values at most once per updateGap. With a gap of 0.2 and a redraw at 10.0,
// changes at 10.05 and 10.15 both wait for the first frame after 10.2, and only the later value is
// drawn.
void GameWin::Update() {
    if (!isShowing) return;
    float now = eng::Time::time();
    // Returning here leaves the flags raised, so a change that comes too early is delayed and not
    // lost.
    if (now <= nextUpdateTime) return;
    if (hasNewScore) {
        hasNewScore = false;
        shownScore = scoreNum;
        if (gameView && gameView->scoreLabel) gameView->scoreLabel->text = std::to_string(scoreNum);
    }
    if (hasNewCoin) {
        hasNewCoin = false;
        shownCoins = coinNum;
        if (gameView && gameView->coinLabel) gameView->coinLabel->text = std::to_string(coinNum);
    }
    if (hasNewProgressTarget) {
        hasNewProgressTarget = false;
        if (gameView && gameView->progressBar) gameView->progressBar->SetProgress(progressTarget);
    }
    // The gap starts again even if nothing was drawn, so a change after a quiet spell may also
    // wait up to updateGap.
    nextUpdateTime = now + updateGap;
}

void GameWin::SetContent(int index, int kind, int itemId, int count) {
    std::string text = mission_text::Build(kind, itemId, count);
    if (!gameView) return;
    if (eng::UILabel* l = gameView->contentTxt[static_cast<size_t>(index)]) l->text = text;
    // The first mission's text also serves the banner that ShowMission slides in.
    if (index == 0 && gameView->missionLabel) gameView->missionLabel->text = text;
}

// ---- missions ----

void GameWin::SetProgressBar(float target, bool smooth) {
    progressTarget = target;
    // A smooth move clears the flag, so a jump still waiting for Update cannot snap the bar in the
    // middle of the animation.
    hasNewProgressTarget = !smooth;
    if (LowQuality()) return;
    if (smooth && gameView && gameView->progressBar) gameView->progressBar->SetProgressSmooth(target);
}

void GameWin::ShowProgressStar(int idx) {
    if (idx < 0 || idx >= 3) return;
    // Recorded before the quality check, so the star counts as shown even when Low quality skips
    // the animation.
    progressStars[idx] = true;
    if (LowQuality() || !gameView) return;
    SetActive(gameView->progressStars[static_cast<size_t>(idx)], true);
    StartCoroutine(StarPop(idx));
}

// Grows the star from 1 to about 2 in a quarter of a second (4 per second), then shrinks it back
// over half a second (2 per second). The first two stars also bring up a notice, except on level
// 1.
eng::Routine GameWin::StarPop(int idx) {
    bool notice = GameController::Level() != 1 && idx < 2;
    eng::GameObject* note = idx == 0 ? gameView->starCollected : gameView->star2Collected;
    if (notice) SetActive(note, true);
    // The object may go away while the coroutine is suspended, so the reference is tested before
    // each use.
    eng::Ref<eng::GameObject> star(gameView->progressStars[static_cast<size_t>(idx)]);
    float s = 1.0f;
    for (float t = 0.0f; t < 0.25f; t += eng::Time::deltaTime()) {
        s += 4.0f * eng::Time::deltaTime();
        if (star) star->transform().SetLocalScale(eng::Vec3(s));
        co_await eng::NextFrame();
    }
    for (float t = 0.0f; t < 0.5f; t += eng::Time::deltaTime()) {
        s -= 2.0f * eng::Time::deltaTime();
        if (star) star->transform().SetLocalScale(eng::Vec3(s));
        co_await eng::NextFrame();
    }
    // Frame times do not add up to exactly 0.25 and 0.5 seconds, so the scale ends slightly off;
    // this puts it back to exactly 1.
    if (star) star->transform().SetLocalScale(eng::Vec3(1.0f));
    if (notice) {
        co_await eng::WaitForSeconds(3.0f);
        SetActive(note, false);
    }
}

// Moves a transform along X at a steady speed, in units per second, from wherever it stands now.
// Duration follows from distance: 960 units at 2000 take 0.48 seconds. speed must be above zero.
// realClock selects the real-time clock in place of the game clock.
eng::Routine GameWin::Slide(eng::Transform* t, float endX, float speed, bool realClock) {
    if (!t) co_return;
    eng::Ref<eng::GameObject> go(&t->gameObject());
    float startX = t->localPosition().x;
    float duration = std::fabs(startX - endX) / speed;
    auto clock = [realClock] { return realClock ? eng::Time::realtimeSinceStartup() : eng::Time::time(); };
    float start = clock();
    // A panel already at endX has a duration of zero; the loop is skipped, and with it the
    // division by duration.
    while (duration > 0.0f && clock() < start + duration) {
        // Tested on each pass before t is used, because t belongs to this object and is no good
        // once the object is gone.
        if (!go) co_return;
        t->SetLocalPositionAxis(eng::Axis::X, startX + (endX - startX) * (clock() - start) / duration);
        co_await eng::NextFrame();
    }
    // The last step in the loop normally falls a little short, so the end position is set exactly
    // here.
    if (go) t->SetLocalPositionAxis(eng::Axis::X, endX);
}

void GameWin::ShowMissionState() {
    missionStateShown = true;
    if (LowQuality() || !gameView || !gameView->missionPanel) return;
    SetActive(gameView->missionPanel, true);
    GameController* gc = GameController::instance;
    for (int i = 0; i < 3; ++i) {
        bool done = gc && gc->IsMissionFinished(i);
        SetActive(gameView->stars[static_cast<size_t>(i)], done);
        SetActive(gameView->unStars[static_cast<size_t>(i)], !done);
    }
    // Two slides running together would both move the panel. The new one starts from the panel's
    // present position, so interrupting the old one causes no jump.
    if (panelSlide_) StopCoroutine(panelSlide_);
    panelSlide_ = StartCoroutine(MissionStateRoutine());
}

// Slides the panel in, holds it, and slides it out past the right edge. On a screen 720 units wide
// it stops at 360 - 198.4 = 161.6 and leaves to 360 + 640 = 1000. ShowMissionState has checked
// that missionPanel exists before this starts.
eng::Routine GameWin::MissionStateRoutine() {
    eng::Transform* t = &gameView->missionPanel->transform();
    float w = UIWidth();
    co_await Slide(t, w * 0.5f - 124.0f * kUnit, 500.0f * kUnit, false);
    co_await eng::WaitForSeconds(1.5f);
    co_await Slide(t, w * 0.5f + 400.0f * kUnit, 600.0f * kUnit, false);
    // Clears the handle so that the next ShowMissionState does not try to stop a routine that has
    // finished.
    panelSlide_ = {};
}

void GameWin::HideMissionState() {
    missionStateShown = false;
    if (gameView) SetActive(gameView->missionPanel, false);
}

void GameWin::MissionComplete(bool on) {
    missionCompleteShown = on;
    if (gameView) SetActive(gameView->missionCompleteTex, on);
}

void GameWin::ShowAllStarsCollected(int boxIdx) {
    // Keeps the index as given, while the sprite below falls back to the first box for an index
    // outside 0 to 2.
    allStarsBoxIndex = boxIdx;
    if (!gameView) return;
    size_t k = boxIdx >= 0 && boxIdx <= 2 ? static_cast<size_t>(boxIdx) : 0;
    if (gameView->boxSprite) gameView->boxSprite->spriteName = boxes[k];
    SetActive(gameView->AllStarsCollected, true);
    if (gameView->bulletCD) gameView->bulletCD->Hide();
}

void GameWin::ShowMission() {
    missionBannerShown = true;
    if (!gameView || !gameView->missionObj) return;
    SetActive(gameView->missionObj, true);
    StartCoroutine(BannerRoutine());
}

// Slides the banner to the centre, holds it for two seconds and slides it out to 960. The slides
// and the hold read the real-time clock, so all three steps keep the same pace whatever the game's
// time scale.
eng::Routine GameWin::BannerRoutine() {
    eng::Transform* t = &gameView->missionObj->transform();
    co_await Slide(t, 0.0f, 2000.0f, true);
    float hold = eng::Time::realtimeSinceStartup();
    co_await eng::WaitUntil([hold] { return eng::Time::realtimeSinceStartup() - hold >= 2.0f; });
    co_await Slide(t, 600.0f * kUnit, 2000.0f, true);
    co_await eng::NextFrame();
}

// ---- head-start items ----

void GameWin::ShowStartProp() {
    startPropShown = true;
    // -1 marks an empty slot; the loops below fill the slots in use and hide the buttons of the
    // rest.
    slotItem = {-1, -1, -1, -1};
    PlayerDataManager* m = PlayerDataManager::instance;
    if (!m || !m->playerData) return;
    const std::vector<int32_t>& owned = m->playerData->shopStartItems;
    int kinds = 0;
    // Counts the kinds owned, not the items: three of one kind still count as one.
    for (size_t j = 0; j < 4 && j < owned.size(); ++j) kinds += owned[j] > 0 ? 1 : 0;
    int next = 0;
    for (size_t j = 0; j < 4 && j < owned.size(); ++j) {
        if (owned[j] <= 0) continue;
        // A single kind goes to its own place from positionArr; two or more are packed from slot
        // 0. Owning {0, 3, 0, 1} puts kind 1 in slot 0 and kind 3 in slot 1, and slots 2 and 3
        // stay at -1.
        int slot = kinds < 2 ? positionArr[j] : next++;
        slotItem[static_cast<size_t>(slot)] = static_cast<int>(j);
    }
    if (!gameView) return;
    SetActive(gameView->tweenStartPropObj, true);
    for (size_t i = 0; i < 4; ++i) {
        SetActive(gameView->startPropBt[i], slotItem[i] >= 0);
        if (slotItem[i] < 0) continue;
        // Reached for filled slots only, so a player who owns nothing keeps the root hidden, as
        // Show left it.
        SetActive(gameView->startPropRoot, true);
        if (gameView->propTex[i]) gameView->propTex[i]->spriteName = spriteNameArr[static_cast<size_t>(slotItem[i])];
    }
}

// Spends one item of the kind shown in the slot and grants its boost. The offer closes after the
// first tap, and the startPropShown check turns away later ones.
void GameWin::UseStartProp(int slot) {
    if (slot < 0 || slot >= 4 || !startPropShown) return;
    // The sprite of the slot says which item it holds.
    std::string name = gameView && gameView->propTex[static_cast<size_t>(slot)]
                           ? gameView->propTex[static_cast<size_t>(slot)]->spriteName
                           : (slotItem[static_cast<size_t>(slot)] >= 0 ? spriteNameArr[static_cast<size_t>(slotItem[static_cast<size_t>(slot)])] : "");
    // Stays -1 when no known sprite matches the name, and then nothing is spent.
    int j = -1;
    for (int k = 0; k < 4; ++k)
        if (spriteNameArr[static_cast<size_t>(k)] == name) j = k;
    PlayerDataManager* m = PlayerDataManager::instance;
    // The owned count is checked again here, so the decrement below cannot take it under zero.
    if (j >= 0 && m && m->playerData && static_cast<size_t>(j) < m->playerData->shopStartItems.size() &&
        m->playerData->shopStartItems[static_cast<size_t>(j)] > 0) {
        --m->playerData->shopStartItems[static_cast<size_t>(j)];
        // The item number reported is one-based, while j counts from zero.
        FlurryManager::OpenItem(j + 1);
        if (PlayerState* ps = PlayerState::instance) ps->GetItem(static_cast<BoostType>(boostTypeArr[static_cast<size_t>(j)]), nullptr);
    }
    HideStartProp();
}

void GameWin::HideStartProp() {
    startPropShown = false;
    if (gameView) SetActive(gameView->startPropRoot, false);
}

// ---- boost icons ----

BoostCD* GameWin::SetBoost(std::string_view spriteName, float seconds) {
    if (!gameView) return nullptr;
    for (BoostCD* cd : gameView->boostCDArray) {
        // Takes the first icon not in use. When all are busy the boost gets no icon and the caller
        // receives null.
        if (!cd || cd->isShowBoostCD) continue;
        if (cd->boostIcon) cd->boostIcon->spriteName = std::string(spriteName);
        cd->Show(seconds);
        return cd;
    }
    eng::Log::Error("more than 6 boost on!!!");
    return nullptr;
}

namespace {
// slot is a reference to the HUD's own pointer, so a second pickup of a running boost restarts its
// icon instead of taking another. If SetBoost found no free icon the pointer stays null, and the
// next pickup tries again.
void ShowOrRestart(GameWin& w, BoostCD*& slot, std::string_view sprite, float seconds) {
    if (slot)
        slot->Show(seconds);
    else
        slot = w.SetBoost(sprite, seconds);
}
}  // namespace

void GameWin::ShowMagnet() { ShowOrRestart(*this, magnetCD, GlobalDefine::magnetSpriteName, PlayerState::MagnetTime); }
void GameWin::ShowDoubleScore() {
    ShowOrRestart(*this, doubleScoreCD, GlobalDefine::doubleScoreSpriteName, PlayerState::DoubleScoreTime);
}
void GameWin::ShowSuperPower() { ShowOrRestart(*this, flyCD, GlobalDefine::superPowerSpriteName, PlayerState::FlyTime); }
void GameWin::ShowDoubleJump() {
    ShowOrRestart(*this, doubleJumpCD, GlobalDefine::doubleJumpSpriteName, static_cast<float>(PlayerState::SecondJumpTime));
}

void GameWin::HideOneBoostCD(std::string_view spriteName) {
    if (!gameView) return;
    // Searches from the last icon to the first and stops at the first match, so of two icons with
    // the same sprite the one further along is hidden.
    for (auto it = gameView->boostCDArray.rbegin(); it != gameView->boostCDArray.rend(); ++it) {
        BoostCD* cd = *it;
        if (cd && cd->isShowBoostCD && cd->boostIcon && cd->boostIcon->spriteName == spriteName) {
            cd->Hide();
            return;
        }
    }
}

// Loops over the addresses of the members so that the member itself is cleared, not a copy. An
// icon that belongs to none of the four changes nothing.
void GameWin::OnBoostEnd(BoostCD* cd) {
    for (BoostCD** slot : {&flyCD, &magnetCD, &doubleScoreCD, &doubleJumpCD})
        if (*slot == cd) *slot = nullptr;
}

// The index in the result is the icon's position in the row; a free position gives an empty
// string.
std::array<std::string, 6> GameWin::BoostIcons() const {
    std::array<std::string, 6> out;
    if (!gameView) return out;
    for (size_t i = 0; i < 6; ++i) {
        BoostCD* cd = gameView->boostCDArray[i];
        if (cd && cd->isShowBoostCD && cd->boostIcon) out[i] = cd->boostIcon->spriteName;
    }
    return out;
}

void GameWin::OnCollectItemChange(int num) {
    // Kept besides the label so that Show can write the count again.
    collectedItems = num;
    if (gameView && gameView->collectTxt) gameView->collectTxt->text = std::to_string(num);
}

// ---- drone ----

void GameWin::InitUav(int total) {
    isUavOn = true;
    uavTotal = total;
    uavHave = total;
    if (!gameView) return;
    SetActive(gameView->uavObj, true);
    if (gameView->uavNeed) gameView->uavNeed->text = "/" + std::to_string(total);
    if (gameView->uavHave) gameView->uavHave->text = std::to_string(total);
}

void GameWin::SetUav(int have) {
    if (!isUavOn) {
        eng::Log::Error("");
        return;
    }
    uavHave = have;
    if (gameView && gameView->uavHave) gameView->uavHave->text = std::to_string(have);
}

void GameWin::ShowBulletCD(float seconds) {
    if (LowQuality() || !gameView || !gameView->bulletCD) return;
    gameView->bulletCD->Init(seconds, true);
}

void GameWin::ShowNoAmmo() {
    if (LowQuality()) return;
    noAmmoShown = true;
    if (gameView) SetActive(gameView->noAmmo, true);
    // Calling again restarts the second: shown at 0 and again at 0.6, the message goes at 1.6. The
    // name must match the one given to Invoke, or the older timer would hide the message early.
    CancelInvoke("HideNoAmmo");
    Invoke("HideNoAmmo", 1.0f, [this] {
        noAmmoShown = false;
        if (gameView) SetActive(gameView->noAmmo, false);
    });
}

void GameWin::ShowBuyAmmoButton() {
    if (LowQuality() || StreetLevelOne()) return;
    buyAmmoShown = true;
    if (gameView) SetActive(gameView->buyAmmoBt, true);
    CancelInvoke("HideBuyAmmo");
    // GiveAmmo cancels this timer by the same name, so a timer left from a used button cannot hide
    // the button when it is next shown.
    Invoke("HideBuyAmmo", 5.0f, [this] {
        buyAmmoShown = false;
        if (gameView) SetActive(gameView->buyAmmoBt, false);
    });
}

// Adds five bullets and takes the button away. BuyAmmo and ChildWinBack share it, and both of them
// charge the two gems themselves.
void GameWin::GiveAmmo() {
#ifdef RUNNER_HUD_HAS_PET
    GameController* gc = GameController::instance;
    if (gc && gc->playerController && gc->playerController->pet) gc->playerController->pet->AddBulletNum(5);
#endif
    buyAmmoShown = false;
    CancelInvoke("HideBuyAmmo");
    if (gameView) SetActive(gameView->buyAmmoBt, false);
}

void GameWin::BuyAmmo() {
    PlayerDataManager* m = PlayerDataManager::instance;
    UIManager* ui = UIManager::instance();
    if (!m || !m->playerData) return;
    if (m->GemNum() < 2) {
        // Brings the run almost to a standstill while the player decides; ChildWinBack, or the
        // branch without a dialog, sets it going again.
        eng::Time::SetTimeScale(0.0001f);
        DialogWin::dialogType = DialogType::NoGem;
        if (ui && ui->dialogWin) {
            ui->ShowPopWin(ui->dialogWin);
        } else {
            // No dialog in this scene: nothing can bring gems, so the run goes on.
            run_clock::Play();
            if (ui) ui->ShowTips("Not enough gems", 320, 1.0f);
        }
        return;
    }
    GiveAmmo();
    // GemNum without an argument reads the total and with one sets it, so the reduced total is
    // passed and not the price.
    m->GemNum(m->GemNum() - 2);
    if (ui) ui->ShowTips("Success!", 200, 1.0f);
}

// Finishes a purchase that BuyAmmo had to break off: the run goes on, and if there are now at
// least two gems the ammunition is given and charged.
void GameWin::ChildWinBack(WindowBase* child) {
    UIManager* ui = UIManager::instance();
    // After a yes in the dialog the run stays held and nothing is bought at this point.
    if (ui && child == ui->dialogWin && DialogWin::yesClick) return;
    run_clock::Play();
    PlayerDataManager* m = PlayerDataManager::instance;
    if (m && m->playerData && m->GemNum() >= 2) {
        GiveAmmo();
        m->GemNum(m->GemNum() - 2);
    }
}

void GameWin::SetClick(bool visible) {
    if (StreetLevelOne()) return;
    // Stops the earlier countdown first; otherwise it would hide a prompt that has just been shown
    // again.
    if (clickTimer_) StopCoroutine(clickTimer_);
    clickTimer_ = {};
    clickShown = visible;
    if (gameView) SetActive(gameView->clickObj, visible);
    if (!visible) return;
    // The HUD is passed as a parameter, not captured. A coroutine copies its parameters into its
    // own frame, but captures live in the lambda object, which is destroyed at the end of this
    // statement, long before the wait is over.
    clickTimer_ = StartCoroutine([](GameWin* w) -> eng::Routine {
        co_await eng::WaitForSeconds(GameWin::wait3s);
        w->clickShown = false;
        if (w->gameView) SetActive(w->gameView->clickObj, false);
        w->clickTimer_ = {};
    }(this));
}

void GameWin::SetAim(bool visible, eng::Vec2 screenPos) {
    aimShown = visible;
    // Hiding the aim keeps the last position.
    if (visible) aimPos = screenPos;
}

// ---- pause and death ----

void GameWin::OnPlayerDie() {
    // Having no current window counts as being on the HUD, so the change still goes ahead.
    UIManager* ui = UIManager::instance();
    // Only from the HUD: a pause asked in the same frame has already taken over.
    if (ui && (ui->currentWin == this || !ui->currentWin)) ui->ChangeToNextWin(ui->saveMeWin);
}

void GameWin::Pause() {
    UIManager* ui = UIManager::instance();
    // Ignored unless the HUD is the current window and no change is under way. The check comes
    // before the time scale is touched, so a refused pause cannot leave the run frozen.
    if (!ui || ui->currentWin != this || ui->isChanging()) return;
    eng::Time::SetTimeScale(0.0f);
    ui->ChangeToNextWin(ui->pauseWin);
}
