// Views of the upgrade group (boards, drone, super power, characters): the shared top bar,
// preview, level label, upgrade button and bottom tab bar, and each window's own parts. Parts
// are found by name when the window registers; what a layout leaves out is logged and skipped.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll.h"
#include "src/ui/window_view.h"

class BottomItemSign;
class UI3DPreview;

// The parts every window of the group has.
class UpgradeView : public WindowView {
public:
    eng::UIButton* backBt = nullptr;
    eng::UIButton* characterBt = nullptr;
    eng::UIButton* skateButton = nullptr;
    eng::UIButton* superPowerBt = nullptr;
    eng::UIButton* UAV = nullptr;
    eng::UIButton* addJewsBt = nullptr;
    eng::UILabel* nameTxt = nullptr;
    eng::UILabel* lvTxt = nullptr;
    eng::UIButton* upgradeButton = nullptr;
    eng::UILabel* update1Txt = nullptr;
    eng::UILabel* update2Txt = nullptr;
    BottomItemSign* bottomItemSign = nullptr;
    UI3DPreview* preview = nullptr;
    // A badge over the preview while the item can be upgraded now (beside the 3D marker).
    eng::GameObject* upgradeMark = nullptr;
    // Shown in the upgrade button's place at the top level.
    eng::GameObject* maxTag = nullptr;

    virtual void Bind();
    void SetName(const std::string& text);
    // "Lv." followed by n.
    void SetLv(int n);
    // update1Txt = patchHave "/" patchNeed, update2Txt = coinHave "/" coinNeed.
    void SetUpdateNum(int patchNeed, int patchHave, int coinNeed, int coinHave);
    void ShowUpgradeButton(bool on);
    void ShowLevel(bool on);
    void ShowUpgradeMark(bool on);
    // Tints the list button of the item shown, so the list says which one the stage shows.
    static void MarkShown(eng::UIButton* row, bool shown);

protected:
    static void SetActive(eng::Component* c, bool on);
};

// Boards and characters: bonus bars, buy and select buttons.
class OwnableView : public UpgradeView {
public:
    eng::UISprite* coinsTex = nullptr;
    eng::UISprite* scoreTex = nullptr;
    eng::UISprite* superpowerTex = nullptr;
    eng::UILabel* coinsTxt = nullptr;
    eng::UILabel* scoreTxt = nullptr;
    eng::UILabel* superpowerTxt = nullptr;
    eng::UIButton* buyButton1 = nullptr;
    eng::UILabel* buyBt1Txt = nullptr;
    eng::UIButton* buyButton2 = nullptr;
    eng::UILabel* buyBt2Txt = nullptr;
    eng::UIButton* selectButton = nullptr;
    eng::UILabel* selectTxt = nullptr;

    void Bind() override;
    // Bars fill to twice the coin and score fractions and to seconds / 30; labels in whole percent.
    void SetData(float coins, float score, float superpower);
    // "Selected" on the chosen-item sprite, or "Select" on the green one.
    void Select(bool selected);
    // Owned items show select (and level, upgrade); the others the two buy buttons.
    void ShowOwned(bool owned);
};

class SkateWinView : public OwnableView {
public:
    static constexpr int kBoards = 10;
    static constexpr float kRowStep = 78.0f;  // list spacing per board
    eng::UISprite* coinOrGem = nullptr;
    std::array<eng::UIButton*, kBoards> skateSelectButton{};
    std::array<eng::GameObject*, kBoards> redSigns{};
    std::array<eng::GameObject*, kBoards> selectedSign{};
    std::array<eng::GameObject*, kBoards> lockSigns{};  // on the boards not owned
    eng::UIPanel* scrollView = nullptr;

    void Bind() override;
    // The piece count, and the coin price or else the gem price; a board with neither hides
    // the money button rather than keep another board's price.
    void SetBuyNum(int patchNeed, int patchHave, int coinNeed, int gemNeed);
    // Scrolls the list so that board `shown` is in view.
    void ScrollTo(int shown);
};

class UAVWinView : public UpgradeView {
public:
    eng::UISprite* ammoTex = nullptr;
    eng::UILabel* ammoTxt = nullptr;
    eng::UILabel* UnlockTxt = nullptr;
    eng::GameObject* content = nullptr;
    void Bind() override;
    void SetData(int ammo);
};

class SuperPowerView : public UpgradeView {
public:
    eng::UISprite* superpowerTex = nullptr;
    eng::UILabel* superpowerTxt = nullptr;
    void Bind() override;
    void SetData(int seconds);
};

class CharacterWinView : public OwnableView {
public:
    std::array<eng::UIButton*, 2> characterSelectButton{};
    std::array<eng::GameObject*, 2> redSigns{};
    std::array<eng::GameObject*, 2> selectedSign{};
    std::array<eng::GameObject*, 2> lockSigns{};
    void Bind() override;
    void SetBuyNum(int patchNeed, int patchHave, int coinNeed);
};

// Layouts name these kinds: "SkateWinView", "UAVWinView", "SuperPowerView", "CharacterWinView".
void RegisterUpgradeViews();
