// Save file handling: durable writes, the backup, damaged files set aside, the fallback chain.
#include "src/save/data_helper.h"

#include <fcntl.h>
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

// Writes and flushes the bytes to stable storage before anything refers to them.
bool WriteDurably(const std::string& path, const std::string& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = fmt::format("cannot create {}: {}", path, std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        RemoveQuietly(path);
    }
    return ok;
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
    fs::create_hard_link(path, staging, ec);
    if (ec && !WriteDurably(staging, save_codec::Encode(old), why)) {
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
    std::string temp = path + kTempSuffix;
    if (!WriteDurably(temp, bytes, error)) return false;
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
    return true;
}

bool DataHelper::ReadSaveFile(const std::string& path, PlayerData& out, std::string& error) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read: " + ec.message();
        return false;
    }
    if (size > nrbf::kMaxStreamBytes) {
        error = fmt::format("file of {} bytes is too large", size);
        return false;
    }
    std::string bytes;
    if (!eng::Application::ReadFile(path, bytes)) {
        error = "cannot read";
        return false;
    }
    return save_codec::Decode(bytes, out, error);
}

bool DataHelper::Save() {
    PlayerDataManager* manager = PlayerDataManager::instance;
    if (!manager || !manager->playerData) return false;
    return Save(*manager->playerData);
}

bool DataHelper::Save(const PlayerData& record) {
    if (!eng::Application::EnsureFolder(eng::Application::persistentDataPath())) return false;
    std::string error;
    if (!WriteSaveFile(FilePath(), record, error)) {
        eng::Log::Error("Save failed: {}", error);
        return false;
    }
    eng::Log::Info("Save data...");
    return true;
}

std::optional<PlayerData> DataHelper::Load() {
    std::string path = FilePath(), backup = BackupPath();
    bool hasFile = Exists(path), hasBackup = Exists(backup);
    if (!hasFile && !hasBackup) return std::nullopt;
    PlayerData record;
    std::string error;
    if (hasFile && ReadSaveFile(path, record, error)) {
        eng::Log::Info("Load data...");
        return record;
    }
    if (hasFile)
        SetAsideAndWarn(path, error);
    else
        eng::Log::Warning("Save file {} is missing; trying the backup", path);
    if (hasBackup && ReadSaveFile(backup, record, error)) {
        eng::Log::Warning("Loaded the backup save file {}", backup);
        eng::Log::Info("Load data...");
        return record;
    }
    if (hasBackup) SetAsideAndWarn(backup, error);
    eng::Log::Warning("No readable save file; starting from a new record");
    return std::nullopt;
}
