#pragma once
// The HUD of a jammed realm seen through a broken screen: grey static over every
// panel (the panels stop taking clicks, but for the war board, the realm panel
// and the holes left in the dock and the clock), a veil, a static wash and a
// rolling band over the whole screen, and "SIGNAL JAMMED" with the time left.
// The frame's step that opens the areas is `draw_jam_static` (areas/painted_areas.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
class Painter;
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

// A panel's hole from the rectangle its body reported: present when there is one.
Hud::JamHole jam_hole(const std::optional<ui::Rect>& reported);

// The parts of a panel that stop taking clicks: the panel less its hole (up to
// four pieces: above, below, left and right of it) when the hole is present and
// overlaps it, else the whole panel.
std::vector<ui::Rect> jam_block_pieces(ui::Rect panel, const Hud::JamHole* hole);

// The static picture in the GUI, made and loaded on the first call and kept in
// the HUD; none (and a warning) when the GUI refuses it.
std::optional<ui::TextureId> jam_static_texture(ui::Context& ctx, Hud& hud);

// The picture over `rect` as textured quads, every vertex in `tint`: a point at
// position q samples (offset + q × k) / 256, the 256-pixel picture repeated
// (the quads are cut at its seams: the GUI's sampler only clamps).
void jam_static_quads(ui::Painter& p, ui::TextureId texture, ui::Rect rect, ui::Vec2 offset, f32 k, ui::Color32 tint);

// The veil, wash, band and label over the whole screen.
void jam_static_screen(ui::Context& ctx, ui::TextureId texture, f32 t, const JamShake& shake, const std::string& label,
                       bool greek);

}  // namespace wq::hud
