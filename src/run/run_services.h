// Short ways to the run's collaborators, each null when the scene or process has none.
#pragma once

class GameWin;
class CameraFade;
struct PlayerData;

namespace run_services {
// The run HUD of the scene's window manager.
GameWin* Hud();
// The screen fade of the scene's window manager.
CameraFade* Fade();
// The live player record.
PlayerData* Record();
// Stored stars of a level (1-based); null outside 1..TotalLevels or without a record.
int* LevelStars(int level);
}  // namespace run_services
