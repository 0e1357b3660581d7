#pragma once
// The beam notice: while a propaganda beam lands, the whole screen is covered
// by a purple veil, the beam's picture in a gold frame (a plain disc while no
// picture is loaded) and "EXCUSE ME, " with a name in capitals. It keeps no
// state: everything follows from the notice's progress in the frame's input.

#include <optional>
#include <span>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/input.h"

namespace wq::ui {
class Context;
}
namespace wq::sim {
struct Event;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// How strongly the notice shows at its progress p: rising over the first 5%,
// falling over the last 12%, else 1.
f32 beam_notice_envelope(f32 p);
// "EXCUSE ME, " and the name in capitals.
std::string beam_notice_text(std::string_view name);

// How long a notice runs, in HUD seconds.
inline constexpr f32 BEAM_NOTICE_SECONDS = 3;

// A beam that lands on the local realm (the tick's `Beamed` events) starts a
// notice calling out the realm's name at HUD time `now`; a later beam starts it
// again.
void note_beam_notice(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                      std::span<const sim::Event> events, f32 now);
// The running notice at HUD time `now` with its progress: none before a beam
// has landed or once the notice has run its time.
std::optional<HudInput::BeamNotice> beam_notice_at(const Hud& hud, f32 now);

void paint_beam_notice(ui::Context& ctx, const Hud& hud, const HudInput& in);

}  // namespace wq::hud
