// The results window: coins credited in two steps (the picked-up ones on showing, the bonus
// once when its count starts or when the player leaves first), stars with bursts and sounds.
#include "src/screens/result_win.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/audio/audio_manager.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/screens/loading.h"
#include "src/screens/mission_text.h"
#if __has_include("src/player/player_controller.h")
#include "src/player/player_controller.h"
// Without the player controller's header the file still builds, and Show then leaves the runner's
// state alone.
#define RUNNER_RESULT_HAS_RUNNER 1
#endif

namespace {
// Null unless a record is loaded as well, so callers can read and write the coins after this one
// test.
PlayerDataManager* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? m : nullptr;
}
// Takes null, so a layout may leave out a part without every caller testing for it.
void SetActive(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Half the reference height: the UI's world unit.
constexpr float kHalfHeight = 640.0f;
}  // namespace

// The numbered parts are looked up by suffix, "threeStars0" to "threeStars2" and so on. The rest
// of the class tests these pointers before using them.
void ResultView::Bind() {
    menuBt = FindPart("menuBt");
    boostBt = FindPart("boostBt");
    nextBt = FindPart("nextBt");
    retryBt = FindPart("retryBt");
    scoreTxt = Part<eng::UILabel>("scoreTxt");
    coinTxt = Part<eng::UILabel>("coinTxt");
    starsRoot = FindPart("starsRoot");
    itemsRoot = FindPart("itemsRoot");
    for (size_t i = 0; i < 3; ++i) {
        threeStars[i] = FindPart(fmt::format("threeStars{}", i));
        threeUnStars[i] = FindPart(fmt::format("threeUnStars{}", i));
        passTex[i] = FindPart(fmt::format("passTex{}", i));
        failTex[i] = FindPart(fmt::format("failTex{}", i));
        contents[i] = Part<eng::UILabel>(fmt::format("contents{}", i));
    }
}

ResultWin::ResultWin() { viewTemplatePath = "UI/ResultWin"; }

// With no view, or one of another kind, gameView stays null and no button is wired. Show still
// works out and credits the coins in that case.
void ResultWin::Register() {
    gameView = view ? dynamic_cast<ResultView*>(view) : nullptr;
    if (view && !gameView) eng::Log::Error("ResultWin: the view \"{}\" is not a ResultView", viewTemplatePath);
    if (!gameView) return;
    gameView->Bind();
    gameView->OnClick("menuBt", [this] { BackToMenu(); });
    gameView->OnClick("boostBt", [this] { BoostUpdate(); });
    gameView->OnClick("nextBt", [this] { Next(); });
    gameView->OnClick("retryBt", [this] { Retry(); });
}

// shownCoin is kept even without a label, because the trace reads the number from there.
void ResultWin::SetCoinText(int n) {
    shownCoin = n;
    if (gameView && gameView->coinTxt) gameView->coinTxt->text = std::to_string(n);
}

// The order matters: the picked-up coins are credited and saved, then the bonus is worked out,
// then the view is filled, and only then do the coroutines start that read coinToAdd.
void ResultWin::Show() {
    WindowBase::Show();
    GameController* gc = GameController::instance;
#ifdef RUNNER_RESULT_HAS_RUNNER
    if (gc && gc->playerController) gc->playerController->fsm.SetCurrentState(StateID::Showing);
#endif
    if (gc) gc->inResultWin = true;
    if (UIManager* ui = UIManager::instance()) ui->SetResultBG(true);
    PlayerState* ps = PlayerState::instance;
    coinMultiply = (ps ? ps->coinMultiply : 1.0f) * 2.0f;  // pickups always count double here
    coin = ps ? ps->coin() : 0;
    // Arms CreditBonus again for this showing. creditedCoins is not reset and keeps adding up over
    // showings of the same window.
    bonusCredited = false;
    if (PlayerDataManager* m = Record()) {
        m->CoinNum(m->CoinNum() + coin);
        creditedCoins += coin;
        m->Save();  // a result in the record is written at once
    }
    // Only the part above the picked-up coins, since those are already in the record. With a run
    // multiplier of 1.5 the factor is 3.0, so 40 coins give a bonus of 80; a fraction is cut off.
    coinToAdd = static_cast<int>((coinMultiply - 1.0f) * static_cast<float>(coin));
    int level = GameController::Level();
    // The level's own coins come on top and are not multiplied.
    if (GameController::first3Star)
        if (const MissionData* row = CSVData::instance ? CSVData::instance->Level(level) : nullptr) coinToAdd += row->coins;
    bool endless = GlobalData::startGameMode == GameMode::EndlessMode;
    // Zero also makes CreditBonus a no-op when the player leaves an endless run.
    if (endless) coinToAdd = 0;  // an endless run counts no bonus
    SetCoinText(coin);
    ResultView* v = gameView;
    if (v && v->scoreTxt) v->scoreTxt->text = std::to_string(ps ? ps->score() : 0);
    // Leaves before the missions and stars are touched, so neither coroutine starts. Retry moves
    // to the place that Next gives up.
    if (endless) {
        if (!v) return;
        SetActive(v->itemsRoot, false);
        if (v->retryBt && v->nextBt) v->retryBt->transform().SetLocalPosition(v->nextBt->transform().localPosition());
        SetActive(v->nextBt, false);
        SetActive(v->starsRoot, false);
        return;
    }
    if (v) {
        const MissionData* row = CSVData::instance ? CSVData::instance->Level(level) : nullptr;
        for (size_t i = 0; i < 3; ++i)
            if (v->contents[i]) v->contents[i]->text = row ? mission_text::ForLevel(*row, static_cast<int>(i)) : "";
    }
    // Made once and kept, switched off, for later showings. At low quality none is made, and
    // PlayBoom then only plays the sound.
    if (QualityManager::CurrentQuality() != Quality::Low && !starBoom) {
        // Without the burst the stars and the bonus still come.
        if (const eng::Template* t = eng::Resources::TryLoad("UI/StarBoom")) {
            starBoom = eng::Instantiate(t, &transform());
            if (starBoom) {
                starBoom->SetLayer(gameObject().layer());
                starBoom->SetActive(false);
            }
        }
    }
    int stars = gc ? gc->GetStars() : 0;
    if (v) {
        // Marks each mission by its own result, and hides all the stars so that StarSequence can
        // bring them on one at a time.
        for (size_t i = 0; i < 3; ++i) {
            bool done = gc && gc->IsMissionFinished(static_cast<int>(i));
            SetActive(v->passTex[i], done);
            SetActive(v->failTex[i], !done);
            SetActive(v->threeStars[i], false);
        }
    }
    starsShown = 0;
    // With stars, the coin count waits until StarSequence has ended. Without any it starts here,
    // and only if there is a bonus to count.
    if (stars >= 1) {
        StartCoroutine(StarSequence(stars));
        if (v && v->nextBt)
            for (auto* tw : v->nextBt->GetComponents<eng::UITweener>()) tw->PlayForward();
    } else if (coinToAdd > 0) {
        StartCoroutine(CoinCount());
    }
}

// The sound comes before the test for a burst, so a star is heard even when nothing can be drawn.
void ResultWin::PlayBoom(int i) {
    if (AudioManager::instance) AudioManager::instance->PlayStar(i);
    if (!starBoom) return;
    const eng::Vec3& p = boomPos[static_cast<size_t>(i)];
    // Turns half-heights into UI units: the first star's x of -0.2763 becomes about -176.8 and its
    // y of 0.7085 about 453.4.
    starBoom->transform().SetLocalPosition({p.x * kHalfHeight, p.y * kHalfHeight, 0.0f});
    // One burst object serves every star, so it is switched off, its tweens are rewound (those on
    // inactive children too), and it comes on again in the new place.
    starBoom->SetActive(false);
    for (auto* tw : starBoom->GetComponentsInChildren<eng::UITweener>(true)) {
        tw->ResetToBeginning();
        tw->PlayForward();
    }
    starBoom->SetActive(true);
}

eng::Routine ResultWin::StarSequence(int stars) {
    for (int i = 0; i < stars && i < 3; ++i) {
        if (gameView) SetActive(gameView->threeStars[static_cast<size_t>(i)], true);
        starsShown = i + 1;
        co_await eng::WaitForSeconds(0.12f);
        PlayBoom(i);
        co_await eng::WaitForSeconds(0.25f);
    }
    if (coinToAdd > 0) StartCoroutine(CoinCount());
}

// Called both by the count and by every button that leaves. The flag is set before anything else,
// so a second call in the same showing adds nothing.
void ResultWin::CreditBonus() {
    if (bonusCredited) return;
    bonusCredited = true;
    if (coinToAdd <= 0) return;
    if (PlayerDataManager* m = Record()) {
        m->CoinNum(m->CoinNum() + coinToAdd);
        creditedCoins += coinToAdd;
        m->Save();
    }
}

eng::Routine ResultWin::CoinCount() {
    int from = coin, to = coin + coinToAdd;
    // Twenty coins a second, but never longer than one second: a bonus of 10 takes 0.5 seconds,
    // and 20 or 500 take 1.
    float duration = std::min(static_cast<float>(to - from) / 20.0f, 1.0f);
    // Credited before the first frame of the count, so leaving halfway through loses nothing. The
    // rest is display only.
    CreditBonus();
    float start = eng::Time::time();
    while (duration > 0.0f && eng::Time::time() < start + duration) {
        float f = (eng::Time::time() - start) / duration;
        // Straight-line steps: from 40 to 120, halfway through the time, the label shows 80.
        SetCoinText(static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * f));
        co_await eng::NextFrame();
    }
    // The last frame in the loop falls short of the end, so the exact total is set here.
    SetCoinText(to);
    coin = to;
}

// The player may leave while the stars are still coming, before CoinCount has run, so the bonus is
// credited first, as in the other three exits.
void ResultWin::BackToMenu() {
    CreditBonus();
    WindowBase::Hide();
    engine().scenes().LoadScene(GlobalDefine::UI_Scene);
}

void ResultWin::BoostUpdate() {
    CreditBonus();
    // A static flag, set before the load so that it carries over into the menu scene.
    GlobalData::ShowBoost = true;
    WindowBase::Hide();
    engine().scenes().LoadScene(GlobalDefine::UI_Scene);
}

void ResultWin::Next() {
    CreditBonus();
    if (GlobalData::startGameMode != GameMode::EndlessMode) FlurryManager::PlayLevelNext(GameController::Level());
    WindowBase::Hide();
    // An endless run starts the game scene again directly. A level run goes to the menu by way of
    // the loading scene, with ShowLevel and nextLevel set before that scene is loaded.
    if (GlobalData::startGameMode == GameMode::EndlessMode) {
        engine().scenes().LoadScene(GlobalDefine::Game_Scene);
        return;
    }
    GlobalData::ShowLevel = true;
    Loading::nextLevel = GlobalDefine::UI_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}

void ResultWin::Retry() {
    CreditBonus();
    if (GlobalData::startGameMode != GameMode::EndlessMode) FlurryManager::PlayLevelRetry(GameController::Level());
    // Loads the scene that is already active, so the run is built afresh.
    engine().scenes().LoadScene(engine().scenes().activeSceneIndex());
}
