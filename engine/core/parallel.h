// Independent pieces of start-up work (sprites to draw, sounds to synthesise) spread over the
// machine's cores. Each index runs exactly once; the call returns when all have run.
//
//   eng::ParallelFor(images.size(), [&](size_t i) { images[i] = Draw(defs[i]); });
#pragma once

#include <cstddef>
#include <functional>

namespace eng {

void ParallelFor(size_t count, const std::function<void(size_t)>& work);

}  // namespace eng
