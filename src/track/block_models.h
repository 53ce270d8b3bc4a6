// The models of the track's ground blocks, registered as "Model/..." templates under the
// paths content/track/blocks.json names: six street blocks (Street15 to Street50), the
// Bridge and the two slopes.
//
// A block's origin is its start: it runs along +z to its length with the road top at y = 0
// (the slopes rise or fall 13.28 over their 56.8). Everything is cut in pieces no longer than
// kMaxPieceLength along z, so the curved world bends it smoothly, and built from a few shared
// meshes and materials so that repeats draw in one batch. Street blocks differ by their
// buildings, laid out from the block's number (the same every time).
#pragma once

namespace block_models {
// The longest any drawn piece of a block reaches along z.
constexpr float kMaxPieceLength = 5.0f;
// How far below the road the street's base goes (a raised street stands on it).
constexpr float kBaseDepth = 25.0f;
}  // namespace block_models

// Registers every block model; calling it again registers the same templates afresh.
void RegisterBlockModels();
