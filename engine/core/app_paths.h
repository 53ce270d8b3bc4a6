// Where things live on disk: the content folder, the persistent data folder (save files)
// and the config folder (preferences). Defaults follow XDG; the command line overrides them.
#pragma once

#include <string>

namespace eng {

namespace Application {
// Folder for the player's save data ("$XDG_DATA_HOME/runner" by default). Created on demand.
// Empty when the environment and the system name no home folder at all.
const std::string& persistentDataPath();
// Folder holding the preferences file ("$XDG_CONFIG_HOME/runner" by default).
const std::string& configPath();
// The content folder (holds "Assets/csv/..." and other data).
const std::string& contentPath();

// The default folder of a kind: `xdg` (an XDG variable's value) + "/runner", else
// `home`/`underHome`/runner, else the account's home from the system; "" when none is absolute.
std::string UserFolder(const std::string& xdg, const std::string& home, const std::string& accountHome,
                       const std::string& underHome);

void SetPersistentDataPath(std::string path);
void SetConfigPath(std::string path);
void SetContentPath(std::string path);

// The quality level asked for on the command line ("low", "medium", "high"), or "".
const std::string& qualityOverride();
void SetQualityOverride(std::string q);

// Resolves a path relative to the content folder.
std::string ContentFile(const std::string& relative);
// Creates the folder and its parents; false (with an error logged) when it cannot be made.
bool EnsureFolder(const std::string& path);
// Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed, then
// renamed over the target. The old file stays whole if anything fails before the rename.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// Saved files changed (an atomic write or a save finished): a backend that keeps the files
// elsewhere as well (the browser's IndexedDB) copies them at the end of the frame.
void MarkStorageChanged();
// True once after each MarkStorageChanged.
bool TakeStorageChanged();
// Reads a whole regular file; false when it cannot be opened or any read fails.
bool ReadFile(const std::string& path, std::string& out);
// The same, with the reason ("No such file or directory", "is a folder", an I/O error).
bool ReadFile(const std::string& path, std::string& out, std::string& error);
}  // namespace Application

}  // namespace eng
