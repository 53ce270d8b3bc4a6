// The runner's character and board models, built from primitive parts and registered as
// templates under "Model/...".
#pragma once

#include "engine/core/math.h"

// Registers "Model/Woman", "Model/Man", the ten boards with their wheels and "Model/hb_effect";
// calling it again registers the same templates afresh.
void RegisterRunnerModels();

namespace runner_models {
// Height of the board bone above the feet of the model in its rest pose.
constexpr float kBoardBoneHeight = 0.13f;
// Height of the hip bone in the rest pose.
constexpr float kHipHeight = 0.9f;
// The hip bone's turn in the rest pose (degrees): the frame the boards are mounted in.
const eng::Vec3 kHipTurn{270.0f, 90.0f, 0.0f};
}  // namespace runner_models
