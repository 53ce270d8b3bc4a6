// The upgrade group's views: parts by name and what each setter shows.
#include "src/menus/upgrade_views.h"

#include <algorithm>
#include <fmt/format.h>

#include "src/menus/upgrade_rules.h"
#include "src/ui/record_widgets.h"
#include "src/ui/ui3d_loader.h"

namespace {
// A null label is skipped, so a view without that part still shows the rest.
void Put(eng::UILabel* l, const std::string& text) {
    if (l) l->text = text;
}
void SetFill(eng::UISprite* s, float amount) {
    // Values may run past the bar, so the fill stops at empty or full while the label next to it
    // can still show the real number.
    if (s) s->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}
// Looks for the sprite on the same game object as the component, and passes null through for a
// missing one.
eng::UISprite* SpriteOf(eng::Component* c) { return c ? c->gameObject().GetComponent<eng::UISprite>() : nullptr; }
}  // namespace

void UpgradeView::SetActive(eng::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void UpgradeView::Bind() {
    // The strings are the names of parts in the view and must match them exactly. The setters
    // below test for null before they use what was found.
    backBt = Part<eng::UIButton>("backBt");
    characterBt = Part<eng::UIButton>("characterBt");
    skateButton = Part<eng::UIButton>("skateButton");
    superPowerBt = Part<eng::UIButton>("superPowerBt");
    UAV = Part<eng::UIButton>("UAV");
    addJewsBt = Part<eng::UIButton>("addJewsBt");
    nameTxt = Part<eng::UILabel>("nameTxt");
    lvTxt = Part<eng::UILabel>("lvTxt");
    upgradeButton = Part<eng::UIButton>("upgradeButton");
    update1Txt = Part<eng::UILabel>("update1Txt");
    update2Txt = Part<eng::UILabel>("update2Txt");
    bottomItemSign = Part<BottomItemSign>("bottomItemSign");
    preview = Part<UI3DPreview>("Preview");
    upgradeMark = TryPart("upgradeMark");
    maxTag = TryPart("maxTag");
}

void UpgradeView::SetName(const std::string& text) { Put(nameTxt, text); }
void UpgradeView::SetLv(int n) { Put(lvTxt, "Lv." + std::to_string(n)); }

void UpgradeView::SetUpdateNum(int patchNeed, int patchHave, int coinNeed, int coinHave) {
    // Reads as owned over needed: 3 pieces of 10 show "3/10".
    Put(update1Txt, fmt::format("{}/{}", patchHave, patchNeed));
    Put(update2Txt, fmt::format("{}/{}", coinHave, coinNeed));
    // What is still missing reads in a soft red, so the player sees why the button would refuse.
    const eng::Vec4 enough(1.0f), missing(1.0f, 0.62f, 0.58f, 1.0f);
    // The same comparison the sale makes, so having exactly enough already shows as enough.
    if (update1Txt) update1Txt->color = patchHave >= patchNeed ? enough : missing;
    if (update2Txt) update2Txt->color = coinHave >= coinNeed ? enough : missing;
}

void UpgradeView::ShowUpgradeButton(bool on) {
    SetActive(upgradeButton, on);
    // Button and max tag are opposites here. A caller that wants neither, such as ShowOwned, must
    // switch the tag off afterwards.
    if (maxTag) maxTag->SetActive(!on);
}
// The level sits on a badge: the label's parent when it has one of its own.
void UpgradeView::ShowLevel(bool on) {
    if (!lvTxt) return;
    eng::Transform* p = lvTxt->transform().parent();
    // Only a parent with exactly this name is switched. Any other parent may hold more than the
    // level, and hiding it would take those parts along.
    if (p && p->gameObject().name() == "LevelBadge")
        p->gameObject().SetActive(on);
    else
        lvTxt->gameObject().SetActive(on);
}
void UpgradeView::ShowUpgradeMark(bool on) {
    if (upgradeMark) upgradeMark->SetActive(on);
}

void UpgradeView::MarkShown(eng::UIButton* row, bool shown) {
    // White leaves the sprite's own colours as they are, so the row that is no longer shown loses
    // the gold tint.
    if (eng::UISprite* s = SpriteOf(row)) s->color = shown ? eng::Vec4(1.0f, 0.84f, 0.45f, 1.0f) : eng::Vec4(1.0f);
}

void OwnableView::Bind() {
    // The base step fills the navigation, name, level and upgrade parts. Without it those pointers
    // would not be set by this view.
    UpgradeView::Bind();
    coinsTex = Part<eng::UISprite>("coinsTex");
    scoreTex = Part<eng::UISprite>("scoreTex");
    superpowerTex = Part<eng::UISprite>("superpowerTex");
    coinsTxt = Part<eng::UILabel>("coinsTxt");
    scoreTxt = Part<eng::UILabel>("scoreTxt");
    superpowerTxt = Part<eng::UILabel>("superpowerTxt");
    buyButton1 = Part<eng::UIButton>("buyButton1");
    buyBt1Txt = Part<eng::UILabel>("buyBt1Txt");
    buyButton2 = Part<eng::UIButton>("buyButton2");
    buyBt2Txt = Part<eng::UILabel>("buyBt2Txt");
    selectButton = Part<eng::UIButton>("selectButton");
    selectTxt = Part<eng::UILabel>("selectTxt");
}

void OwnableView::SetData(float coins, float score, float superpower) {
    // Doubling makes a bonus of 0.5 a full bar: 0.25 fills half of it, and anything above 0.5
    // stays full while the percent label goes on rising.
    SetFill(coinsTex, 2.0f * coins);
    SetFill(scoreTex, 2.0f * score);
    // A full bar stands for 30 seconds, so 12 seconds fill 0.4 of it.
    SetFill(superpowerTex, superpower / 30.0f);
    Put(coinsTxt, upgrade::PercentText(coins));
    Put(scoreTxt, upgrade::PercentText(score));
    // The cast drops the fraction instead of rounding: 12.9 shows as "12s".
    Put(superpowerTxt, fmt::format("{}s", static_cast<int>(superpower)));
}

void OwnableView::Select(bool selected) {
    Put(selectTxt, selected ? "Selected" : "Select");
    // The sprite names must exist in the button's atlas; they tell the board or character in use
    // from one that can be chosen.
    if (eng::UISprite* s = SpriteOf(selectButton)) s->spriteName = selected ? "huaBanXuanZhongNiu" : "lvSeAnNiu";
}

void OwnableView::ShowOwned(bool owned) {
    SetActive(selectButton, owned);
    // Both buy buttons come on for an item not owned. SetBuyNum then hides the one without a
    // price, so it has to run after this method.
    SetActive(buyButton1, !owned);
    SetActive(buyButton2, !owned);
    if (!owned) {
        ShowUpgradeButton(false);
        // ShowUpgradeButton(false) has just turned the max tag on, which would be wrong for an
        // item not bought yet, so the order of these two lines matters.
        if (maxTag) maxTag->SetActive(false);
        ShowLevel(false);
    }
}

void SkateWinView::Bind() {
    OwnableView::Bind();
    coinOrGem = Part<eng::UISprite>("coinOrGem");
    // Part names carry the board's index from 0, so entry k of each array belongs to the same
    // board k.
    for (int k = 0; k < kBoards; ++k) {
        skateSelectButton[static_cast<size_t>(k)] = Part<eng::UIButton>(fmt::format("skateSelectButton{}", k));
        redSigns[static_cast<size_t>(k)] = FindPart(fmt::format("redSign{}", k));
        selectedSign[static_cast<size_t>(k)] = FindPart(fmt::format("selectedSign{}", k));
        lockSigns[static_cast<size_t>(k)] = TryPart(fmt::format("lockSign{}", k));
    }
    scrollView = Part<eng::UIPanel>("scrollView");
}

void SkateWinView::SetBuyNum(int patchNeed, int patchHave, int coinNeed, int gemNeed) {
    Put(buyBt1Txt, fmt::format("{}/{}", patchHave, patchNeed));
    // A board sold only for pieces has no money button to press.
    SetActive(buyButton1, patchNeed > 0);
    // Coins are looked at before gems, as in BuySkateWithMoney, so the price on the button is the
    // one that will be charged. With both prices set, only the coins show.
    if (coinNeed > 0) {
        Put(buyBt2Txt, std::to_string(coinNeed));
        if (coinOrGem) coinOrGem->spriteName = "jinBi1";
        SetActive(buyButton2, true);
    } else if (gemNeed > 0) {
        Put(buyBt2Txt, std::to_string(gemNeed));
        if (coinOrGem) coinOrGem->spriteName = "baoShi";
        SetActive(buyButton2, true);
    } else {
        SetActive(buyButton2, false);
    }
}

void SkateWinView::ScrollTo(int shown) {
    if (!scrollView) return;
    // Stops any scrolling still under way, so it does not carry the list off the position set
    // below.
    if (auto* scroll = scrollView->gameObject().GetComponent<eng::UIScrollView>()) scroll->StopMoving();
    // Works out the clip offset for the wanted row and keeps it within the list. Row 0 gives 100,
    // which is cut to 0 at the top; far rows stop at -456.
    float o = std::clamp(100.0f - kRowStep * static_cast<float>(shown), -456.0f, 0.0f);
    eng::Vec3 p = scrollView->transform().localPosition();
    // The panel moves opposite to its clip offset, so the two always add up to 66: the visible
    // window stays in place while the rows slide through it. An offset of -456 puts the panel at
    // 522. Change both together.
    scrollView->transform().SetLocalPosition({p.x, 66.0f - o, p.z});
    scrollView->clipOffset = eng::Vec2(0.0f, o);
}

void UAVWinView::Bind() {
    UpgradeView::Bind();
    ammoTex = Part<eng::UISprite>("ammoTex");
    ammoTxt = Part<eng::UILabel>("ammoTxt");
    UnlockTxt = Part<eng::UILabel>("UnlockTxt");
    content = TryPart("content");
}

void UAVWinView::SetData(int ammo) {
    // The cast comes before the division, as whole-number division would give 0 for anything under
    // 30. 15 shots fill half the bar.
    SetFill(ammoTex, static_cast<float>(ammo) / 30.0f);
    Put(ammoTxt, std::to_string(ammo));
}

void SuperPowerView::Bind() {
    UpgradeView::Bind();
    superpowerTex = Part<eng::UISprite>("superpowerTex");
    superpowerTxt = Part<eng::UILabel>("superpowerTxt");
}

void SuperPowerView::SetData(int seconds) {
    // Uses the same scale of 30 as the super power bar of the boards and characters, so the bars
    // can be compared.
    SetFill(superpowerTex, static_cast<float>(seconds) / 30.0f);
    Put(superpowerTxt, fmt::format("{}s", seconds));
}

void CharacterWinView::Bind() {
    OwnableView::Bind();
    // The loop is fixed at two characters, and a third would need longer arrays in the view as
    // well.
    for (size_t k = 0; k < 2; ++k) {
        characterSelectButton[k] = Part<eng::UIButton>(fmt::format("characterSelectButton{}", k));
        redSigns[k] = FindPart(fmt::format("redSign{}", k));
        selectedSign[k] = TryPart(fmt::format("selectedSign{}", k));
        lockSigns[k] = TryPart(fmt::format("lockSign{}", k));
    }
}

void CharacterWinView::SetBuyNum(int patchNeed, int patchHave, int coinNeed) {
    Put(buyBt1Txt, fmt::format("{}/{}", patchHave, patchNeed));
    // The text is written even for a price of 0, which the player does not see because the button
    // is hidden below.
    Put(buyBt2Txt, std::to_string(coinNeed));
    SetActive(buyButton1, patchNeed > 0);
    SetActive(buyButton2, coinNeed > 0);
}

// Ties each view class to a name. The drone and super power windows pass the same names to ViewAs
// when they register, so a rename has to be made in both places.
void RegisterUpgradeViews() {
    RegisterViewKind<SkateWinView>("SkateWinView");
    RegisterViewKind<UAVWinView>("UAVWinView");
    RegisterViewKind<SuperPowerView>("SuperPowerView");
    RegisterViewKind<CharacterWinView>("CharacterWinView");
}
