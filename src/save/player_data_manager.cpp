// The live player record's owner and the questions derived from it and from the preferences.
#include "src/save/player_data_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/save/data_helper.h"

// Keeps the one live manager and, through it, the one live record. Load puts a saved or a new
// record in place, the setters change it in memory and notify subscribers, and Save writes it out.
// The static questions reach the record through `instance`, or read the preferences directly.
// Register therefore has to come before the questions about the record, and a record must be in
// place before a coin or gem write, which otherwise just logs an error.
PlayerDataManager* PlayerDataManager::instance = nullptr;
std::function<bool()> PlayerDataManager::isLowQuality;

namespace {
constexpr const char* kFirstEnterKey = "FirstEnter";
constexpr const char* kLastCheckDayKey = "LastCheckDay";

// The live record, or null with the error the menus log when it is missing.
PlayerData* LiveRecord() {
    if (!PlayerDataManager::instance) {
        eng::Log::Error("PlayerDataManager.instance is null");
        return nullptr;
    }
    if (!PlayerDataManager::instance->playerData) {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
        return nullptr;
    }
    return &*PlayerDataManager::instance->playerData;
}
}  // namespace

PlayerDataManager::~PlayerDataManager() {
    // A manager turned away by Register is destroyed too, and must not clear the pointer to the
    // one that stayed.
    if (instance == this) instance = nullptr;
}

bool PlayerDataManager::Register() {
    if (instance && instance != this) {
        eng::Log::Info("Destory A PlayerDataManager!!!");
        return false;
    }
    instance = this;
    return true;
}

void PlayerDataManager::Load() {
    std::optional<PlayerData> loaded = DataHelper::Load();
    // Remembered for isFirstEnter(bool), which keeps a record that came from disk and replaces one
    // that did not.
    loadedFromFile_ = loaded.has_value();
    playerData = loaded ? std::move(*loaded) : PlayerData{};
}

bool PlayerDataManager::Save() {
    if (!playerData) return false;
    return DataHelper::Save(*playerData);
}

int32_t PlayerDataManager::CoinNum() const {
    return playerData ? playerData->coin : 0;
}

void PlayerDataManager::CoinNum(int32_t value) {
    if (!playerData) {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
        return;
    }
    playerData->coin = value;
    // Sent after the store, so a handler that asks CoinNum() already gets the new count; writing
    // the same value again notifies as well.
    onCoinChange.Invoke(playerData->coin);
}

int32_t PlayerDataManager::GemNum() const {
    return playerData ? playerData->gem : 0;
}

void PlayerDataManager::GemNum(int32_t value) {
    if (!playerData) {
        eng::Log::Error("PlayerDataManager.instance.playerData is null");
        return;
    }
    playerData->gem = value;
    onGemChange.Invoke(playerData->gem);
}

bool PlayerDataManager::isFirstEnter() {
    return eng::PlayerPrefs::GetInt(kFirstEnterKey, 0) == 0;
}

void PlayerDataManager::isFirstEnter(bool) {
    if (!instance) {
        eng::Log::Error("PlayerDataManager.instance is null");
        return;
    }
    // Set before the record is looked at, so the first-enter question is settled even when the
    // saved record stays.
    eng::PlayerPrefs::SetInt(kFirstEnterKey, 1);
    if (instance->loadedFromFile_ && instance->playerData) {
        // The preferences went missing (another config folder, say); the progress did not.
        eng::Log::Info("FirstEnter: keeping the saved record");
        return;
    }
    PlayerData fresh;
    // The function is tested before it is called because calling an empty std::function throws.
    if (isLowQuality && isLowQuality()) {
        fresh.isMusicOn = false;
        fresh.isSoundOn = false;
    }
    instance->playerData = std::move(fresh);
}

int PlayerDataManager::LastCheckDay() {
    return eng::PlayerPrefs::GetInt(kLastCheckDayKey, -1);
}

void PlayerDataManager::LastCheckDay(int day) {
    eng::PlayerPrefs::SetInt(kLastCheckDayKey, day);
}

bool PlayerDataManager::ShouldShowBoxTutorial() {
    PlayerData* d = LiveRecord();
    if (!d || d->hasShowBoxTutorial) return false;
    return std::any_of(d->chestNum.begin(), d->chestNum.end(), [](int32_t n) { return n > 0; });
}

void PlayerDataManager::ShouldShowBoxTutorial(bool) {
    if (PlayerData* d = LiveRecord()) d->hasShowBoxTutorial = true;
}

bool PlayerDataManager::ShouldShowRate() {
    PlayerData* d = LiveRecord();
    // levelStar() first brings the array to full length, so entry 0 exists even in a new record,
    // where it reads 0. Asking can thus create the array inside the live record.
    return d && !d->hasShowRate && d->levelStar()[0] >= 1;
}
