// The chest opening window: the request, the chest's contents paid at once, and the cards.
#include "src/menus/open_box_win.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/ui_find.h"
#include "src/audio/audio_manager.h"
#include "src/data/csv_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/box_model.h"

// Pays out a chest and then shows the payment as cards. A request is kept in statics until Show
// turns it into a table row; Deal credits that row to the record and returns one card for each
// thing paid, and the record is saved before the first card appears. From there BoxClick walks
// through the cards by currentItemIndex, with isShowCard shutting out taps while one is coming up,
// and the tap after the last card closes the window. Hide stops the pending timers and, for a
// level clear, calls afterShowBox.
const char* const OpenBoxWin::patchsName[14] = {
    "suiPian_Nv",    "suiPian_Nan",   "suiPian_FeiJi", "suiPian_WuRenJi", "pingHenBan_1",
    "huaBan_2",      "pingHenBan_3",  "huaBan_4",      "pingHengBan_5",   "huaBan_6",
    "pingHenBan_7",  "huaBan_8",      "pingHengBan_9", "huaBan_10"};
// Both start item tables share their order with the record's shopStartItems, so one index picks
// the picture, the name and the counter.
const char* const OpenBoxWin::startPropsTex[4] = {"daoJu_x2", "daoJu_FuHuo-1", "daoJu_500", "daoJu_1000"};
const char* const OpenBoxWin::startPropsName[4] = {"Double Score", "Revive", "Headstart 500m", "HeadStart 1000m"};

namespace {

// Item ids map to table indexes by subtraction: 16001 to 16014 are pieces 0 to 13 in patchsName,
// and 16015 to 16018 are start items 0 to 3. Moving either base shifts every lookup made from it.
constexpr int kFirstPiece = 16001;
constexpr int kFirstStartItem = 16015;
constexpr int kStartItems = 4;

// The chest pictures of levels 1 to 3.
const char* ChestSprite(int level) {
    // Level 1 and any level outside 1 to 3 share the default picture, so a bad level still gets a
    // sprite.
    switch (level) {
        case 2: return "baoXiang_Jin";
        case 3: return "baoXiang_Hei";
        default: return "baoXiang_Yin";
    }
}

// Coins and gems go through the record owner when `record` is its live record, so the
// counters on screen follow.
void AddCoins(PlayerData& record, int amount) {
    PlayerDataManager* m = PlayerDataManager::instance;
    // The addresses are compared, not the contents: a separate copy of the record has its field
    // changed directly and leaves the live counters alone.
    if (m && m->playerData && &*m->playerData == &record)
        m->CoinNum(m->CoinNum() + amount);
    else
        record.coin += amount;
}

void AddGems(PlayerData& record, int amount) {
    PlayerDataManager* m = PlayerDataManager::instance;
    if (m && m->playerData && &*m->playerData == &record)
        m->GemNum(m->GemNum() + amount);
    else
        record.gem += amount;
}

// Pieces needed for the level after `lv`, or -1 at the top.
int NeedFor(const std::vector<int32_t>& upgradePatch, int lv) {
    // The list is indexed by the stored level, which starts at 0. With five entries, level 4 reads
    // the last one and level 5 gives -1, which the card code takes as "no progress to show".
    if (lv < 0 || lv >= static_cast<int>(upgradePatch.size())) return -1;
    return upgradePatch[static_cast<size_t>(lv)];
}

template <class Row>
const Row* FirstRow(const std::optional<std::vector<Row>>& table, int row) {
    // Returns the row at index `row`, not just the first. The pointer goes into the table itself,
    // so it is good only while that table stays loaded and unchanged.
    if (!table || row < 0 || row >= static_cast<int>(table->size())) return nullptr;
    return &(*table)[static_cast<size_t>(row)];
}

}  // namespace

// ---- the view ----

void OpenBoxView::Bind() {
    eng::ui::PartFinder parts(&gameObject(), gameObject().name());
    closeBt = parts.Get<eng::UIButton>("closeBt");
    boxBt = parts.Get<eng::GameObject>("boxBt");
    card = parts.Get<eng::GameObject>("card");
    cardInfo = parts.Get<eng::GameObject>("cardInfo");
    clickTrigger = parts.Get<eng::UIEventTarget>("clickTrigger");
    boxCamera = parts.Get<eng::GameObject>("boxCamera");
    effect = parts.Get<eng::GameObject>("effect");
    smallCard = parts.Get<eng::GameObject>("smallCard");
    numTxt = parts.Get<eng::UILabel>("numTxt");
    nameTxt = parts.Get<eng::UILabel>("nameTxt");
    iconTex = parts.Get<eng::UISprite>("iconTex");
    lvTxt = parts.Get<eng::UILabel>("lvTxt");
    progressTex = parts.Get<eng::UISprite>("progressTex");
    flagTex = parts.Get<eng::UISprite>("flagTex");
    starsTips = parts.Get<eng::GameObject>("starsTips");
    boxModel = nullptr;
    // The model preview may be absent from a layout; boxModel then stays null and LoadBox falls
    // back to the chest picture.
    if (eng::GameObject* go = parts.Optional<eng::GameObject>("boxModel")) {
        boxModel = go->GetComponent<UI3DPreview>();
        // Room above the closed chest for the lid and the light.
        if (boxModel) boxModel->margin = 0.32f;
    }
    // Cleared first so that binding again does not list the same objects twice.
    hideIfMoney.clear();
    for (const char* name : {"hideIfMoney0", "hideIfMoney1", "hideIfMoney2"})
        if (eng::GameObject* go = parts.Optional<eng::GameObject>(name)) hideIfMoney.push_back(go);
}

void OpenBoxView::Show() {
    // This view derives from WindowView and not from PopupView, so it has to ask for the opening
    // pop itself.
    WindowView::Show();
    PopPanel();
}

// Rebuilds the fanned stack for a new chest. Element 0 is the layout's own card, which serves as
// the template and is never destroyed here; the copies from the last opening go first. With n at 0
// the template is kept but hidden.
void OpenBoxView::SetCardNum(int n) {
    if (!smallCard) return;
    for (size_t j = 1; j < smallCards.size(); ++j) eng::GameObject::Destroy(smallCards[j]);
    smallCards.assign(1, smallCard);
    smallCard->SetActive(n > 0);
    auto* tmplSprite = smallCard->GetComponent<eng::UISprite>();
    auto* tmplLabel = eng::ui::FindPart<eng::UILabel>(smallCard, "label");
    if (tmplLabel) tmplLabel->text = "1";
    eng::Transform* parent = smallCard->transform().parent();
    for (int j = 1; j < n; ++j) {
        eng::GameObject* copy = eng::GameObject::Create(fmt::format("smallCard{}", j), parent);
        copy->transform().SetLocalPosition(smallCard->transform().localPosition());
        // Each copy turns 8 degrees further than the one before: the second card lies at -8, the
        // third at -16.
        copy->transform().SetLocalEulerAngles({0.0f, 0.0f, -8.0f * static_cast<float>(j)});
        auto* s = copy->AddComponent<eng::UISprite>();
        if (tmplSprite) {
            s->spriteName = tmplSprite->spriteName;
            s->type = tmplSprite->type;
            s->width = tmplSprite->width;
            s->height = tmplSprite->height;
            s->color = tmplSprite->color;
        }
        // Depths go up in twos to leave room for each card's number between it and the next card:
        // sprites at 11, 13, 15 and labels at 12, 14, 16.
        s->depth = 11 + 2 * (j - 1);
        eng::GameObject* lgo = eng::GameObject::Create("label", &copy->transform());
        auto* l = lgo->AddComponent<eng::UILabel>();
        if (tmplLabel) {
            l->fontSize = tmplLabel->fontSize;
            l->color = tmplLabel->color;
            l->effectStyle = tmplLabel->effectStyle;
            l->effectColor = tmplLabel->effectColor;
            l->effectDistance = tmplLabel->effectDistance;
            lgo->transform().SetLocalPosition(tmplLabel->transform().localPosition());
        }
        l->depth = s->depth + 1;
        l->text = std::to_string(j + 1);
        smallCards.push_back(copy);
    }
    // Only the top card's number shows.
    for (size_t j = 0; j < smallCards.size(); ++j)
        if (auto* l = eng::ui::FindPart<eng::UILabel>(smallCards[j], "label"))
            l->gameObject().SetActive(j + 1 == smallCards.size());
}

void OpenBoxView::ShowCard(int index) {
    if (card) card->SetActive(true);
    DestroyOneSmallCard(index);
}

void OpenBoxView::HideCard() {
    if (card) card->SetActive(false);
    if (cardInfo) cardInfo->SetActive(false);
}

void OpenBoxView::DestroyOneSmallCard(int index) {
    int n = static_cast<int>(smallCards.size());
    int pos = n - 1 - index;
    if (pos < 0 || pos >= n) return;
    eng::GameObject* go = smallCards[static_cast<size_t>(pos)];
    if (pos == 0) {
        go->SetActive(false);  // the template stays for the next chest
    } else {
        eng::GameObject::Destroy(go);
        smallCards.erase(smallCards.begin() + pos);
        if (auto* l = eng::ui::FindPart<eng::UILabel>(smallCards[static_cast<size_t>(pos - 1)], "label"))
            l->gameObject().SetActive(true);
    }
}

// Used for coins, gems and start items, which have no level or progress, so those parts are
// switched off before the plain amount is written.
void OpenBoxView::ShowThings(int num, const std::string& name, const std::string& icon) {
    for (eng::GameObject* go : hideIfMoney) go->SetActive(false);
    if (lvTxt) lvTxt->gameObject().SetActive(false);
    if (progressTex) progressTex->gameObject().SetActive(false);
    if (nameTxt) nameTxt->text = name;
    if (numTxt) numTxt->text = "x" + std::to_string(num);
    if (iconTex) iconTex->spriteName = icon;
}

void OpenBoxView::ShowPatch(int num, int numNeed, int lv, const std::string& name, const std::string& sprite) {
    if (iconTex) iconTex->spriteName = sprite;
    if (nameTxt) nameTxt->text = name;
    // The whole group comes on before the level and progress parts are set one by one, so that a
    // card without progress can still hide any of them that belong to the group.
    for (eng::GameObject* go : hideIfMoney) go->SetActive(true);
    if (lvTxt) lvTxt->text = "level " + std::to_string(lv);
    // A need of -1 covers both a thing not owned and one at its top level; the card then shows the
    // bare piece count, with no level, bar or flag.
    bool progress = numNeed != -1;
    if (lvTxt) lvTxt->gameObject().SetActive(progress);
    if (progressTex) progressTex->gameObject().SetActive(progress);
    if (flagTex) flagTex->gameObject().SetActive(progress);
    if (!progress) {
        if (numTxt) numTxt->text = std::to_string(num);
        return;
    }
    if (numTxt) numTxt->text = std::to_string(num) + "/" + std::to_string(numNeed);
    // With 12 of 20 pieces the bar fills to 0.6 and the flag is the piece picture; with 25 of 20
    // the bar stops at 1 and the flag changes to "shengJi". A need of 0 counts as full, which also
    // avoids dividing by zero.
    if (progressTex) progressTex->fillAmount = numNeed > 0 ? std::min(1.0f, static_cast<float>(num) / static_cast<float>(numNeed)) : 1.0f;
    if (flagTex) flagTex->spriteName = num < numNeed ? "baoXiang_PinTu" : "shengJi";
}

void OpenBoxView::SetPatchIcon(bool isSkate) {
    if (!iconTex) return;
    iconTex->width = isSkate ? 200 : 160;
    iconTex->height = isSkate ? 100 : 144;
}

void OpenBoxView::UseModel(bool model) {
    if (boxModel) boxModel->Show(model ? UI3DPreview::Subject::Box : UI3DPreview::Subject::None);
    if (boxBt) boxBt->SetActive(!model);
}

void OpenBoxView::SetChestLook(int level, bool open) {
    if (!boxBt) return;
    if (BoxPicture* box = boxBt->GetComponent<BoxPicture>()) {
        // Reset has to come before the sprite is set: it runs Find, which is what fills in `body`
        // the first time.
        box->Reset();
        if (box->body) box->body->spriteName = ChestSprite(level);
        if (open)
            box->OpenBox();
        else
            box->Reset();
    }
}

// ---- the chest picture ----

void BoxPicture::Find() {
    // Parts are looked up on first use and then kept; one that was not found is tried again on the
    // next call.
    if (!body) body = eng::ui::FindPart<eng::UISprite>(&gameObject(), "Body");
    if (!lid) lid = eng::ui::FindPart<eng::UISprite>(&gameObject(), "Lid");
    if (!glow) glow = eng::ui::FindPart<eng::GameObject>(&gameObject(), "Glow");
}

void BoxPicture::OpenBox() {
    Find();
    opened = true;
    // A punch: up to 1.18 and back, then the glow comes up behind it.
    auto* punch = eng::TweenScale::Begin(gameObject(), 0.12f, eng::Vec3(1.18f, 1.18f, 1.0f));
    punch->ignoreTimeScale = true;
    punch->style = eng::UITweenStyle::PingPong;
    // One swing up and one back take 2 x 0.12 = 0.24 s. The ping-pong tween would go on swinging,
    // so this call stops it there and puts the scale back to exactly 1. Both run on the real clock
    // and so stay in step when game time is paused.
    InvokeRealtime("BoxSettle", 0.24f, [this] {
        if (auto* t = gameObject().GetComponent<eng::TweenScale>()) {
            t->SetEnabled(false);
            gameObject().transform().SetLocalScale(eng::Vec3(1.0f));
        }
    });
    if (lid) lid->gameObject().SetActive(false);
    if (glow) glow->SetActive(true);
}

void BoxPicture::Reset() {
    Find();
    opened = false;
    // A settle left over from an earlier opening would otherwise cut the next punch short.
    CancelInvoke("BoxSettle");
    if (auto* t = gameObject().GetComponent<eng::TweenScale>()) t->SetEnabled(false);
    gameObject().transform().SetLocalScale(eng::Vec3(1.0f));
    if (lid) lid->gameObject().SetActive(true);
    if (glow) glow->SetActive(false);
}

// ---- the window ----

void OpenBoxWin::SetBox(int idx, bool random) {
    boxIdx = idx;
    isRandom = random;
    // Only a random request carries a chest level in idx. For a fixed row idx is a row number, and
    // Show takes the level from the chest's table entry instead.
    if (random) boxType = idx;
}

bool OpenBoxWin::Request(UIManager& ui, OpenBoxWin* win, int idx, bool random) {
    if (!win) {
        eng::Log::Error("OpenBoxWin: no opening window in this scene");
        return false;
    }
    // Both refusals come before SetBox, so a refused request cannot overwrite the one that is
    // being opened.
    if (win->isShowing) {
        eng::Log::Warning("OpenBoxWin: a chest is being opened already");
        return false;
    }
    SetBox(idx, random);
    ui.ShowPopWin(win);
    return true;
}

int OpenBoxWin::ResolveRow(int idx, bool random) {
    if (!random) return idx;
    // Each level owns a stretch of the chest table: rows 0 to 17, 18 to 66 and 67 to 136. The
    // upper bound is left out of the draw, which is why neighbouring ranges share a number.
    switch (idx) {
        case 3: return eng::Random::Range(67, 137);
        case 2: return eng::Random::Range(18, 67);
        case 1: return eng::Random::Range(0, 18);
        default: return -1;
    }
}

// Adds the piece before reading the count, so `num` already includes it. The piece is credited
// even when the data tables are missing; only the name and the need are lost then. `lv` comes back
// as the stored level, from 0, and Deal adds 1 for display. Characters and boards not yet bought
// keep -1 for both level and need.
void OpenBoxWin::GetInfoBuyID(int p, PlayerData& d, int& lv, int& num, int& numNeed, std::string& name) {
    const CSVData* data = CSVData::instance;
    lv = -1;
    num = 0;
    numNeed = -1;
    name.clear();
    if (p == 0 || p == 1) {
        size_t i = static_cast<size_t>(p);
        num = ++d.characterPatch[i];
        const CharacterData* row = data ? FirstRow(data->characterData, p) : nullptr;
        if (row) name = row->name;
        if (d.hasBoughtCharacters[i]) {
            lv = d.charactersLv[i];
            if (row) numNeed = NeedFor(row->upgradePatch, lv);
        }
    } else if (p == 2) {
        num = ++d.superPowerPatch;
        lv = d.superPowerLv;
        const SuperPowerData* row = data ? FirstRow(data->superPowerData, 0) : nullptr;
        if (row) {
            name = row->name;
            numNeed = NeedFor(row->upgradePatch, lv);
        }
    } else if (p == 3) {
        num = ++d.uavPatch;
        lv = d.uavLv;
        const UAVAData* row = data ? FirstRow(data->uavaData, 0) : nullptr;
        if (row) {
            name = row->name;
            numNeed = NeedFor(row->upgradePatch, lv);
        }
    } else if (p >= 4 && p < 14) {
        size_t b = static_cast<size_t>(p - 4);
        num = ++d.skatePatch[b];
        const SkateData* row = data ? FirstRow(data->skateData, p - 4) : nullptr;
        if (row) name = row->name;
        if (d.hasBoughtSkates[b]) {
            lv = d.skatesLv[b];
            if (row) numNeed = NeedFor(row->upgradePatch, lv);
        }
    }
}

std::vector<ChestCard> OpenBoxWin::Deal(int row, PlayerData& record) {
    std::vector<ChestCard> out;
    // Table ids start at 12001 for row 0, so row 17 is id 12018. Show uses the same offset to
    // fetch the chest, and the two must stay equal.
    const ChestData* c = CSVData::instance ? CSVData::instance->Chest(row + 12001) : nullptr;
    if (!c) {
        eng::Log::Warning("OpenBoxWin: chest row {} does not exist; it deals nothing", row);
        return out;
    }
    ChestCard coins;
    // The bounds are sorted in case the table has them swapped, and 1 is added to the upper one so
    // that the largest amount can be drawn as well.
    int lo = std::min(c->coins_min, c->coins_max), hi = std::max(c->coins_min, c->coins_max);
    coins.num = eng::Random::Range(lo, hi + 1);
    coins.name = "Coins";
    coins.icon = "jinBi1";
    AddCoins(record, coins.num);
    out.push_back(coins);
    // Gems are paid only when the row has some: a negative figure never takes any away.
    if (c->gems > 0) {
        ChestCard gems;
        gems.kind = ChestCard::Kind::Gems;
        gems.num = c->gems;
        gems.name = "Gems";
        gems.icon = "baoShi";
        AddGems(record, c->gems);
        out.push_back(gems);
    }
    const int items[6] = {c->item1, c->item2, c->item3, c->item4, c->item5, c->item6};
    // The count is forced into the six slots: 8 is cut to 6 and reported as two cards too many,
    // and a negative count deals no items.
    int count = c->itemNumber;
    std::string skipped;
    if (count > 6) {
        skipped = fmt::format("{} item cards past the six slots", count - 6);
        count = 6;
    }
    for (int k = 0; k < std::max(count, 0); ++k) {
        int id = items[k];
        ChestCard card;
        card.id = id;
        if (id >= kFirstPiece && id < kFirstStartItem) {
            int p = id - kFirstPiece;
            card.kind = ChestCard::Kind::Piece;
            card.isSkate = p >= 4;
            int lv = -1;
            // Pieces are credited one at a time, so the same id twice in a chest gives two cards
            // with rising counts, such as 4 and then 5 for a record that held 3.
            GetInfoBuyID(p, record, lv, card.num, card.numNeed, card.name);
            card.lv = lv < 0 ? -1 : lv + 1;
            card.icon = patchsName[p];
        } else if (id >= kFirstStartItem && id < kFirstStartItem + kStartItems) {
            int j = id - kFirstStartItem;
            card.kind = ChestCard::Kind::StartItem;
            card.num = 1;
            card.name = startPropsName[j];
            card.icon = startPropsTex[j];
            record.shopStartItems[static_cast<size_t>(j)] += 1;
        } else {
            // Ids up to 16000, such as an empty slot's 0, are passed over quietly; only larger ids
            // that match nothing are reported.
            if (id > 16000) skipped += fmt::format("{}unknown id {}", skipped.empty() ? "" : ", ", id);
            continue;  // deals nothing, so it shows no card
        }
        out.push_back(card);
    }
    if (!skipped.empty()) eng::Log::Warning("OpenBoxWin: chest row {}: {} dealt nothing", row, skipped);
    return out;
}

void OpenBoxWin::Register() {
    gameView = view ? dynamic_cast<OpenBoxView*>(view) : nullptr;
    if (!gameView) {
        if (view) eng::Log::Error("OpenBoxWin: the view at {} is not an OpenBoxView", viewTemplatePath);
        return;
    }
    gameView->Bind();
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { Close(); });
    if (gameView->clickTrigger) {
        gameView->clickTrigger->onClick.push_back([this] { BoxClick(); });
        gameView->clickTrigger->onPress.push_back([this](bool down) { BoxPress(down); });
    }
}

void OpenBoxWin::Show(WindowBase* caller) {
    // Raised before the base call because Show() reads and clears it to decide whether callerWin
    // is kept.
    popped_ = true;
    WindowBase::Show(caller);
}

void OpenBoxWin::Show() {
    // Shown as the current window (the level clear), not over a caller: forget an old one.
    if (!popped_) callerWin = nullptr;
    popped_ = false;
    // Read before the base call, so it tells whether the window was already up. Without the early
    // return below, showing it twice would draw and pay a second chest.
    bool again = isShowing;
    WindowBase::Show();
    if (again) return;  // the deal already runs
    chestRow = ResolveRow(boxIdx, isRandom);
    chest = CSVData::instance ? CSVData::instance->Chest(chestRow + 12001) : nullptr;
    cards.clear();
    PlayerDataManager* m = PlayerDataManager::instance;
    if (m && m->playerData) {
        // Deal gets the row already drawn, not the request: resolving a random request again could
        // pay one chest and show the picture of another.
        cards = Deal(chestRow, *m->playerData);
        if (chest) m->Save();  // the whole chest at once: nothing hangs on the cards
    } else {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
    }
    // The table's own level wins over the requested one; when the chest is missing, the earlier
    // boxType still picks the picture.
    if (chest) boxType = chest->caseLevel;
    currentItemIndex = 0;
    hasGem = chest && chest->gems > 0;
    // Counts the cards really dealt, not the table's itemNumber. A chest with gems and three
    // items, one of them unknown, has 1 + 1 + 2 = 4 cards.
    itemNum = static_cast<int>(cards.size());
    // Taps are shut out from here until the first card's timer fires.
    isShowCard = true;
    finished_ = false;
    // Settled once per opening: only a window with a follow-up and no caller to return to goes on
    // to the results.
    goesOn_ = afterShowBox && callerWin == nullptr;
    if (gameView) {
        gameView->HideCard();
        // LoadBox decides between model and picture and closes both, so it has to run before the
        // opening animation below.
        LoadBox();
        gameView->SetCardNum(itemNum);
        if (gameView->starsTips) gameView->starsTips->SetActive(goesOn_);
        if (gameView->effect) gameView->effect->SetActive(true);
        if (box)
            box->OpenBox();
        else
            gameView->SetChestLook(boxType, true);
    }
    // The first card comes without a tap.
    InvokeRealtime("ShowBox", kFirstCardDelay, [this] {
        // Has to be cleared first, since BoxClick ignores calls while it is set.
        isShowCard = false;
        BoxClick();
    });
}

void OpenBoxWin::LoadBox() {
    if (!gameView) return;
    // The loader belongs to the scene, so the model goes with it: `lastBoxType` is only trusted
    // while the loader still holds that model.
    UI3DLoader* loader = gameView->boxModel ? UI3DLoader::Ensure() : nullptr;
    // Checked before LoadBox is called, because that call may change which model the loader holds.
    bool reuse = loader && lastBoxType == boxType && loader->box && loader->boxLevel == boxType;
    eng::GameObject* model = loader ? loader->LoadBox(boxType) : nullptr;
    boxObj = model;
    box = model ? model->GetComponent<Box>() : nullptr;
    if (box) {
        // A model kept from the last opening may still be open or pressed down to 0.9, so it is
        // closed and put back to full size.
        box->Reset();
        model->transform().SetLocalScale(eng::Vec3(1.0f));
    }
    if (!reuse) lastBoxType = box ? boxType : -1;
    gameView->UseModel(box != nullptr);
    gameView->SetChestLook(boxType, false);
}

void OpenBoxWin::BoxClick() {
    if (isShowCard || !isShowing) return;
    // With three cards, the automatic first call and two taps deal them all, and the next tap
    // finds the index at 3 and finishes.
    if (currentItemIndex < itemNum) {
        isShowCard = true;
        if (AudioManager::instance) AudioManager::instance->PlayOpenBox();
        if (gameView) {
            gameView->HideCard();
        }
        ShowCard();
        if (gameView && gameView->card) {
            // The card object is reused for each deal, so its animation is rewound before it is
            // played again.
            gameView->card->SendMessage("ResetToBeginning", eng::SendMessageOptions::DontRequireReceiver);
            gameView->card->SendMessage("PlayForward", eng::SendMessageOptions::DontRequireReceiver);
        }
        // isShowCard stays set until this fires, so a quick second tap cannot skip a card before
        // its text is up.
        InvokeRealtime("ShowCardInfo", kCardInfoDelay, [this] { ShowCardInfo(); });
        return;
    }
    Finish();
}

void OpenBoxWin::ShowCard() {
    if (AudioManager::instance) AudioManager::instance->PlayGetBoxItem();
    // The index moves on before the view is checked, so a window without a view still reaches its
    // end instead of repeating the same card.
    int k = currentItemIndex++;
    if (!gameView || k >= static_cast<int>(cards.size())) return;
    gameView->ShowCard(k);
    const ChestCard& c = cards[static_cast<size_t>(k)];
    gameView->SetPatchIcon(c.isSkate);
    if (c.kind == ChestCard::Kind::Piece)
        gameView->ShowPatch(c.num, c.numNeed, c.lv, c.name, c.icon);
    else
        gameView->ShowThings(c.num, c.name, c.icon);
    if (c.kind == ChestCard::Kind::Coins || c.kind == ChestCard::Kind::Gems) gameView->SetPatchIcon(false);
}

void OpenBoxWin::ShowCardInfo() {
    isShowCard = false;
    if (!gameView) return;
    if (gameView->cardInfo) gameView->cardInfo->SetActive(true);
    // The index already counts the card on display, so the effect goes out together with the last
    // card's text.
    if (dealtAll() && gameView->effect) gameView->effect->SetActive(false);
}

void OpenBoxWin::BoxPress(bool pressed) {
    if (boxObj) boxObj->transform().SetLocalScale(eng::Vec3(pressed ? 0.9f : 1.0f));
    if (gameView && gameView->boxBt) gameView->boxBt->transform().SetLocalScale(eng::Vec3(pressed ? 0.9f : 1.0f));
}

void OpenBoxWin::Finish() {
    isShowCard = false;
    Hide();
}

void OpenBoxWin::Close() { Hide(); }

void OpenBoxWin::Hide() {
    // Kept from before the base call, since the steps after it need to know whether this call
    // really closed the window.
    bool wasShowing = isShowing;
    // Either timer, if left running, would deal or reveal a card in a closed window.
    CancelInvoke("ShowBox");
    CancelInvoke("ShowCardInfo");
    WindowBase::Hide();
    // The model stays with the loader for the next opening (on Low quality it goes).
    if (wasShowing && boxObj && UI3DLoader::instance) UI3DLoader::instance->HideBox();
    boxObj.reset();
    box = nullptr;
    // finished_ starts true and is cleared by Show, so each opening ends once, and hiding a window
    // that was not open never calls afterShowBox.
    if (!wasShowing || finished_) return;
    finished_ = true;
    // The level clear's chest goes on to the results however it was closed; everything was
    // credited when it opened.
    if (goesOn_) {
        // Cleared before the callback, so another Hide from inside it cannot send the game on to
        // the results twice.
        goesOn_ = false;
        if (afterShowBox) afterShowBox();
    }
}

void RegisterOpenBoxViews() {
    RegisterViewKind<OpenBoxView>("OpenBoxView");
    eng::ui::RegisterComponent("BoxPicture", [](eng::GameObject& go) { go.AddComponent<BoxPicture>(); });
    RegisterPreviewComponents();
}
