// Owner of the one live player record: coin and gem changes with notifications, the questions
// the menus ask of the record, and the two stored preferences "FirstEnter" and "LastCheckDay".
//
//   PlayerDataManager manager;
//   if (manager.Register()) manager.Load();   // start-up; a second manager stays out
//   manager.CoinNum(manager.CoinNum() + 50);  // notifies every onCoinChange subscriber
//   manager.Save();                           // on pause and at exit
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "src/save/player_data.h"
#include "src/save/subscriber_list.h"

class PlayerDataManager {
public:
    // The one live manager, or null before start-up.
    static PlayerDataManager* instance;
    // Answers whether the device runs at the Low quality level; unset means it does not.
    static std::function<bool()> isLowQuality;

    // The live record; absent until Load() or the first-enter reset puts one in place.
    std::optional<PlayerData> playerData;
    // Called with the new coin count on every write of CoinNum.
    SubscriberList<int32_t> onCoinChange;
    // Called with the new gem count on every write of GemNum.
    SubscriberList<int32_t> onGemChange;

    PlayerDataManager() = default;
    ~PlayerDataManager();
    PlayerDataManager(const PlayerDataManager&) = delete;
    PlayerDataManager& operator=(const PlayerDataManager&) = delete;

    // Becomes `instance`; when another manager already is, logs "Destory A PlayerDataManager!!!"
    // and returns false, and the caller destroys this one.
    bool Register();
    // Puts the saved record in place, or a new record when there is none to read.
    void Load();
    // True when Load() found a saved record (the file or its backup).
    bool loadedFromFile() const { return loadedFromFile_; }
    // Writes the live record to the save file; false when there is none or it fails.
    bool Save();

    // Coins owned (0 without a record).
    int32_t CoinNum() const;
    // Stores the coins as given (no bound, no save), then tells every coin subscriber.
    void CoinNum(int32_t value);
    // Gems owned (0 without a record).
    int32_t GemNum() const;
    // Stores the gems as given (no bound, no save), then tells every gem subscriber.
    void GemNum(int32_t value);

    // True until the game has set up its first record ("FirstEnter" is 0 or absent).
    static bool isFirstEnter();
    // Ignores the value: "FirstEnter" becomes 1, and unless the live record was loaded from the
    // save file a new record replaces it (on a Low quality device with sound and music off).
    // Lost preferences never wipe a saved record.
    static void isFirstEnter(bool ignored);
    // The last daily-reward day collected, -1 when none.
    static int LastCheckDay();
    // Stores the last daily-reward day collected.
    static void LastCheckDay(int day);
    // True while the chest tutorial was never shown and some chest slot holds a chest.
    static bool ShouldShowBoxTutorial();
    // Ignores the value and marks the chest tutorial as shown.
    static void ShouldShowBoxTutorial(bool ignored);
    // True while the rating dialog was never shown and level 1 has a star.
    static bool ShouldShowRate();

private:
    bool loadedFromFile_ = false;
};
