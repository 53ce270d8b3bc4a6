// The settings pop-up: switches through the sound manager, kept in the record.
#include "src/menus/setting_win.h"

#include "engine/core/log.h"
#include "src/audio/audio_manager.h"
#include "src/menus/menu_views.h"
#include "src/save/player_data_manager.h"

// Connects the buttons to a cycle that runs through the record: Show() takes the live record and
// sets the icons from it, Music() and Sound() flip a switch there and pass it on to audio and
// icon, and Hide() saves once if anything was flipped. Without a view no button is connected.
void SettingWin::Register() {
    gameView = ViewAs<SettingWinView>(view, "SettingWin", viewTemplatePath, "SettingWinView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { Close(); });
    if (gameView->okBt) gameView->okBt->onClick.push_back([this] { Close(); });
    if (gameView->musicBt) gameView->musicBt->onClick.push_back([this] { Music(); });
    if (gameView->soundBt) gameView->soundBt->onClick.push_back([this] { Sound(); });
}

void SettingWin::Show() {
    WindowBase::Show();
    // Cleared first, so that after either error below Music() and Sound() do nothing instead of
    // writing through a pointer from an earlier Show.
    playerData = nullptr;
    if (!PlayerDataManager::instance) {
        eng::Log::Error("PlayerDataManager.instance is null");
        return;
    }
    if (!PlayerDataManager::instance->playerData) {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
        return;
    }
    playerData = &*PlayerDataManager::instance->playerData;
    if (gameView) {
        gameView->SetMusic(playerData->isMusicOn);
        gameView->SetSound(playerData->isSoundOn);
    }
}

void SettingWin::Hide() {
    // Read before the base class hides the window, since that call may change isShowing.
    bool wasShowing = isShowing;
    WindowBase::Hide();
    if (!wasShowing || !changed_) return;
    // Any flip counts, so switching music off and on again still leads to a save.
    changed_ = false;
    if (PlayerDataManager::instance) PlayerDataManager::instance->Save();
}

void SettingWin::Music() {
    if (!playerData) return;
    playerData->isMusicOn = !playerData->isMusicOn;
    changed_ = true;
    if (AudioManager::instance) AudioManager::instance->SetMusic(playerData->isMusicOn);
    if (gameView) gameView->SetMusic(playerData->isMusicOn);
}

void SettingWin::Sound() {
    if (!playerData) return;
    playerData->isSoundOn = !playerData->isSoundOn;
    changed_ = true;
    if (AudioManager::instance) AudioManager::instance->isSoundOn = playerData->isSoundOn;
    if (gameView) gameView->SetSound(playerData->isSoundOn);
}
