#pragma once
// The ui engine's colour (wq_base/color.h: four bytes, red first, premultiplied
// by alpha) and its named colours.

#include "wq_base/color.h"

namespace wq::ui {

using Color32 = wq::Color32;

inline constexpr Color32 TRANSPARENT{0, 0, 0, 0};
inline constexpr Color32 BLACK{0, 0, 0, 255};
inline constexpr Color32 WHITE{255, 255, 255, 255};
// Text sections coloured with this take the painter's fallback colour.
inline constexpr Color32 PLACEHOLDER{64, 254, 0, 128};

}  // namespace wq::ui
