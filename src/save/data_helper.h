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

    // Points of a save after which a test can make it fail; ReadingFile fails a read of a save
    // file as an I/O error would.
    enum class SaveStep { TempWritten, BackupKept, ReadingFile };
    // Test hook: return true to make the save fail at that step, as an I/O error would.
    static std::function<bool(SaveStep)> failPoint;

    // The save file: the persistent data folder followed by FILE_NAME.
    static std::string FilePath();
    // The previous save, kept beside the save file.
    static std::string BackupPath();

    // Writes the live record of PlayerDataManager::instance; false when there is none or it fails.
    static bool Save();
    // Writes `record` to the save file and logs "Save data..." once it is safely in place.
    // False, writing nothing, while saving is off.
    static bool Save(const PlayerData& record);
    // The saved record, the backup when the save file is damaged, or none. Removes leftovers of
    // an interrupted save first. A save file that cannot be read (an I/O error, not damage) is
    // left exactly where it is and saving goes off for the session.
    static std::optional<PlayerData> Load();

    // Stops every later Save of this session, saying why once (a save file that cannot be read,
    // tables that failed to load: writing then could replace good progress).
    static void TurnSavingOff(const std::string& why);
    // Why saving is off; empty while it is on.
    static const std::string& savingOffReason();
    // Why the last Save did not write; empty after a save that did.
    static const std::string& lastSaveError();
    // Saving back on and no error remembered (tests; a new session).
    static void ResetSession();
    // Removes temporaries of an interrupted save of `path` (`path`.tmp..., `path`.bak.tmp...).
    static void RemoveStaleTemporaries(const std::string& path);

    // Replaces the file at `path` with `record`, keeping the old file as `path` + ".bak".
    // The old file stays whole when anything fails; nothing is logged.
    static bool WriteSaveFile(const std::string& path, const PlayerData& record, std::string& error);
    // Reads a save file without touching it; false with `error` when it is missing or damaged.
    // `readFailed`, when given, tells a file that could not be read from one that is damaged.
    static bool ReadSaveFile(const std::string& path, PlayerData& out, std::string& error, bool* readFailed = nullptr);
};

// An exclusive hold on a save file's folder (flock on the folder itself) for as long as one
// game, or one write of the save tool, uses it. Two writers at once could otherwise lose the save.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Locks the folder of `saveFile`, trying for up to `waitSeconds`; false with a one-line
    // `error` when another process keeps it.
    bool Acquire(const std::string& saveFile, double waitSeconds, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
