#pragma once
// The strip of mode banners on the set-up page: one tile per mode with its
// picture and name (the disasters banner greyed with "Coming soon" until it
// is live), a hover text each, and a tap that asks the set-up to take the mode
// and plays the interface click panned toward the tile when it does.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/galleys.h"

namespace wq::hud {

struct StripGeometry {
  f32 gap = 6;
  f32 tile_width = 0;
  f32 padding = 4;
  usize count = 1;
};
// The strip's tiles over `width` points for `entries` banners at scale s.
StripGeometry strip_geometry(f32 width, usize entries, f32 scale);
// The click's pan toward a tile centre: clamp((x / screen width − 0.5) × 0.8, −0.4, 0.4).
f32 strip_sound_pan(f32 tile_centre_x, f32 screen_width);

// The size of the tiles' names and whether the strip is drawn scaled: 13 x s
// at a scale other than 1, else 13 and scaled when the stored metrics are the
// touch ones, else 12 and not scaled.
struct StripLabel {
  f32 size = 12;
  bool scaled = false;
};
StripLabel strip_label_of(const ui::Context& ctx, f32 scale);

// One tile of the strip: why its mode cannot be taken now (none: it can),
// whether that means the mode is not there yet, whether it is the mode chosen.
struct ModeStripEntry {
  std::optional<std::string> note;
  bool note_is_soon = false;
  bool selected = false;
  u8 code = 0;
};
struct ModeTilesLook {
  std::span<const ModeStripEntry> entries;
  ui::Rect strip;
  StripGeometry geometry;
  f32 scale = 1;
  f32 label_height = 0;  // two lines of the label
  bool scaled = false;
  f32 label_size = 12;
};
// The tiles as one focus group under `group`: their boxes, art, names, hover
// texts and focus rings; the tile clicked this frame (the last one wins).
std::optional<std::pair<u8, ui::Rect>> mode_tiles(ui::Ui& ui, ui::Id group, const ModeTilesLook& look);
// "Coming soon" centred and wrapped at the width (13 x s scaled, else 12).
ui::GalleyRef coming_soon_label(ui::Context& ctx, bool scaled, f32 scale, f32 wrap_width);

// Draws the strip of all seven banners for this frame and applies a tap.
// `players_check` and `players` are handed to the set-up's mode choice.
void segment_strip(ui::Ui& ui, ui::Rect strip, Hud& hud, bool players_check, u32 players, f32 scale,
                   HudActions& actions);

}  // namespace wq::hud
