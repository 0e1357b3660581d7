#pragma once
// The beam notice: while a propaganda beam lands, the whole screen is covered
// by a purple veil, the beam's picture in a gold frame (a plain disc while no
// picture is loaded) and "EXCUSE ME, " with a name in capitals. It keeps no
// state: everything follows from the notice's progress in the frame's input.

#include <string>

#include "wq_base/types.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// How strongly the notice shows at its progress p: rising over the first 5%,
// falling over the last 12%, else 1.
f32 beam_notice_envelope(f32 p);
// "EXCUSE ME, " and the name in capitals.
std::string beam_notice_text(std::string_view name);

void paint_beam_notice(ui::Context& ctx, const Hud& hud, const HudInput& in);

}  // namespace wq::hud
