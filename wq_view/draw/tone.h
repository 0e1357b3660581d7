#pragma once
// One-line helpers of the view's drawing: a share kept within 0..1 and a colour
// with another alpha.

#include <algorithm>
#include <array>

#include "wq_base/types.h"

namespace wq::view {

inline f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
inline std::array<f32, 4> with_alpha(const std::array<f32, 4>& c, f32 a) { return {c[0], c[1], c[2], a}; }

}  // namespace wq::view
