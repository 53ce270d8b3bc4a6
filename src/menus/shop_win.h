// The shop pop-up: chests that open at once, start items and boost upgrades, each a ShopItem
// row of a scrolling list. `position` is the opener's one-shot: where the list opens (0 the
// top, 150 the chest offers); the shop's Hide puts it back to 0.
#pragma once

#include <vector>

#include "engine/ui/ui.h"
#include "src/menus/menu_views.h"
#include "src/ui/ui_manager.h"

class ShopItem;

class ShopWinView : public PopupView {
public:
    eng::GameObject* listPage = nullptr;
    eng::UIPanel* scrollContent = nullptr;
    eng::UIButton* closeBt = nullptr;

    void Bind();
    // Every offer of the list.
    std::vector<ShopItem*> Items() const;
    // Shows the list page with every offer refreshed, the list at posY.
    void SetBoost(float posY);
    // The list's panel stays one above the window's own.
    void setDepth(int d) override;
};

class ShopWin : public WindowBase {
public:
    static inline float position = 0.0f;
    ShopWinView* gameView = nullptr;

    using WindowBase::Show;
    void Show() override;
    void Hide() override;
    // The opening window or a dialog closed over the shop: counts, levels and prices again.
    void ChildWinBack(WindowBase* child) override;
    void OnEscape() override { Close(); }
    void Close();
    // True while the shop takes taps (it is the current window).
    bool TakesTaps() const;

protected:
    void Register() override;
};

// One offer: its row of the shop table (from the object's name, "ShopItem5", unless set), its
// texts, and the click that buys it.
class ShopItem : public eng::Component {
public:
    int index_ = -1;
    eng::UILabel* titleTxt = nullptr;
    eng::UILabel* descTxt = nullptr;
    eng::UILabel* gemTxt = nullptr;
    eng::UILabel* extendTxt = nullptr;
    eng::UISprite* iconTex = nullptr;
    eng::UIButton* itemBt = nullptr;
    eng::GameObject* priceGroup = nullptr;
    bool hasRegister = false;

    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
    // Texts and state from the table and the record; binds the click once.
    void Init();
    void OnClick();

private:
    void FindParts();
    bool found_ = false;
};

// Layouts name "ShopWinView" and "ShopItem" (idempotent).
void RegisterShopViews();
