// The dialog pop-up: texts by type, and what yes leads to.
#include "src/menus/dialog_win.h"

#include "engine/core/log.h"
#include "src/menus/host_hook.h"
#include "src/menus/menu_views.h"
#include "src/menus/shop_win.h"
#include "src/save/player_data_manager.h"

namespace {
// Where the shop opens: its top, or its chest offers.
constexpr float kShopTop = 0.0f;
constexpr float kShopChests = 150.0f;

void OpenShop(float position) {
    UIManager* ui = UIManager::instance();
    if (!ui || !ui->shopWin) {
        eng::Log::Warning("DialogWin: no shop window in this scene");
        return;
    }
    ShopWin::position = position;
    // From inside the shop: refresh it rather than stack a second one over it.
    if (ui->shopWin->isShowing)
        ui->shopWin->Show();
    else
        ui->ShowPopWin(ui->shopWin);
}
}  // namespace

// The texts live in function statics, so the returned reference stays valid after the call and can
// be held without a copy.
const DialogWin::Texts& DialogWin::TextsOf(DialogType type) {
    static const Texts kRate{"       Would you like to           rate us 5 stars on the               Google Play?", "Yes",
                             "No"};
    static const Texts kCoin{"Not enough Coins. Switch to the Shop?", "Shop", "No"};
    static const Texts kGem{"Not enough Gems. Switch to the Shop?", "Shop", "No"};
    static const Texts kPatch{"Not enough Clips. Open chests to get more. ", "staging", "No"};
    static const Texts kItem{"      Not enough items. Complete missions to get more.", "mission", "No"};
    static const Texts kStar{"       Not enough stars. Complete missions to get more.  ", "mission", "No"};
    switch (type) {
        case DialogType::ShowRate: return kRate;
        case DialogType::NoCoin: return kCoin;
        case DialogType::NoGem: return kGem;
        case DialogType::NoPatch: return kPatch;
        case DialogType::NoItem: return kItem;
        case DialogType::NoStar: return kStar;
    }
    // A value outside the enum, such as one cast from a number, falls through to here and gets the
    // coin texts.
    return kCoin;
}

// The close button goes to No as well, so closing the dialog counts as a refusal. Each button is
// tested by itself, so a layout that lacks one still gets the others wired.
void DialogWin::Register() {
    gameView = ViewAs<DialogView>(view, "DialogWin", viewTemplatePath, "DialogView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->noBt) gameView->noBt->onClick.push_back([this] { No(); });
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { No(); });
    if (gameView->yesBt) gameView->yesBt->onClick.push_back([this] { Yes(); });
}

// The type is read at each show, so it must be set before this call. Changing it while the dialog
// is open leaves the old texts standing but changes what Yes does.
void DialogWin::Show() {
    WindowBase::Show();
    const Texts& t = TextsOf(dialogType);
    if (gameView) {
        if (gameView->contentTxt) gameView->contentTxt->text = t.content;
        if (gameView->yesTxt) gameView->yesTxt->text = t.yes;
        if (gameView->noTxt) gameView->noTxt->text = t.no;
    }
    if (dialogType == DialogType::ShowRate) {
        // The mark is set as the question appears, whatever the answer will be, and in memory
        // alone: nothing here saves the record.
        if (!PlayerDataManager::instance || !PlayerDataManager::instance->playerData)
            eng::Log::Error("DialogWin: no player record to mark the rating question as asked");
        else
            PlayerDataManager::instance->playerData->hasShowRate = true;
    }
}

void DialogWin::No() {
    yesClick = false;
    Hide();
}

// The answer is stored before Hide, so whatever runs during the hide already reads the new value.
void DialogWin::Yes() {
    yesClick = true;
    Hide();
    switch (dialogType) {
        case DialogType::ShowRate: HostHook::Call("Rate"); break;
        case DialogType::NoCoin:
        case DialogType::NoGem: OpenShop(kShopTop); break;
        case DialogType::NoPatch: OpenShop(kShopChests); break;
        case DialogType::NoItem:
        case DialogType::NoStar:
            // Back to play: the daily mission window closes too.
            if (UIManager* ui = UIManager::instance(); ui && ui->dailyMissionWin) ui->dailyMissionWin->Hide();
            break;
    }
}
