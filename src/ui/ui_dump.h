// The UI dump (--ui-dump FILE): after each frame's draw, one JSON line with the current window,
// the chain of windows that opened it, and every visible button with its rectangle, so that
// tests, bots and tools can find and press buttons by name. Format: docs/ui.md, "The UI dump".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

class UiDumpWriter final : public eng::System {
public:
    // Register after the UI system, so each line follows that frame's draw.
    UiDumpWriter(eng::Engine& e, eng::UISystem& ui);
    ~UiDumpWriter() override;
    // Opens the file for writing; false when it cannot be opened.
    bool Open(const std::string& path);
    void AfterLate() override;

    // The line of the current frame, without the line break.
    std::string Line();
    size_t lines() const { return lines_; }

private:
    eng::Engine& engine_;
    eng::UISystem& ui_;
    std::FILE* file_ = nullptr;
    size_t lines_ = 0;
    std::vector<eng::UISystem::VisibleButton> buttons_;
};
