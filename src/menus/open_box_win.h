// The chest opening window: takes a chest request (a level drawn at random, or a fixed row of
// the chest table), credits the whole chest to the record when it opens, then deals its
// contents as a stack of cards. The cards only show what was already paid, so closing early
// loses nothing.
//
//   if (OpenBoxWin::Request(ui, ui.openBoxWin, 2, true)) ...   // a level-2 chest, popped up
//
// In the run scene the level clear shows it as the current window; when it ends (the last
// card or the close button) `afterShowBox` goes on to the results. Opened as a pop-up (a chest
// bought in the shop) it hands back to its caller instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "src/ui/ui3d_loader.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

class Box;
struct ChestData;
struct PlayerData;

// What one card shows.
struct ChestCard {
    enum class Kind { Coins, Gems, Piece, StartItem };
    Kind kind = Kind::Coins;
    int id = 0;           // the chest item id (pieces and start items)
    int num = 0;          // the amount, or the pieces now owned
    int numNeed = -1;     // pieces for the next level; -1 at the top or not owned
    int lv = -1;          // shown level (stored level + 1); -1 not owned
    bool isSkate = false; // a board piece: the wide icon
    std::string name;
    std::string icon;
};

class OpenBoxView : public WindowView {
public:
    eng::UIButton* closeBt = nullptr;
    eng::GameObject* boxBt = nullptr;
    eng::GameObject* card = nullptr;
    eng::GameObject* cardInfo = nullptr;
    eng::UIEventTarget* clickTrigger = nullptr;
    eng::GameObject* boxCamera = nullptr;
    eng::GameObject* effect = nullptr;
    std::vector<eng::GameObject*> hideIfMoney;
    eng::GameObject* smallCard = nullptr;
    eng::UILabel* numTxt = nullptr;
    eng::UILabel* nameTxt = nullptr;
    eng::UISprite* iconTex = nullptr;
    eng::UILabel* lvTxt = nullptr;
    eng::UISprite* progressTex = nullptr;
    eng::UISprite* flagTex = nullptr;
    eng::GameObject* starsTips = nullptr;
    std::vector<eng::GameObject*> smallCards;
    // Shows the chest model from the 3D preview loader (under `boxCamera`); while no model
    // shows, the chest picture on `boxBt` stands in.
    UI3DPreview* boxModel = nullptr;

    void Bind();
    void Show() override;
    void SetCardNum(int n);
    void ShowCard(int index);
    void HideCard();
    void DestroyOneSmallCard(int index);
    void ShowThings(int num, const std::string& name, const std::string& icon);
    void ShowPatch(int num, int numNeed, int lv, const std::string& name, const std::string& sprite);
    void SetPatchIcon(bool isSkate);
    // The chest picture of a level (1 to 3), closed or open.
    void SetChestLook(int level, bool open);
    // The model in place of the picture (true), or the picture.
    void UseModel(bool model);
};

// The chest's picture in the window, where no model shows: its lid opens and it bounces (real
// clock).
class BoxPicture : public eng::Component {
public:
    eng::UISprite* body = nullptr;
    eng::UISprite* lid = nullptr;
    eng::GameObject* glow = nullptr;
    bool opened = false;
    void OpenBox();
    void Reset();

private:
    void Find();
};

class OpenBoxWin : public WindowBase {
public:
    // The request the next Show deals (kept between openings, as the last request).
    static inline int boxIdx = 0;
    static inline int boxType = 0;
    static inline bool isRandom = true;
    static inline int lastBoxType = -1;
    // Seconds (real clock) from opening to the first card, and from a card to its text.
    static constexpr float kFirstCardDelay = 0.15f;
    static constexpr float kCardInfoDelay = 0.52f;

    static const char* const patchsName[14];
    static const char* const startPropsTex[4];
    static const char* const startPropsName[4];

    OpenBoxView* gameView = nullptr;
    const ChestData* chest = nullptr;
    int chestRow = -1;
    int currentItemIndex = 0;
    int itemNum = 0;
    bool hasGem = false;
    // The chest model of this opening (the loader owns it), or null when the picture shows.
    eng::Ref<eng::GameObject> boxObj;
    Box* box = nullptr;
    bool isShowCard = false;
    std::vector<ChestCard> cards;  // this opening's cards, already credited
    // Set in the run scene: the level clear's chest goes on to the results.
    std::function<void()> afterShowBox;

    // With random, idx is a chest level (1 to 3) and a row is drawn when the window shows;
    // otherwise idx is the chest row itself.
    static void SetBox(int idx, bool random);
    // The usual way to open a chest: sets the request and pops the window up over the current
    // one. False (nothing requested) when the window is missing or already showing, so the
    // caller keeps what it would have spent.
    static bool Request(UIManager& ui, OpenBoxWin* win, int idx, bool random);
    // The row a request names now (draws for a random one); -1 when it names none.
    static int ResolveRow(int idx, bool random);
    // Credits the whole chest of `row` to the record and returns its cards in dealing order.
    // Cards that deal nothing are left out; a bad row deals nothing. Logs once per chest.
    static std::vector<ChestCard> Deal(int row, PlayerData& record);
    // One piece to the owner of piece p (0-13): the new count, shown level and need.
    static void GetInfoBuyID(int p, PlayerData& record, int& lv, int& num, int& numNeed, std::string& name);

    void Show(WindowBase* caller) override;
    void Show() override;
    void Hide() override;
    void OnEscape() override {}  // the back key does nothing here
    void BoxClick();
    void BoxPress(bool pressed);
    void Close();
    bool dealtAll() const { return currentItemIndex >= itemNum; }

protected:
    void Register() override;

private:
    void ShowCard();
    void ShowCardInfo();
    void LoadBox();
    void Finish();
    bool finished_ = true;
    bool popped_ = false;  // this show came through ShowPopWin
    bool goesOn_ = false;  // this opening ends in afterShowBox
};

// Makes "OpenBoxView" and "BoxPicture" known to layouts (idempotent).
void RegisterOpenBoxViews();
