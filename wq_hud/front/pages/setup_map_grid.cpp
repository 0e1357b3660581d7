#include "wq_hud/front/pages/setup_map_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "wq_game/setup/graphics_choices.h"
#include "wq_hud/front/lobby/lobbyteams.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/setup_layout.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/screen.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/map_tile.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/switches.h"

namespace wq::hud {
namespace {

constexpr u8 MAP_SWITCH_TOAST = 3;
// The interface sounds' kinds as the window's sound stage numbers them: a
// hover (its argument the target, 3 a map) and a selection.
constexpr u8 SOUND_SELECT = 6;
constexpr u8 MAP_HOVER = 3;

void push_ui_sound(HudActions& actions, u8 kind, u8 argument, f32 pan) {
  actions.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = argument});
}

// Every tile keeps the height of the tallest name for its name band: each
// map's name laid out as the tile would fit it, in the tile less its margins.
f32 tallest_map_name(ui::Context& ctx, std::span<const MapThumbnail* const> records, std::span<const ui::Rect> tiles,
                     f32 scale) {
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ctx);
  const bool touch = scale != 1.0f || (metrics && metrics->is_touch);
  f32 tallest = 0;
  for (usize i = 0; i < std::min(records.size(), tiles.size()); ++i)
    tallest = std::max(tallest,
                       ui::fit_name_line(ctx, records[i]->display_name, touch, scale, tiles[i].width() - 8 * scale)->size().y);
  return tallest;
}

// MAP: one tile per offered map, the chosen one lit; a click takes its map and
// clears a map-switch notice, which otherwise follows the chosen tile.
void map_tiles_card(ui::Ui& grid, std::span<const std::string> maps, std::span<const MapThumbnail* const> records,
                    std::span<const ui::Rect> tiles, u8 detail, f32 band, std::string& chosen_map,
                    std::optional<PanelToast>& notice, bool editable, HoverSoundMemory& hover_sounds,
                    HudActions& actions) {
  for (usize i = 0; i < maps.size(); ++i) {
    const MapThumbnail& m = *records[i];
    ui::MapTileRecord record{.title = m.display_name, .grid_sizes = m.grid_sizes};
    if (m.thumb_texture) {
      record.picture = m.thumb_texture->id;
      record.picture_width = m.thumb_texture->width;
      record.picture_height = m.thumb_texture->height;
    }
    const bool selected = maps[i] == chosen_map;
    const ui::MapTileOutcome tile = ui::map_tile(grid, tiles[i], maps[i], record, selected, detail, band, 1.0f);
    research::queue_ui_sound(grid.ctx(), hover_sounds, MAP_HOVER, tile.response, tiles[i].center().x, actions);
    if (selected && notice && notice->kind == MAP_SWITCH_TOAST) notice->anchor = tiles[i];
    if (tile.response.clicked() && editable) {
      if (tile.sounds.click_pan) push_ui_sound(actions, SOUND_SELECT, 0, *tile.sounds.click_pan);
      chosen_map = maps[i];
      if (notice && notice->kind == MAP_SWITCH_TOAST) notice.reset();
    }
  }
}

// The chosen map's own "Realistic look"; the panel stores a change.
ui::Response realistic_look_switch(ui::Ui& ui, bool& look) {
  return ui::labelled_switch(ui, look, REALISTIC_LOOK, 13, ui::LIGHT_TEXT, ui::SwitchState::Active)
      .on_hover_text(REALISTIC_LOOK_HOVER);
}

}  // namespace

MapGridCells map_grid_cells(ui::Rect grid, bool wide, usize maps) {
  MapGridCells c;
  const f32 cw = grid.width();
  const f32 fit = std::floor((cw - 24) / 5);
  c.tile_width = std::min(fit, 140.0f);
  c.shift = fit > 140 ? std::floor((cw - (5 * 140 + 24)) * 0.5f) : 0.0f;
  c.tile_height = wide ? 76 : 62;
  for (usize i = 0; i < maps; ++i) {
    const f32 x = grid.min.x + c.shift + static_cast<f32>(i % 5) * (c.tile_width + 6);
    const f32 y = grid.min.y + static_cast<f32>(i / 5) * (c.tile_height + 6);
    c.tiles.push_back(ui::Rect{{x, y}, {x + c.tile_width, y + c.tile_height}});
  }
  return c;
}

bool realistic_look_of(const Hud& hud, std::string_view map) { return thumbnail_colour_choice(hud, map); }

std::string map_fact_text(u8 mode, u32 nation_cap) {
  std::string facts = fmt::format("{} nations", nation_cap);
  if (const std::optional<u32> players = mode_player_cap(mode)) facts += fmt::format(" \u00b7 {}\u2013{} players", 2, *players);
  return facts;
}

std::optional<std::string> setup_heavy_map_warning(Hud& hud, const game::MatchChoices& c, bool lobby) {
  const auto [w, h] = setup_map_facts(hud, c.map).sizes[std::min<u8>(static_cast<u8>(c.resolution), 2)];
  return heavy_map_note(static_cast<u8>(hud.tier), u64{w} * h, lobby);
}

void setup_map_section(ui::Ui& ui, const PanelLayout& l, Hud& hud, game::MatchChoices& c, bool editable, bool lobby,
                       u32 nation_cap, HudActions& actions) {
  ui::Context& ctx = ui.ctx();
  const std::vector<std::string> maps = map_choice_list(hud, static_cast<u8>(c.mode));
  std::vector<const MapThumbnail*> records;
  records.reserve(maps.size());
  for (const std::string& m : maps) records.push_back(&map_thumbnail(ctx, hud, m));
  const bool wide = l.panel.width() >= WIDE_PANEL_WIDTH;
  const MapGridCells cells = map_grid_cells(l.map_grid, wide, maps.size());
  const f32 band = tallest_map_name(ctx, records, cells.tiles, 1.0f);
  ui::Ui grid = ui.child_ui_with_id(l.map_grid, ui::Layout::top_down(), ui.id().with("map_grid"));
  if (!editable) {
    grid.disable();
    grid.painter().set_opacity(0.8f);
  }
  map_tiles_card(grid, maps, records, cells.tiles, std::min<u8>(static_cast<u8>(c.resolution), 2), band, c.map,
                 hud.panel_toast, editable, hud.hover_sounds, actions);
  if (std::ranges::find(hud.map_folders, c.map) == hud.map_folders.end()) return;
  {
    const std::string facts = map_fact_text(static_cast<u8>(c.mode), nation_cap);
    ui::Ui row = ui.child_ui(l.map_info, ui::Layout::left_to_right(ui::Align::Center));
    ui::Label(ui::LayoutJob::simple_singleline(fmt::format("{} \u00b7 {}", setup_map_facts(hud, c.map).name, facts),
                                               ui::body_font(12), ui::SOFT_OUTLINE))
        .ui(row);
  }
  if (map_thumbnail(ctx, hud, c.map).has_colour_picture) {
    ui::Ui row = ui.child_ui_with_id(l.real_look, ui::Layout::left_to_right(ui::Align::Center), ui.id().with("real_look"));
    if (!editable) row.disable();
    bool look = realistic_look_of(hud, c.map);
    const ui::Response r = realistic_look_switch(row, look);
    if (r.changed()) game::set_flag_key(hud.real_look, c.map, look);
  }
  // A lobby words the warning in its note row, singleplayer under the info line.
  if (lobby ? l.lobby_note.has_value() : true) {
    if (const std::optional<std::string> warning = setup_heavy_map_warning(hud, c, lobby)) {
      const ui::Rect line = lobby ? *l.lobby_note : l.map_info.translate({0, 18});
      ui::Ui row = ui.child_ui(line, ui::Layout::left_to_right(ui::Align::Center));
      ui::LayoutJob job = ui::LayoutJob::simple(*warning, ui::body_font(12), ui::WARNING_RED, std::max(line.width(), 1.0f));
      job.wrap.max_rows = 1;
      job.wrap.break_anywhere = true;
      job.wrap.overflow_character = U'\u2026';
      ui::Label(std::move(job)).ui(row);
    }
  }
}

}  // namespace wq::hud
