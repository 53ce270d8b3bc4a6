// Quality detection: once per process, from the machine's memory and the graphics driver's
// video memory, unless the command line names a level.
#include "src/run/quality_manager.h"

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/system_info.h"

namespace {
Quality LevelFor(int mb, int highAbove, int mediumAbove) {
    if (mb > highAbove) return Quality::High;
    if (mb > mediumAbove) return Quality::Medium;
    return Quality::Low;
}
}  // namespace

Quality QualityManager::FromMemory(int systemMemoryMB, int graphicsMemoryMB) {
    Quality memory = LevelFor(systemMemoryMB, 899, 499);
    // A driver that reports nothing does not pull the level down.
    Quality graphics = graphicsMemoryMB < 0 ? memory : LevelFor(graphicsMemoryMB, 299, 129);
    if (graphics >= memory) return memory;
    return static_cast<Quality>(static_cast<int>(memory) - 100);
}

Quality QualityManager::FromName(std::string_view name) {
    if (name == "low") return Quality::Low;
    if (name == "medium") return Quality::Medium;
    if (name == "high") return Quality::High;
    return Quality::None;
}

int QualityManager::SystemMemoryMB() { return eng::SystemInfo::systemMemorySize(); }

// A figure set by hand wins over what the platform learnt from the driver.
int QualityManager::GraphicsMemoryMB() {
    return graphicsMemoryMB_ >= 0 ? graphicsMemoryMB_ : eng::SystemInfo::graphicsMemorySize();
}

void QualityManager::SetGraphicsMemoryMB(int mb) { graphicsMemoryMB_ = mb; }

Quality QualityManager::CurrentQuality() {
    if (hasInit) return currentQuality;
    hasInit = true;
    const std::string& asked = eng::Application::qualityOverride();
    Quality named = FromName(asked);
    if (named != Quality::None) {
        currentQuality = named;
    } else {
        if (!asked.empty()) eng::Log::Warning("Unknown quality '{}', working it out from memory", asked);
        currentQuality = FromMemory(SystemMemoryMB(), GraphicsMemoryMB());
    }
    eng::Log::Info("Quality level {}", static_cast<int>(currentQuality));
    return currentQuality;
}

void QualityManager::Reset() {
    hasInit = false;
    currentQuality = Quality::Low;
}
