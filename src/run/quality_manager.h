// The device quality level, worked out once per process from the memory figures; weak
// devices drop optional effects at Low.
#pragma once

#include <string_view>

enum class Quality { None = 0, Low = 100, Medium = 200, High = 300 };

class QualityManager {
public:
    static inline bool hasInit = false;
    static inline Quality currentQuality = Quality::Low;

    // The level; the first read works it out (the command line's --quality wins).
    static Quality CurrentQuality();
    // The rule: memory level, one step lower when the graphics memory is weaker.
    static Quality FromMemory(int systemMemoryMB, int graphicsMemoryMB);
    // "low" / "medium" / "high" as a level; None for anything else.
    static Quality FromName(std::string_view name);
    // The machine's total memory in MB (0 when unknown).
    static int SystemMemoryMB();
    // Video memory reported by the graphics driver in MB; -1 until a platform reports it.
    static int GraphicsMemoryMB();
    // The desktop platform tells what the driver reports, before the first read.
    static void SetGraphicsMemoryMB(int mb);
    // Forgets the worked-out level (tests).
    static void Reset();

private:
    static inline int graphicsMemoryMB_ = -1;
};
