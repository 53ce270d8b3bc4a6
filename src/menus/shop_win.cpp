// The shop: offers refreshed from the table and the record, and what each tap buys.
#include "src/menus/shop_win.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_scroll.h"
#include "src/audio/audio_manager.h"
#include "src/host/flurry_manager.h"
#include "src/menus/open_box_win.h"
#include "src/menus/upgrade_group.h"
#include "src/menus/upgrade_rules.h"
#include "src/save/player_data_manager.h"

using upgrade::Outcome;
using upgrade::ShopKind;

// ---- view ----

void ShopWinView::Bind() {
    // Any of these parts may be absent from a layout; the methods below test each one before using
    // it.
    listPage = FindPart("listPage");
    scrollContent = Part<eng::UIPanel>("scrollContent");
    closeBt = Part<eng::UIButton>("closeBt");
}

std::vector<ShopItem*> ShopWinView::Items() const {
    if (!listPage) return {};
    return listPage->GetComponentsInChildren<ShopItem>(true);
}

void ShopWinView::SetBoost(float posY) {
    if (listPage) listPage->SetActive(true);
    // Offers are refreshed before the scroll view is told to drop its bounds, because Init() can
    // switch labels and price groups on or off.
    for (ShopItem* item : Items()) item->Init();
    if (!scrollContent) return;
    eng::Vec3 p = scrollContent->transform().localPosition();
    scrollContent->transform().SetLocalPosition({p.x, posY, p.z});
    // The clip area moves against the content, so the visible frame stays put while the list
    // shifts: a posY of 150 gives an offset of -150.
    scrollContent->clipOffset = eng::Vec2(0.0f, -posY);
    if (auto* scroll = scrollContent->gameObject().GetComponent<eng::UIScrollView>()) {
        // Movement left over from an earlier drag would otherwise carry the list away from the
        // place just set.
        scroll->StopMoving();
        scroll->InvalidateBounds();
    }
}

void ShopWinView::setDepth(int d) {
    WindowView::setDepth(d);
    // The list has a panel of its own, which must stay one step above the window's depth to be
    // drawn over it.
    if (scrollContent) scrollContent->depth = d + 1;
}

// ---- window ----

void ShopWin::Register() {
    gameView = ViewAs<ShopWinView>(view, "ShopWin", viewTemplatePath, "ShopWinView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { Close(); });
}

void ShopWin::Show() {
    WindowBase::Show();
    // An opener that wants another place than the top has to set position before this call.
    if (gameView) gameView->SetBoost(position);
}

void ShopWin::Hide() {
    WindowBase::Hide();
    // Makes the position a one-shot: the next opening starts at the top unless its opener sets it
    // again.
    position = 0.0f;
}

void ShopWin::ChildWinBack(WindowBase*) {
    // Refreshed where the player left the list: jumping back to the opening place after each
    // chest would lose their place.
    if (gameView)
        for (ShopItem* item : gameView->Items()) item->Init();
}

void ShopWin::Close() {
    // Ignored while another window is the current one, so a tap cannot close the shop from under a
    // pop-up.
    if (TakesTaps()) Hide();
}

bool ShopWin::TakesTaps() const {
    UIManager* ui = UIManager::instance();
    return ui && ui->currentWin == this && isShowing;
}

// ---- one offer ----

void ShopItem::Awake() {
    // An index that is already set wins over the one in the object's name.
    if (index_ >= 0) return;
    // "ShopItem5" is row 5.
    const std::string& name = gameObject().name();
    // Walks back over the trailing digits: for "ShopItem12" k stops at 8 and the rest gives 12. A
    // name without digits at its end leaves index_ as it was.
    size_t k = name.size();
    while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
    if (k < name.size()) index_ = std::stoi(name.substr(k));
}

void ShopItem::FindParts() {
    if (found_) return;
    // Set before the search, so the lookup runs once even if some parts are not found.
    found_ = true;
    eng::GameObject* root = &gameObject();
    if (!titleTxt) titleTxt = eng::ui::FindPart<eng::UILabel>(root, "titleTxt");
    if (!descTxt) descTxt = eng::ui::FindPart<eng::UILabel>(root, "descTxt");
    if (!gemTxt) gemTxt = eng::ui::FindPart<eng::UILabel>(root, "gemTxt");
    if (!extendTxt) extendTxt = eng::ui::FindPart<eng::UILabel>(root, "extendTxt");
    if (!iconTex) iconTex = eng::ui::FindPart<eng::UISprite>(root, "iconTex");
    if (!priceGroup) priceGroup = eng::ui::FindPartObject(root, "priceGroup");
    if (!itemBt) itemBt = eng::ui::FindPart<eng::UIButton>(root, "itemBt");
    // Fallback for layouts without a part called itemBt: the button is then taken from the first
    // child.
    if (!itemBt && transform().childCount() > 0)
        itemBt = transform().GetChild(0)->gameObject().GetComponent<eng::UIButton>();
}

void ShopItem::Init() {
    FindParts();
    const CSVData* t = CSVData::instance;
    PlayerDataManager* m = UpgradeGroupWin::Manager();
    const ItemShopData* row = t ? CSVData::Row(t->itemShopData, index_) : nullptr;
    // Without a row or a manager the offer keeps its present texts, and its button is not
    // connected.
    if (!row || !m) return;
    const PlayerData& d = *m->playerData;
    if (gemTxt) gemTxt->text = std::to_string(row->gems);
    if (descTxt) descTxt->text = row->desc;
    if (titleTxt) titleTxt->text = row->name;
    bool clickable = true;
    switch (upgrade::KindOfRow(index_)) {
        case ShopKind::StartItem: {
            // Start items begin at row 5, so row 6 reads slot 1 of the owned counts.
            int own = upgrade::At(d.shopStartItems, index_ - 5);
            if (extendTxt) {
                extendTxt->gameObject().SetActive(own >= 1);
                extendTxt->text = "own:" + std::to_string(own);
            }
            break;
        }
        case ShopKind::Boost: {
            // Boosts begin at row 9, so row 11 reads slot 2. Levels are stored from 0 and
            // displayed from 1.
            int level = upgrade::At(d.updateItemsLv, index_ - 9);
            bool max = upgrade::ShopAtMax(*t, d, index_);
            if (extendTxt) {
                extendTxt->gameObject().SetActive(true);
                extendTxt->text = max ? "MAX" : "lv:" + std::to_string(level + 1);
            }
            // Replaces the table price written above with the price for the current level. At the
            // top level the price group is hidden instead.
            if (!max && gemTxt) gemTxt->text = std::to_string(upgrade::ShopPrice(*t, d, index_));
            clickable = !max;
            break;
        }
        case ShopKind::Chest:
        case ShopKind::None: break;
    }
    if (priceGroup) priceGroup->SetActive(clickable);
    if (itemBt) {
        itemBt->isEnabled = clickable;
        itemBt->disabledColor = eng::Vec4(0.9f, 0.9f, 0.9f, 1.0f);  // a finished upgrade stays readable
        if (auto* press = itemBt->gameObject().GetComponent<eng::UIButtonScale>()) press->SetEnabled(clickable);
        // Init() runs at each opening, after each child window and after each purchase; without
        // this flag a single tap would buy several times.
        if (clickable && !hasRegister) {
            itemBt->onClick.push_back([this] { OnClick(); });
            hasRegister = true;
        }
    }
}

void ShopItem::OnClick() {
    UIManager* ui = UIManager::instance();
    // Only the shop on top sells: a tap on it below a pop-up does nothing.
    auto* shop = ui ? dynamic_cast<ShopWin*>(ui->shopWin) : nullptr;
    if (!shop || !shop->TakesTaps()) return;
    PlayerDataManager* m = UpgradeGroupWin::Manager();
    const CSVData* t = CSVData::instance;
    if (!m || !t) return;
    ShopKind kind = upgrade::KindOfRow(index_);
    // Checked again at the tap, before anything is charged, and not left to the button's state
    // alone.
    if (kind == ShopKind::Boost && upgrade::ShopAtMax(*t, *m->playerData, index_)) {
        eng::Log::Warning("maxLv!");
        return;
    }
    OpenBoxWin* box = ui->openBoxWin;
    if (kind == ShopKind::Chest && (!box || box->isShowing)) {
        // Nothing is charged for a chest that cannot be opened now.
        if (!box) eng::Log::Warning("No chest opening window in this scene");
        return;
    }
    // The purchase happens here, so the checks that can refuse a tap come before it. Only Done
    // goes on to the report, the sound and the save.
    Outcome o = upgrade::BuyShopRow(*m, *t, index_);
    switch (o) {
        case Outcome::NoCoin: OpenDialog(DialogType::NoCoin); return;
        case Outcome::NoGem: OpenDialog(DialogType::NoGem); return;
        case Outcome::NoPatch:
        case Outcome::Nothing: return;
        case Outcome::Done: break;
    }
    FlurryManager::ItemBuy(index_ + 1);
    if (AudioManager* a = AudioManager::instance) {
        if (kind == ShopKind::Boost)
            a->PlayLevelUp(true);
        else
            a->PlayBuy(true);
    }
    // Reported numbers start at 1, so row 9 is sent as boost 1. The level is read after the
    // purchase and is therefore the new one.
    if (kind == ShopKind::Boost)
        FlurryManager::BoostUpdate(index_ - 8, upgrade::At(m->playerData->updateItemsLv, index_ - 9));
    // Saved before the chest window opens. A failed save is only logged, and the purchase goes on.
    if (!m->Save()) eng::Log::Error("The record could not be saved");
    if (kind == ShopKind::Chest) {
        box->SetBox(index_ - 1, true);  // rows 2, 3, 4: chest levels 1, 2, 3
        ui->ShowPopWin(box);
    }
    // Redraws this offer from the changed record: new count, next price, or MAX with the button
    // off.
    Init();
}

void RegisterShopViews() {
    // ShopWin::Register() asks for its view under this same string, so the two must stay equal.
    RegisterViewKind<ShopWinView>("ShopWinView");
    eng::ui::RegisterComponent("ShopItem", [](eng::GameObject& go) { go.AddComponent<ShopItem>(); });
}
