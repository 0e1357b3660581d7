#pragma once
// The veil over the menus' live backdrop: a shaped gradient in the menu's dark
// colour, heavy where the menu's text stands and light where the battle shows,
// darker bands along the edges, the backdrop's light spots on the home page, a
// full cover while the backdrop is hidden or fading in, and a faint grid. It
// keeps nothing between frames.

#include "wq_hud/front/home/backdrop_record.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud {

// Where the menu's text stands. Kind 0: no anchor (the wide desktop menu, its
// column at the left); 1: the point (a, b) (the narrow desktop menu); 2: the
// touch column: a the top of the home cards, b the title halo's radius and
// (c, d) its centre.
struct VeilAnchor {
  u32 kind = 0;
  f32 a = 0, b = 0, c = 0, d = 0;
};

inline constexpr ui::Color32 VEIL_COLOUR{10, 13, 22, 255};

// A veil opacity (clamped to 0..1) as an alpha byte: 1 - (1 - o)^2.2.
u8 veil_alpha(f32 opacity);
// The veil colour at that opacity, premultiplied.
ui::Color32 veil_ink(f32 opacity);

// The mesh's opacity at a point before the strength moves it toward the page
// level, by the anchor's kind.
f32 veil_mesh_opacity(ui::Rect screen, const VeilAnchor& anchor, ui::Pos2 at);

// Paints the veil: the mesh, the edge bands and the light spots while the
// backdrop shows, then the cover while it is hidden or fading in, then the grid
// (spacing below 4 draws none). `strength` 0 on the home page, 1 elsewhere.
void paint_backdrop_veil(ui::Painter& painter, ui::Rect screen, const MenuBackdrop& backdrop, const VeilAnchor& anchor,
                         f32 strength, f32 grid, bool home);

}  // namespace wq::hud
