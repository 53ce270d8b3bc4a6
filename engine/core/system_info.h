// What the machine has: memory figures the game uses to pick its quality level. The platform
// fills in what only it can know (the graphics driver's video memory).
#pragma once

namespace eng {

namespace SystemInfo {
// Physical memory in megabytes (0 when it cannot be read).
int systemMemorySize();
// Video memory in megabytes as the graphics driver reports it; -1 when unknown (headless, or a
// driver that does not say).
int graphicsMemorySize();
void SetGraphicsMemorySize(int mb);
}  // namespace SystemInfo

}  // namespace eng
