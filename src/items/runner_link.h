// The items' narrow view of the run: the runner (position, speed, controller, statistics)
// and the run controller's flags, each safe to ask when the scene has none.
#pragma once

#include "engine/core/math.h"

class PlayerController;
class PlayerState;
class Pet;

namespace runner_link {
PlayerController* Controller();
PlayerState* Stats();
Pet* Drone();
// The runner's world position; zero without a runner.
eng::Vec3 Position();
// The run's game speed; 0 without a runner.
float Speed();
// The level's missions are all complete.
bool MissionsFinished();
// The missions want a puzzle piece; the piece kinds of the level and of the daily mission (-1: none).
bool NeedPatch();
int PatchForMission();
int PatchForDailyMission();
}  // namespace runner_link
