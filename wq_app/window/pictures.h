#pragma once
// The pictures built into the window: the painted face of the "excuse_me"
// picture (153 x 202, RGBA), which the beam notice shows.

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

}  // namespace wq::app
