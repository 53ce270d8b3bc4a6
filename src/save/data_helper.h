// The save file: writes the player record safely (temporary file, backup, atomic replace) and
// reads it back, setting damaged files aside and falling back to the backup.
//
//   DataHelper::Save();                                  // the live record of the manager
//   std::optional<PlayerData> rec = DataHelper::Load();  // none when there is no file
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "src/save/player_data.h"

class DataHelper {
public:
    // File name inside the persistent data folder.
    static constexpr const char* FILE_NAME = "/data";
    // Suffixes of the files kept beside it.
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kDamagedSuffix = ".damaged-";

    // Points of a save after which a test can make it fail.
    enum class SaveStep { TempWritten, BackupKept };
    // Test hook: return true to make the save fail at that step, as an I/O error would.
    static std::function<bool(SaveStep)> failPoint;

    // The save file: the persistent data folder followed by FILE_NAME.
    static std::string FilePath();
    // The previous save, kept beside the save file.
    static std::string BackupPath();

    // Writes the live record of PlayerDataManager::instance; false when there is none or it fails.
    static bool Save();
    // Writes `record` to the save file and logs "Save data..." once it is safely in place.
    static bool Save(const PlayerData& record);
    // The saved record, the backup when the save file is damaged, or none.
    static std::optional<PlayerData> Load();

    // Replaces the file at `path` with `record`, keeping the old file as `path` + ".bak".
    // The old file stays whole when anything fails; nothing is logged.
    static bool WriteSaveFile(const std::string& path, const PlayerData& record, std::string& error);
    // Reads a save file without touching it; false with `error` when it is missing or damaged.
    static bool ReadSaveFile(const std::string& path, PlayerData& out, std::string& error);
};
