#pragma once
// The HUD of a jammed realm seen through a broken screen: grey static over every
// panel (the panels stop taking clicks, but for the war board, the realm panel
// and the holes left in the dock and the clock), a veil, a static wash and a
// rolling band over the whole screen, and "SIGNAL JAMMED" with the time left.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct HudInput;

inline constexpr u32 JAM_STATIC_SIDE = 256;
inline constexpr std::string_view JAM_STATIC_TEXTURE = "jam_static";

// The static picture: 256 x 256 opaque grey pixels, rows top down, from the
// fixed noise stream, every sixth row pair a dimmer scan line.
std::vector<u8> jam_static_pixels();

// How the static shakes at HUD time t: the picture's shift in pixels and the
// flicker (0.85 to 1) of its strength.
struct JamShake {
  f32 jitter_x = 0;
  f32 jitter_y = 0;
  f32 flicker = 1;
};
JamShake jam_shake(f32 t);

// "SIGNAL JAMMED · 0:07": the seconds until the end tick, rounded up (0 once
// it has come).
std::string jam_static_label(u32 end_tick, u32 tick);

// The parts of a panel that stop taking clicks: the panel less its hole (up to
// four pieces: above, below, left and right of it) when the hole is present and
// overlaps it, else the whole panel.
std::vector<ui::Rect> jam_block_pieces(ui::Rect panel, const Hud::JamHole* hole);

// The static over one panel, on a layer of its own.
void jam_static_panel(ui::Context& ctx, ui::TextureId texture, const ui::NamedRect& panel, const JamShake& shake);
// An area over one piece of a panel that takes the pointer's clicks.
void jam_static_block_area(ui::Context& ctx, std::string_view panel, usize piece, ui::Rect rect);
// The veil, wash, band and label over the whole screen.
void jam_static_area(ui::Context& ctx, ui::TextureId texture, f32 t, const JamShake& shake, const std::string& label,
                     bool greek);

// The whole step: nothing unless the local realm is jammed now.
void draw_jam_static(ui::Context& ctx, Hud& hud, const HudInput& in, const ui::PanelRects& panels);

}  // namespace wq::hud
