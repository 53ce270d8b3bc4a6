// Save file handling: durable writes, the backup, damaged files set aside, the fallback chain.
#include "src/save/data_helper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "src/save/nrbf.h"
#include "src/save/player_data_manager.h"
#include "src/save/save_codec.h"

namespace fs = std::filesystem;

std::function<bool(DataHelper::SaveStep)> DataHelper::failPoint;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

struct Session {
    std::string savingOff;
    std::string lastError;
};
Session& S() {
    static Session s;
    return s;
}

// Writes the bytes to a new file of a fresh name beginning with `prefix` and flushes them to
// stable storage; `made` is its name. The file is created exclusively, so a link or a file
// planted under that name is never followed or reused.
bool WriteDurably(const std::string& prefix, const std::string& bytes, std::string& made, std::string& error) {
    std::string name = prefix + "-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", name, std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        error = fmt::format("cannot write {}: {}", name, std::strerror(errno));
        RemoveQuietly(name);
        return false;
    }
    made = name;
    return true;
}

// Makes a rename in the folder survive a power loss; best effort.
void SyncFolder(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves a damaged file out of the way under a name that says what it is; "" when it fails.
std::string SetAside(const std::string& path) {
    std::string base = path + DataHelper::kDamagedSuffix + Timestamp();
    std::string aside = base;
    for (int n = 2; Exists(aside) && n < 1000; ++n) aside = fmt::format("{}-{}", base, n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
}

void SetAsideAndWarn(const std::string& path, const std::string& why) {
    std::string aside = SetAside(path);
    if (aside.empty())
        eng::Log::Warning("Save file {} is damaged ({}) and could not be moved aside", path, why);
    else
        eng::Log::Warning("Save file {} is damaged ({}); kept as {}", path, why, aside);
}

// Keeps the file about to be replaced as the backup, if it is a good save. A hard link keeps
// it without copying; the backup is swapped in by rename so it is never half written.
void KeepBackup(const std::string& path) {
    if (!Exists(path)) return;
    PlayerData old;
    std::string why;
    if (!DataHelper::ReadSaveFile(path, old, why)) {
        SetAsideAndWarn(path, why);
        return;
    }
    std::string backup = path + DataHelper::kBackupSuffix;
    std::string staging = backup + DataHelper::kTempSuffix;
    RemoveQuietly(staging);
    std::error_code ec;
    fs::create_hard_link(path, staging, ec);  // link(2) never follows or replaces what is there
    if (ec && !WriteDurably(staging, save_codec::Encode(old), staging, why)) {
        eng::Log::Warning("Cannot keep a backup of {}: {}", path, why);
        return;
    }
    fs::rename(staging, backup, ec);
    if (ec) eng::Log::Warning("Cannot keep a backup of {}: {}", path, ec.message());
    // Renaming a link onto another link of the same file leaves both names; drop ours.
    RemoveQuietly(staging);
}

bool FailsAt(DataHelper::SaveStep step) {
    return DataHelper::failPoint && DataHelper::failPoint(step);
}

}  // namespace

std::string DataHelper::FilePath() {
    return eng::Application::persistentDataPath() + FILE_NAME;
}

std::string DataHelper::BackupPath() {
    return FilePath() + kBackupSuffix;
}

bool DataHelper::WriteSaveFile(const std::string& path, const PlayerData& record, std::string& error) {
    std::string bytes = save_codec::Encode(record);
    PlayerData check;
    if (!save_codec::Decode(bytes, check, error)) {
        // Never replace a readable file with one that would not read back.
        error = "the record does not fit a save file: " + error;
        return false;
    }
    std::string temp;
    if (!WriteDurably(path + kTempSuffix, bytes, temp, error)) return false;
    if (FailsAt(SaveStep::TempWritten)) {
        RemoveQuietly(temp);
        error = fmt::format("failed after writing {}", temp);
        return false;
    }
    KeepBackup(path);
    if (FailsAt(SaveStep::BackupKept)) {
        RemoveQuietly(temp);
        error = fmt::format("failed before replacing {}", path);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        RemoveQuietly(temp);
        error = fmt::format("cannot replace {}: {}", path, ec.message());
        return false;
    }
    SyncFolder(path);
    eng::Application::MarkStorageChanged();
    return true;
}

bool DataHelper::ReadSaveFile(const std::string& path, PlayerData& out, std::string& error, bool* readFailed) {
    auto cannotRead = [&](const std::string& why) {
        error = "cannot read: " + why;
        if (readFailed) *readFailed = true;
        return false;
    };
    if (readFailed) *readFailed = false;
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return cannotRead(ec.message());
    if (size > nrbf::kMaxStreamBytes) {
        error = fmt::format("file of {} bytes is too large", size);
        return false;
    }
    std::string bytes, why;
    if (FailsAt(SaveStep::ReadingFile)) return cannotRead("Input/output error");
    if (!eng::Application::ReadFile(path, bytes, why)) return cannotRead(why);
    return save_codec::Decode(bytes, out, error);
}

void DataHelper::TurnSavingOff(const std::string& why) {
    if (!S().savingOff.empty()) return;
    S().savingOff = why;
    eng::Log::Warning("Saving is off for this session: {}", why);
}

const std::string& DataHelper::savingOffReason() {
    return S().savingOff;
}

const std::string& DataHelper::lastSaveError() {
    return S().lastError;
}

void DataHelper::ResetSession() {
    S() = Session{};
}

void DataHelper::RemoveStaleTemporaries(const std::string& path) {
    fs::path file(path);
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string temp = file.filename().string() + kTempSuffix;
    std::string backupTemp = file.filename().string() + kBackupSuffix + kTempSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(temp) || name.starts_with(backupTemp)) RemoveQuietly(it->path().string());
    }
}

DataFolderLock::~DataFolderLock() {
    Release();
}

void DataFolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

bool DataFolderLock::Acquire(const std::string& saveFile, double waitSeconds, std::string& error) {
    Release();
    // The folder itself is locked: no lock file to leave behind or to race over.
    std::string folder = fs::path(saveFile).parent_path().string();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot lock the folder {}: {}", folder, std::strerror(errno));
        return false;
    }
    for (double waited = 0.0;; waited += 0.01) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = fmt::format("cannot lock the folder {}: {}", folder, std::strerror(errno));
            break;
        }
        if (waited >= waitSeconds) {
            error = fmt::format("the data folder {} is in use by another game or save tool", folder);
            break;
        }
        ::usleep(10000);
    }
    ::close(fd);
    return false;
}

bool DataHelper::Save() {
    PlayerDataManager* manager = PlayerDataManager::instance;
    if (!manager || !manager->playerData) return false;
    return Save(*manager->playerData);
}

bool DataHelper::Save(const PlayerData& record) {
    if (!S().savingOff.empty()) {
        S().lastError = "saving is off: " + S().savingOff;
        return false;
    }
    if (!eng::Application::EnsureFolder(eng::Application::persistentDataPath())) {
        S().lastError = "cannot create the data folder " + eng::Application::persistentDataPath();
        return false;
    }
    std::string error;
    if (!WriteSaveFile(FilePath(), record, error)) {
        eng::Log::Error("Save failed: {}", error);
        S().lastError = error;
        return false;
    }
    S().lastError.clear();
    eng::Log::Info("Save data...");
    return true;
}

std::optional<PlayerData> DataHelper::Load() {
    std::string path = FilePath(), backup = BackupPath();
    RemoveStaleTemporaries(path);
    bool hasFile = Exists(path), hasBackup = Exists(backup);
    if (!hasFile && !hasBackup) return std::nullopt;
    PlayerData record;
    std::string error;
    bool readFailed = false;
    if (hasFile && ReadSaveFile(path, record, error, &readFailed)) {
        eng::Log::Info("Load data...");
        return record;
    }
    if (readFailed) {
        // Not damage: the file may be perfectly good. Leave it, and never save over it.
        TurnSavingOff(fmt::format("the save file {} cannot be read ({}); playing on a record in memory", path, error));
        if (hasBackup && ReadSaveFile(backup, record, error)) return record;
        return std::nullopt;
    }
    if (hasFile)
        SetAsideAndWarn(path, error);
    else
        eng::Log::Warning("Save file {} is missing; trying the backup", path);
    if (hasBackup && ReadSaveFile(backup, record, error, &readFailed)) {
        eng::Log::Warning("Loaded the backup save file {}", backup);
        eng::Log::Info("Load data...");
        return record;
    }
    if (hasBackup && !readFailed) SetAsideAndWarn(backup, error);
    eng::Log::Warning("No readable save file; starting from a new record");
    return std::nullopt;
}
