// Memory figures of the machine.
#include "engine/core/system_info.h"

#include <unistd.h>

namespace eng {
namespace {
// Asks the operating system for physical memory on every call, but only hands back the last video
// memory figure stored, -1 until one is set.
int g_graphicsMemory = -1;
}

int SystemInfo::systemMemorySize() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0) return 0;
    // Widened before multiplying, as the byte count can exceed a 32-bit long: 1048576 pages of
    // 4096 bytes give 4096.
    return static_cast<int>(static_cast<long long>(pages) * page / (1024 * 1024));
}
int SystemInfo::graphicsMemorySize() { return g_graphicsMemory; }
void SystemInfo::SetGraphicsMemorySize(int mb) { g_graphicsMemory = mb; }

}  // namespace eng
