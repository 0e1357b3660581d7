#pragma once
// The pictures built into the window: the painted face of the "excuse_me"
// picture (153 x 202, RGBA), which the beam notice shows, and the curve of the
// title's entrance.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

// The embedded PNG file.
std::span<const u8> excuse_me_png();

// The picture decoded and loaded into the GUI as the texture "excuse_me"; none
// when the bytes do not decode (nothing is loaded then).
std::optional<ui::TextureId> load_excuse_me_texture(ui::Context& ctx, std::span<const u8> png = excuse_me_png());

// How the main menu's title comes in, t seconds after it appeared: revealed
// from 0.2 s to 1.6 s while its first light fades in 0.3 s, then two ramps
// (from 1.6 s over 0.08 s, from 1.9 s over 0.35 s) and a shake of five a
// second dying out over 0.8 s.
struct TitleIntro {
  bool revealing = false;
  f32 reveal = 0;  // 0 to 1
  f32 fade = 1;    // 1 to 0
  f32 reveal_cubed = 0;
  f32 ramp_a = 0, ramp_b = 0;
  f32 shake = 0;  // a signed offset
  friend bool operator==(const TitleIntro&, const TitleIntro&) = default;
};
TitleIntro title_intro_curve(f32 t);

}  // namespace wq::app
