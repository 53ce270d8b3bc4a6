// The runner's lane.
#pragma once

enum class Position { Middle = 0, Left = 1, Right = 2 };
