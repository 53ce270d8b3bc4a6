// Record-following widgets: counters, click sound, pressed highlight, bottom bar dots.
#include "src/ui/record_widgets.h"

#include <string>
#include <string_view>

#include "src/audio/audio_manager.h"
#include "src/ui/ovant_ad_show_bt.h"
#include "src/save/player_data_manager.h"

namespace {

// Tests the direct children before going deeper, so a near match beats one nested in a sibling.
// Below that the search goes branch by branch: a deep match under the first child wins over a
// shallower one under the second. The starting transform itself is not tested, and no match gives
// null.
eng::Transform* FindBelow(eng::Transform& t, std::string_view name) {
    for (eng::Transform* c : t.children())
        if (c->gameObject().name() == name) return c;
    for (eng::Transform* c : t.children())
        if (eng::Transform* hit = FindBelow(*c, name)) return hit;
    return nullptr;
}

eng::GameObject* ObjectBelow(eng::Component& c, std::string_view name) {
    eng::Transform* t = FindBelow(c.transform(), name);
    return t ? &t->gameObject() : nullptr;
}

eng::UILabel* LabelBelow(eng::Component& c, std::string_view name) {
    eng::GameObject* go = ObjectBelow(c, name);
    return go ? go->GetComponent<eng::UILabel>() : nullptr;
}

// Calling an empty std::function throws, so an unset check is tested first and counts as false.
bool Ask(const std::function<bool()>& check) { return check && check(); }

}  // namespace

void CoinGemUpdate::Awake() {
    if (!coinLabel) coinLabel = LabelBelow(*this, "coinLabel");
    if (!gemLabel) gemLabel = LabelBelow(*this, "gemLabel");
}

void CoinGemUpdate::Start() {
    Init();
    hasStart = true;
}

void CoinGemUpdate::OnEnable() {
    // An enable that comes before Start is left to Start. Later ones run Init again, because
    // OnDisable dropped the subscriptions and the counts may have changed meanwhile.
    if (hasStart) Init();
}

void CoinGemUpdate::OnDisable() { Unsubscribe(); }

void CoinGemUpdate::Init() {
    Unsubscribe();  // never two subscriptions for one label
    PlayerDataManager* m = PlayerDataManager::instance;
    if (!m) return;
    // Kept so that Unsubscribe can tell whether the tokens belong to the manager that is current
    // then.
    manager_ = m;
    if (coinLabel) {
        coinLabel->text = std::to_string(m->CoinNum());
        // The handler captures a Ref and tests it at each change, so a null label is skipped
        // instead of written to.
        coinToken_ = m->onCoinChange.Add([l = eng::Ref<eng::UILabel>(coinLabel)](int32_t n) {
            if (eng::UILabel* label = l.get()) label->text = std::to_string(n);
        });
    }
    if (gemLabel) {
        gemLabel->text = std::to_string(m->GemNum());
        gemToken_ = m->onGemChange.Add([l = eng::Ref<eng::UILabel>(gemLabel)](int32_t n) {
            if (eng::UILabel* label = l.get()) label->text = std::to_string(n);
        });
    }
}

void CoinGemUpdate::Unsubscribe() {
    // A manager that has gone took its lists with it.
    if (manager_ && manager_ == PlayerDataManager::instance) {
        if (coinToken_) manager_->onCoinChange.Remove(coinToken_);
        if (gemToken_) manager_->onGemChange.Remove(gemToken_);
    }
    manager_ = nullptr;
    // Zero means no subscription. Init, OnDisable and OnDestroy may all call this in turn, and
    // clearing the tokens makes a repeated call do nothing.
    coinToken_ = gemToken_ = 0;
}

void ButtonClick::Awake() {
    OnMessage("OnClick", [] {
        if (AudioManager::instance) AudioManager::instance->ButtonClick();
    });
}

void BottomItem::Awake() {
    if (!selectedSprite) selectedSprite = ObjectBelow(*this, "selectedSprite");
    OnMessage("OnPress", [this](const eng::Value& down) {
        if (selectedSprite) selectedSprite->SetActive(down.AsBool());
    });
}

void BottomItemSign::Awake() {
    // The order must match the Sign enum: SetSign uses the same index for the answer and the dot.
    static constexpr const char* kNames[4] = {"characterSign", "boardSign", "superPowerSign", "droneSign"};
    for (size_t i = 0; i < itemSign.size(); ++i)
        if (!itemSign[i]) itemSign[i] = ObjectBelow(*this, kNames[i]);
}

void BottomItemSign::SetSign() {
    bool on[4];
    // One dot serves characters 0 and 1: either having something to do lights it, and 1 is asked
    // only when 0 says no.
    on[Characters] = characterCheck && (characterCheck(0) || characterCheck(1));
    on[Boards] = Ask(boardCheck);
    on[SuperPower] = Ask(superPowerCheck);
    bool droneOpen = false;
    // The index is zero-based, so 4 is level 5. With no manager or no record the drone counts as
    // closed.
    if (PlayerDataManager* m = PlayerDataManager::instance; m && m->playerData)
        droneOpen = m->playerData->levelStar()[4] > 0;
    // While the drone is closed, droneCheck is not called at all.
    on[Drone] = droneOpen && Ask(droneCheck);
    for (size_t i = 0; i < itemSign.size(); ++i)
        if (itemSign[i]) itemSign[i]->SetActive(on[i]);
}

void RegisterRecordWidgets() {
    eng::ui::RegisterComponent("CoinGemUpdate", [](eng::GameObject& go) { go.AddComponent<CoinGemUpdate>(); });
    eng::ui::RegisterComponent("ButtonClick", [](eng::GameObject& go) { go.AddComponent<ButtonClick>(); });
    eng::ui::RegisterComponent("BottomItem", [](eng::GameObject& go) { go.AddComponent<BottomItem>(); });
    eng::ui::RegisterComponent("BottomItemSign", [](eng::GameObject& go) { go.AddComponent<BottomItemSign>(); });
    eng::ui::RegisterComponent("OvantAdShowBt", [](eng::GameObject& go) { go.AddComponent<OvantAdShowBt>(); });
}
