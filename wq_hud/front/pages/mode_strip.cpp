#include "wq_hud/front/pages/mode_strip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "wq_hud/front/pages/mode_art.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {
namespace {

constexpr u8 STRIP_TOAST_KIND = 2;

// The strip's names and its "Coming soon" are drawn at the strip's own label
// size, whatever the frame's smallest text size or the font ladder of a scaled
// panel would make of it; what does not fit its tile is cut.
class NameFonts {
 public:
  explicit NameFonts(f32 asked)
      : least_(ui::ui_min_text_size(), std::fmin(ui::ui_min_text_size(), asked)), ladder_(ui::ui_text_scale(), 0.0f) {}

 private:
  ui::CellScope<f32> least_;
  ui::CellScope<f32> ladder_;
};

}  // namespace

StripGeometry strip_geometry(f32 width, usize entries, f32 s) {
  StripGeometry g;
  g.gap = 6 * s;
  g.count = std::max<usize>(entries, 1);
  g.tile_width = std::floor((width - g.gap * static_cast<f32>(g.count - 1)) / static_cast<f32>(g.count));
  g.padding = 4 * s;
  return g;
}

f32 strip_sound_pan(f32 x, f32 screen_width) {
  return std::clamp((x / std::max(screen_width, 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);
}

StripLabel strip_label_of(const ui::Context& ctx, f32 s) {
  if (s != 1.0f) return {13 * s, true};
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ctx);
  const bool flag = m && m->is_touch;
  return {flag ? 13.0f : 12.0f, flag};
}

ui::GalleyRef coming_soon_label(ui::Context& ctx, bool scaled, f32 s, f32 wrap_width) {
  const f32 size = scaled ? 13 * s : 12;
  const NameFonts fonts(size);
  return ui::whole_words_galley(ctx, "Coming soon", size, ui::LIGHT_TEXT, wrap_width, 8, true, 1.0f);
}

std::optional<std::pair<u8, ui::Rect>> mode_tiles(ui::Ui& ui, ui::Id group, const ModeTilesLook& look) {
  ui::Context& ctx = ui.ctx();
  const StripGeometry& g = look.geometry;
  std::optional<std::pair<u8, ui::Rect>> chosen;
  // Every name at the label size, broken between words over the two rows of
  // the label band; a word wider than the tile's room is cut with "…".
  const f32 room = g.tile_width - 2 * g.padding;
  for (usize i = 0; i < look.entries.size(); ++i) {
    const ModeStripEntry& e = look.entries[i];
    const f32 s = look.scale;
    const f32 x0 = (g.tile_width + g.gap) * static_cast<f32>(i) + look.strip.min.x;
    const ui::Rect tile{{x0, look.strip.min.y}, {x0 + g.tile_width, look.strip.max.y}};
    ui::Response r = ui.interact(tile, ui.id().with("mode_tile").with(static_cast<u64>(i)), ui::Sense::click());
    r = ui::hover_text(r, banner_hover_text(e.code));
    const bool enabled = ui.is_enabled();
    ui::BoxStyle box{.stroke = {1, ui::RIM}, .fill = ui::CONTROL_FILL, .corner_radius = 8 * s};
    if (e.note) box.fill = ui::DARK_FILL;
    else if (e.selected) box.stroke = {2, ui::GOLD};
    else if (r.hovered() && enabled) box = {.stroke = {1, ui::SOFT_OUTLINE}, .fill = ui::HOVER_FILL, .corner_radius = 8 * s};
    ui::paint_panel_box(box, ui.painter(), tile);
    const ui::Rect art{{tile.min.x + 4 * s, tile.min.y + 2 * s}, {tile.max.x - 4 * s, tile.max.y - 6 * s - look.label_height}};
    mode_art_or_scene(ui.painter(), e.code, art, e.note.has_value(), std::max(4 * s, 2.0f));
    if (e.note && e.note_is_soon) {
      const ui::GalleyRef soon = coming_soon_label(ctx, look.scaled, s, art.width() - 2 * s);
      const ui::Pos2 at{art.center().x, art.center().y - soon->size().y / 2};
      ui.painter().galley_with_override({at.x + s, at.y + s}, soon, ui::Color32::from_rgba_premultiplied(0, 0, 0, 170));
      ui.painter().galley(at, soon, ui::LIGHT_TEXT);
    }
    const std::string name(banner_title(e.code));
    const ui::GalleyRef label = [&] {
      const NameFonts fonts(look.label_size);
      return ui::whole_words_galley(ctx, name, look.label_size, e.note ? ui::DIM_TEXT : ui::LIGHT_TEXT, room, 2, false,
                                    1.0f);
    }();
    ui.painter().galley({tile.center().x - label->size().x / 2, art.max.y + 2 * s}, label,
                        e.note ? ui::DIM_TEXT : ui::LIGHT_TEXT);
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, enabled, e.selected, name));
    ui::paint_focus_ring(ui, r, tile, 8 * s, true, s, name, e.selected);
    if (r.clicked() && enabled) chosen = std::pair{e.code, tile};
  }
  ui::focus_keys_step(ctx, group);
  return chosen;
}

void segment_strip(ui::Ui& ui, ui::Rect strip, Hud& hud, bool players_check, u32 players, f32 s, HudActions& actions) {
  ui::Context& ctx = ui.ctx();
  game::MatchChoices& c = hud.match_choices;
  std::array<u8, BANNER_COUNT> codes{};
  for (u8 code = 0; code < BANNER_COUNT; ++code) codes[code] = code;
  std::vector<ModeStripEntry> entries;
  for (ModeStripRow& row : mode_strip_rows(codes, hud.mode_banners, players_check, players, static_cast<u8>(c.mode))) {
    ModeStripEntry e;
    e.code = row.entry;
    e.note = std::move(row.label);
    e.note_is_soon = row.placeholder;
    e.selected = row.selected;
    entries.push_back(std::move(e));
  }
  const StripGeometry g = strip_geometry(strip.width(), entries.size(), s);
  const StripLabel strip_label = strip_label_of(ctx, s);
  const bool scaled = strip_label.scaled;
  const f32 label_size = strip_label.size;
  const f32 label_h = 2 * ctx.layout_no_wrap("Ag", ui::body_font(label_size), ui::LIGHT_TEXT)->size().y;
  // The tiles are one keyboard stop; Left and Right walk them.
  const ui::Id group = ui::focus_group_frame(ctx, ui.id().with("mode_strip").value());
  const std::optional<std::pair<u8, ui::Rect>> chosen =
      mode_tiles(ui, group,
                 ModeTilesLook{.entries = entries, .strip = strip, .geometry = g, .scale = s, .label_height = label_h,
                               .scaled = scaled, .label_size = label_size});
  if (chosen) {
    const std::vector<std::string> maps = page_map_list(hud);
    const bool taken = mode_banner_tap(c, hud.mode_memory, hud.mode_banners, hud.panel_toast, maps, chosen->first,
                                         players_check, players, ctx.input().time);
    if (taken) {
      const f32 pan = strip_sound_pan(chosen->second.center().x, ctx.screen_rect().width());
      actions.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = 6, .argument = 0});
    } else if (hud.panel_toast) {
      hud.panel_toast->anchor = chosen->second;
    }
  }
  // A notice of the strip stays under the tile whose note it is.
  if (hud.panel_toast && hud.panel_toast->kind == STRIP_TOAST_KIND) {
    for (usize i = 0; i < entries.size(); ++i)
      if (entries[i].note && *entries[i].note == hud.panel_toast->text) {
        const f32 x0 = static_cast<f32>(i) * (g.tile_width + g.gap) + strip.min.x;
        hud.panel_toast->anchor = ui::Rect{{x0, strip.min.y}, {x0 + g.tile_width, strip.max.y}};
        break;
      }
  }
}

}  // namespace wq::hud
