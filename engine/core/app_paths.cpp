// Data, config and content folders; atomic file writes.
#include "engine/core/app_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

#ifndef RUNNER_CONTENT_DIR
// Settles the data, config and content folders on first use and keeps them in one shared object
// that the setters overwrite. Around that it reads whole files, creates folders, and replaces
// files by writing a temporary one and renaming it. Each successful replacement raises a flag that
// TakeStorageChanged hands out and clears. The fallback here is a relative path, so it depends on
// the working directory.
#define RUNNER_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace eng {
namespace {
// The account's home folder from the system's user database, or "" when it has none.
std::string AccountHome() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// An unset variable becomes an empty string, which UserFolder passes over just like a relative
// value.
std::string XdgFolder(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    const char* h = std::getenv("HOME");
    return Application::UserFolder(v ? v : "", h ? h : "", AccountHome(), fallback);
}

std::string FindContent() {
    // Beside the executable first (an installed copy), then the source tree it was built from.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/game/bin/runner this tries /opt/game/bin/content, then /opt/game/content; a
        // folder counts only if it holds Assets.
        for (fs::path p : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
            if (fs::is_directory(p / "Assets", ec)) return p.string();
    }
    return RUNNER_CONTENT_DIR;
}

struct Paths {
    std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
    std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    std::string content = FindContent();
    std::string quality;
};
// Built in full by the first call, even when that call comes from a setter, so the defaults cannot
// later overwrite a folder that was set. Environment changes after that have no effect.
Paths& P() {
    static Paths p;
    return p;
}
}  // namespace

std::string Application::UserFolder(const std::string& xdg, const std::string& home, const std::string& accountHome,
                                    const std::string& underHome) {
    // Relative values are ignored, as XDG asks: a save must not land wherever the game was started.
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/runner";
    // The first absolute home wins: /home/u with .local/share gives /home/u/.local/share/runner.
    // With neither, the result is empty.
    for (const std::string* h : {&home, &accountHome})
        if (!h->empty() && (*h)[0] == '/') return *h + "/" + underHome + "/runner";
    return "";
}

const std::string& Application::persistentDataPath() { return P().data; }
const std::string& Application::configPath() { return P().config; }
const std::string& Application::contentPath() { return P().content; }
void Application::SetPersistentDataPath(std::string path) { P().data = std::move(path); }
void Application::SetConfigPath(std::string path) { P().config = std::move(path); }
void Application::SetContentPath(std::string path) { P().content = std::move(path); }

const std::string& Application::qualityOverride() { return P().quality; }
void Application::SetQualityOverride(std::string q) { P().quality = std::move(q); }

std::string Application::ContentFile(const std::string& relative) { return P().content + "/" + relative; }

bool Application::EnsureFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        Log::Error("cannot create folder {}: {}", path, ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

// The temporary file sits beside the target, so the rename stays within one folder and readers see
// either the old contents or the new. The folder must already exist; EnsureFolder can create it.
bool Application::WriteFileAtomic(const std::string& path, const std::string& bytes) {
    fs::path target(path);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write {}", tmp);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // With ok on the right of &&, each step runs even after an earlier failure, so the file is
    // closed in every case.
    ok = std::fflush(f) == 0 && ok;
    // fflush hands the bytes to the system and fsync pushes them to disk. Both must precede the
    // rename, or a crash could leave the new name on incomplete contents.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, target, ec);
    if (!ok || ec) {
        Log::Error("cannot replace {}", path);
        fs::remove(tmp, ec);
        return false;
    }
    MarkStorageChanged();
    return true;
}

namespace {
bool storageChanged = false;
}  // namespace

void Application::MarkStorageChanged() { storageChanged = true; }

// Reading clears the flag, so several writes between two calls show up as a single true.
bool Application::TakeStorageChanged() {
    bool was = storageChanged;
    storageChanged = false;
    return was;
}

bool Application::ReadFile(const std::string& path, std::string& out) {
    std::string ignored;
    return ReadFile(path, out, ignored);
}

bool Application::ReadFile(const std::string& path, std::string& out, std::string& error) {
    // Every read is checked: a failed read is an error, never a short or empty file.
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Opening a folder read-only succeeds, so the type is checked here, on the open descriptor,
    // which ties the check to the very file being read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        // Only a read of 0 bytes means the end; a short read just goes round again. 100000 bytes
        // may arrive as 65536, 34464, then 0.
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace eng
