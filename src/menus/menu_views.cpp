// The pop-up views: parts by name, the opening pop, the settings icons.
#include "src/menus/menu_views.h"

#include "engine/core/log.h"
#include "src/save/player_data_manager.h"

// Ties the pop-ups' fields to layout parts by name and switches the settings icons between their
// on and off sprites. RegisterMenuViews links each view class to its kind name, so it must run
// before a layout using those names is built. Showing a pop-up runs the base view's Show first and
// then pops the panel.
void PopupView::Show() {
    WindowView::Show();
    PopPanel();
}

void DialogView::Bind() {
    closeBt = Part<eng::UIButton>("closeBt");
    noBt = Part<eng::UIButton>("noBt");
    yesBt = Part<eng::UIButton>("yesBt");
    noTxt = Part<eng::UILabel>("noTxt");
    yesTxt = Part<eng::UILabel>("yesTxt");
    contentTxt = Part<eng::UILabel>("contentTxt");
}

void SettingWinView::Bind() {
    closeBt = Part<eng::UIButton>("closeBt");
    musicBt = Part<eng::UIButton>("musicBt");
    soundBt = Part<eng::UIButton>("soundBt");
    okBt = Part<eng::UIButton>("okBt");
    musicIcon = Part<eng::UISprite>("musicIcon");
    soundIcon = Part<eng::UISprite>("soundIcon");
}

void SettingWinView::SetMusic(bool on) {
    // Changes the picture only; unlike SetSound it writes nothing to the record.
    if (musicIcon) musicIcon->spriteName = on ? "sheZhi_YinYue" : "sheZhi_YinYueJinZhi";
}

void SettingWinView::SetSound(bool on) {
    // The icon changes before the record checks, so it follows the switch even when the setting
    // cannot be stored.
    if (soundIcon) soundIcon->spriteName = on ? "sheZhi_LaBa" : "sheZhi_LaBaJinZhi";
    if (!PlayerDataManager::instance) {
        eng::Log::Error("PlayerDataManager.instance is null");
        return;
    }
    if (!PlayerDataManager::instance->playerData) {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
        return;
    }
    // Sets the value in the loaded record; no save is requested here.
    PlayerDataManager::instance->playerData->isSoundOn = on;
}

void ExitView::Bind() {
    upObj = FindPart("upObj");
    lowerObj = FindPart("lowerObj");
    yesBt = Part<eng::UIButton>("yesBt");
    moreGameBt = Part<eng::UIButton>("moreGameBt");
    noBt = Part<eng::UIButton>("noBt");
}

void InfoWinView::Bind() {
    okBt = Part<eng::UIButton>("okBt");
    closeBt = Part<eng::UIButton>("closeBt");
}

void RegisterMenuViews() {
    RegisterViewKind<DialogView>("DialogView");
    RegisterViewKind<SettingWinView>("SettingWinView");
    RegisterViewKind<ExitView>("ExitView");
    RegisterViewKind<InfoWinView>("InfoWinView");
}
