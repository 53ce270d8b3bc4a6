// The login reward window.
#include "src/menus/daily_reward_win.h"

#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_find.h"
#include "src/host/android_controller.h"
#include "src/host/flurry_manager.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"

namespace {
// Pays login rewards over a cycle of days counted from 0, the day due being supplied by the host.
// Show marks the days already taken; Collect compares the host's day with the last one stored,
// pays it through Pay, saves, informs the host and hides the window after a delay. delayClose
// blocks a second collect during that delay, and both Show and Close reset it.
constexpr int kBoardTakenCoins = 2000;  // day 6 when board 5 is already owned

void Tip(const char* text) {
    if (UIManager* ui = UIManager::instance()) ui->ShowTips(text, 200, 1.0f);
}
}  // namespace

void DailyRewardView::Bind() {
    eng::ui::PartFinder parts(&gameObject(), gameObject().name());
    closeBt = parts.Get<eng::UIButton>("closeBt");
    collectBt = parts.Get<eng::UIButton>("collectBt");
    for (int i = 0; i < DailyRewardWin::kDays; ++i) check[i] = parts.Get<eng::GameObject>("check" + std::to_string(i));
}

// Marks every day up to and including d: 2 marks days 0, 1 and 2, and -1 clears them all.
void DailyRewardView::ShowCheck(int d) {
    for (int i = 0; i < DailyRewardWin::kDays; ++i)
        if (check[i]) check[i]->SetActive(i <= d);
}

const char* DailyRewardWin::RewardText(int d) {
    // Each entry describes what Pay gives for the same index, so the two must be changed together.
    static const char* const texts[kDays] = {"500", "x2", "1000", "x5", "x2", "2000", "Board"};
    return d >= 0 && d < kDays ? texts[d] : "";
}

bool DailyRewardWin::Pay(int d) {
    PlayerDataManager* m = PlayerDataManager::instance;
    // Refuses before anything is paid; Collect then stops without storing the day.
    if (!m || !m->playerData || d < 0 || d >= kDays) return false;
    PlayerData& r = *m->playerData;
    switch (d) {
        case 0: m->CoinNum(m->CoinNum() + 500); break;
        case 1: r.shopStartItems[0] += 2; break;
        case 2: m->CoinNum(m->CoinNum() + 1000); break;
        case 3: m->GemNum(m->GemNum() + 5); break;
        case 4: r.shopStartItems[2] += 2; break;
        case 5: m->CoinNum(m->CoinNum() + 2000); break;
        case 6:
            // A board already owned would pay nothing: coins stand in for it.
            if (r.hasBoughtSkates[kRewardBoard]) {
                m->CoinNum(m->CoinNum() + kBoardTakenCoins);
            } else {
                r.hasBoughtSkates[kRewardBoard] = true;
                FlurryManager::BuySkate(kRewardBoard + 1);
            }
            // Cleared on the last day whether the board or the coins were paid. Pay does not save;
            // Collect does.
            r.shouldShowDaily = false;
            break;
    }
    return true;
}

void DailyRewardWin::Register() {
    gameView = ViewAs<DailyRewardView>(view, "DailyRewardWin", viewTemplatePath, "DailyRewardView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { Close(); });
    if (gameView->collectBt) gameView->collectBt->onClick.push_back([this] { Collect(); });
}

void DailyRewardWin::Show() {
    WindowBase::Show();
    int marks = PlayerDataManager::LastCheckDay();
    if (AndroidController::IsConnectServer()) {
        int d = AndroidController::GetLoginDay();
        // The host's day is the one still to collect, so the marks end one before it: 3 marks days
        // 0 to 2. When offline or on a negative answer the stored day is used.
        if (d >= 0) marks = d - 1;
    }
    if (gameView) {
        gameView->ShowCheck(marks);
        if (gameView->collectBt) gameView->collectBt->isEnabled = true;
    }
    GlobalData::ShowDaily = true;
    delayClose = false;
    // A hide still pending from an earlier showing would otherwise close this one.
    CancelInvoke("DelayHide");
}

void DailyRewardWin::Collect() {
    if (!isShowing || delayClose) return;  // one collect per showing
    if (!AndroidController::IsConnectServer()) {
        Tip("No Network!");
        return;
    }
    // With day 3 stored, an offered 3 is refused and 4 is paid.
    int d = AndroidController::GetLoginDay();
    // Nothing due, a day past the cycle, or a day already paid (a host that repeats itself).
    if (d < 0 || d >= kDays || d <= PlayerDataManager::LastCheckDay()) {
        Tip("Not Ready!");
        return;
    }
    FlurryManager::DailyBonus(d + 1);
    if (!Pay(d)) return;
    if (gameView && gameView->collectBt) gameView->collectBt->isEnabled = false;
    // The paid day and the record are kept before the host hears of it, so a day the host
    // has moved past is never lost, and one it still offers is refused by the stored day.
    PlayerDataManager::LastCheckDay(d);
    if (PlayerDataManager::instance) PlayerDataManager::instance->Save();
    Tip("Get Reward!");
    AndroidController::OnGetBonus();
    PlayTween(d);
    delayClose = true;
    InvokeRealtime("DelayHide", static_cast<float>(kDelayHideSeconds), [this] {
        delayClose = false;
        Hide();
    });
}

void DailyRewardWin::PlayTween(int day) {
    if (!gameView || day < 0 || day >= kDays || !gameView->check[day]) return;
    eng::GameObject* mark = gameView->check[day];
    mark->SetActive(true);
    // Rewinds first so the animation plays from its start; a mark without a receiver is accepted.
    mark->SendMessage("ResetToBeginning", eng::SendMessageOptions::DontRequireReceiver);
    mark->SendMessage("PlayForward", eng::SendMessageOptions::DontRequireReceiver);
}

void DailyRewardWin::Close() {
    // Closing by hand during the delay drops the pending hide, which could otherwise close the
    // window after it is opened again.
    CancelInvoke("DelayHide");
    delayClose = false;
    Hide();
}

void RegisterDailyRewardViews() { RegisterViewKind<DailyRewardView>("DailyRewardView"); }
